// The command tables, the key bindings and ONECMD=/RESCMD=.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editor/shell/bindings.h"
#include "editor/shell/command_tables.h"
#include "platform/keys.h"

namespace zota::editor {
namespace {

// Checks the editor's static menu tables and the functions that turn words and keys into commands,
// without starting the editor. A command is identified by a code made from its menu and its entry
// number; the tables give the label and flag bits for a code, and the key bindings go the other
// way, from a label or a key to a code. The expected values here are a second copy of what the
// tables say, so a moved entry or a changed flag has to be changed in both places.
std::string label_of(int code) {
    const MenuEntry* m = drawing_entry(code);
    // A code without an entry yields "?" and not a null dereference, so it can be used freely in
    // failure messages.
    return m ? std::string(m->label) : "?";
}

TEST(CommandTables, EveryLabelIsNamedOncePerMenuExceptTheSharedEntries) {
    for (int m = 0; m < drawing_menu_count; ++m) {
        // The set is made anew for each menu: a label may occur in both menus but not twice in
        // one.
        std::set<std::string> seen;
        for (int e = 0; e < drawing_menu_entries; ++e) {
            const MenuEntry& entry = drawing_menus[m][e];
            EXPECT_GT(label_length(entry.label, sizeof entry.label), 0u) << m << "/" << e;
            EXPECT_EQ(entry.background, 8) << entry.label;
            // insert reports false in second when the label is already in the set, which is how a
            // duplicate is found.
            EXPECT_TRUE(seen.insert(entry.label).second) << "duplicate " << entry.label;
            EXPECT_EQ(entry.cmd_flags & highlighted, 0) << entry.label;
        }
    }
    // Entries 15 to 31 are the same commands in both menus. Changing one of them in a single menu
    // fails here, whether it is the label, the flags or the colour that differs.
    for (int e = 15; e <= 31; ++e) {
        EXPECT_STREQ(drawing_menus[0][e].label, drawing_menus[1][e].label) << e;
        EXPECT_EQ(drawing_menus[0][e].cmd_flags, drawing_menus[1][e].cmd_flags) << e;
        EXPECT_EQ(drawing_menus[0][e].colour, drawing_menus[1][e].colour) << e;
    }
    std::set<std::string> cell_labels;
    for (const CellMenuEntry& c : cell_menu) {
        EXPECT_TRUE(cell_labels.insert(c.label).second) << c.label;
        EXPECT_EQ(c.background, 8);
        EXPECT_EQ(c.flags, 0);
    }
}

TEST(CommandTables, CommandClassesAreTheOnesTheSelectionCodeTests) {
    struct Case {
        int code;
        int command_class;
    };
    // Several commands can share a class, as entries 45, 46 and 48 do with class 6, and entry 44
    // has class 14 in both menus. Class 0, seen here for code_sort, means that the command belongs
    // to none.
    const Case cases[] = {
        {command_code(0, 33), 1},  {command_code(0, 35), 2},  {command_code(0, 36), 3},
        {command_code(0, 47), 4},  {command_code(0, 49), 5},  {command_code(0, 45), 6},
        {command_code(0, 46), 6},  {command_code(0, 48), 6},  {command_code(0, 41), 7},
        {command_code(0, 42), 8},  {command_code(0, 38), 9},  {command_code(0, 37), 10},
        {command_code(0, 52), 12}, {command_code(0, 51), 13}, {command_code(0, 44), 14},
        {command_code(1, 44), 14}, {command_code(0, 32), 15}, {command_code(1, 3), 16},
        {command_code(1, 4), 16},  {command_code(1, 49), 17}, {command_code(1, 50), 18},
        {command_code(0, 39), 19}, {command_code(0, 40), 20}, {code_sort, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(command_class(drawing_entry(c.code)->cmd_flags), c.command_class)
            << label_of(c.code);
}

TEST(CommandTables, TransparentCommandsAreTheViewAndGridCommands) {
    std::string transparent;
    for (int e = 1; e < drawing_menu_entries; ++e)
        if (is_transparent(drawing_menus[0][e].cmd_flags)) transparent += label_of(e) + ",";
    // The labels are joined in table order, so a missing, added or moved command changes the
    // string. The comma after an arrow character also ends its hex escape.
    EXPECT_EQ(
        transparent,
        "Save,Rstr,Fit,Xpnd, \x1b, \x1a, \x18, \x19,Zoom,Cntr,Draw,Grid,wGrd,dGrd,View,Open,");
    EXPECT_TRUE(is_transparent(drawing_menus[1][1].cmd_flags));  // rDrw
}

TEST(KeyBindings, FirstWordFindsTheFirstMatchingLabelInMenuOneThenTwo) {
    struct Case {
        const char* word;
        int code;
    };
    // Case and surrounding spaces do not count, but the whole label must match, so "Zoomer" does
    // not find Zoom. List, Cell, Sys and UnDo give -1 and so cannot be bound to a key.
    const Case cases[] = {
        {"HELP", code_help},
        {"zoom", command_code(0, 23)},
        {"Rot", command_code(1, 49)},
        {"aget", command_code(1, 44)},
        {"Set", command_code(1, 5)},
        {"Get", code_get},
        {" Add ", command_code(0, 33)},
        {"List", -1},
        {"Cell", -1},
        {"Sys", -1},
        {"UnDo", -1},
        {"", -1},
        {"Zoomer", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_command_by_label(c.word), c.code) << c.word;
}

TEST(KeyBindings, BindingWordsAreSplitAtCommasUpToSixteen) {
    EXPECT_EQ(split_binding("Zoom,0,0,100,100").size(), 5u);
    EXPECT_EQ(split_binding("Zoom")[0], "Zoom");
    // Empty words are kept, also the one after a last comma, so that later answers keep their
    // positions: "a,,b," gives "a", "", "b" and "".
    std::vector<std::string> w = split_binding("a,,b,");
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[1], "");
    EXPECT_EQ(w[3], "");
    // "Obj" and 30 numbers make 31 words, of which the first 16 are returned.
    std::string many = "Obj";
    for (int i = 0; i < 30; ++i)
        many += "," + std::to_string(i);
    EXPECT_EQ(split_binding(many).size(), 16u);
}

TEST(KeyBindings, KeysMapToSlotsAndFixedCommands) {
    std::array<std::string, 40> texts;
    texts[0] = "HELP";
    // Slots 1 to 11 hold the same command with their own number as its answer, so the first answer
    // in a result tells which slot was read. The slots from 12 on stay empty.
    for (int i = 1; i <= 11; ++i)
        texts[i] = "Zoom," + std::to_string(i);
    struct Case {
        int key;
        bool chosen;
        int code;
        std::string first_answer;
    };
    // The slots go in tens: plain keys from 0, shift from 10, ctrl from 20, alt from 30. Shift
    // with the third key is slot 12 and alt with the tenth is 39; both are empty, so nothing is
    // chosen. Enter and the arrows have fixed commands that do not depend on the texts.
    const Case cases[] = {
        {keys::extended(keys::f1), true, code_help, ""},
        {keys::extended(keys::f1 + 1), true, command_code(0, 23), "1"},
        {keys::extended(keys::f10), true, command_code(0, 23), "9"},
        {keys::extended(keys::shift_f1), true, command_code(0, 23), "10"},
        {keys::extended(keys::shift_f1 + 1), true, command_code(0, 23), "11"},
        {keys::extended(keys::shift_f1 + 2), false, -1, ""},
        {keys::extended(keys::alt_f1 + 9), false, -1, ""},
        {keys::enter, true, code_draw, ""},
        {keys::extended(keys::left), true, code_left_arrow, ""},
        {keys::extended(keys::right), true, code_right_arrow, ""},
        {keys::extended(keys::up), true, code_up_arrow, ""},
        {keys::extended(keys::down), true, code_down_arrow, ""},
        {'q', false, -1, ""},
    };
    for (const Case& c : cases) {
        // A fresh choice for each case keeps answers from the previous key out of the comparison.
        KeyChoice choice;
        EXPECT_EQ(command_for_key(texts, c.key, choice), c.chosen) << c.key;
        EXPECT_EQ(choice.code, c.code) << c.key;
        EXPECT_EQ(choice.answers.empty() ? "" : choice.answers[0], c.first_answer) << c.key;
    }
    EXPECT_EQ(fkey_slot(keys::extended(keys::ctrl_f1 + 3)), 23);
    EXPECT_EQ(fkey_slot(keys::extended(keys::alt_f1)), 30);
    EXPECT_EQ(fkey_slot(keys::extended(keys::f11)), -1);
}

TEST(KeyBindings, OnecmdAndRescmdChangeRepeatingOnlyWhereAllowed) {
    struct Case {
        const char* label;
        bool rescmd;
        int code;
        bool repeating_after;
    };
    // ONECMD takes the repeating bit away and RESCMD gives it, each only to commands whose flags
    // permit that change. Where the permission is missing, or the label is unknown as with
    // "Nothing", the bit stays as the tables set it.
    const Case cases[] = {
        {"Put", false, command_code(0, 36), false},  // has may_onecmd
        {"GET", false, code_get, true},              // 0x02ab lacks may_onecmd
        {"Rot", true, command_code(1, 49), true},    // has may_rescmd
        {"Layr", true, command_code(0, 13), false},  // lacks may_rescmd
        {"Nothing", true, code_get, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a new set of flags, because the call changes them in place.
        MenuFlags flags;
        apply_onecmd_rescmd(flags, c.label, c.rescmd);
        EXPECT_EQ((flags.of(c.code) & repeating) != 0, c.repeating_after) << c.label;
    }
    MenuFlags flags;
    // Unlike find_command_by_label, which stops at the first match, this must reach the label in
    // both menus, or Add would behave differently depending on the menu it was picked from.
    apply_onecmd_rescmd(flags, "add", false);
    EXPECT_EQ(flags.of(command_code(0, 33)) & repeating, 0);
    EXPECT_EQ(flags.of(command_code(1, 33)) & repeating, 0);  // both menus
}

}  // namespace
}  // namespace zota::editor
