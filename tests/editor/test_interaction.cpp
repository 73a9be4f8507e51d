// The editor run in this process on a headless screen: the dialog line's input editor, key
// bindings with their answers, ONECMD=/RESCMD=, transparent commands and "UnDo". Test
// handlers stand in for drawing commands where a command's own behaviour is not the point.
#include <gtest/gtest.h>

#include <memory>

#include "db/messages.h"
#include "editor/shell/commands.h"
#include "editor/shell/editor.h"
#include "editor/shell/environment.h"
#include "editor/shell/loops.h"
#include "editor/shell/message_sink.h"
#include "editor/shell/startup.h"
#include "editor/shell/status.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

using ::zota::test::read_file;
using ::zota::test::ScratchDir;
using ::zota::test::write_file;

using Session = EditorSession;

TEST(DialogLine, AskEditsTheDefaultByTheRules) {
    struct Case {
        const char* name;
        const char* keys;  // script lines
        // Shown in the field before the first key is read; the script's keys then edit or replace
        // it.
        const char* default_text;
        int width;
        // with_default chooses ask_with_default, which hands the default back when the field is
        // left empty; ask hands back the empty field.
        bool keep_case, with_default;
        const char* answer;
        bool escaped;
    };
    // A first letter replaces the default, but a first space or Backspace edits it: "A:" with a
    // space and X gives "A: X". In a field of 3 columns "ABCDE" fills A, B, C, then D and E each
    // replace the last column, leaving "ABE". Defaults are raised to upper case like typed text,
    // so "a:" returns "A:". Esc gives no text even where a default would be handed back.
    const Case cases[] = {
        {"letter replaces default", "type B\nkey Enter\n", "A:", 10, false, false, "B", false},
        {"space appends", "type  X\nkey Enter\n", "A:", 10, false, false, "A: X", false},
        {"full field replaces last", "type ABCDE\nkey Enter\n", "", 3, false, false, "ABE", false},
        {"del empties", "key Del\nkey Enter\n", "A:", 10, false, false, "", false},
        {"del then default", "key Del\nkey Enter\n", "A:", 10, false, true, "A:", false},
        {"enter takes default", "key Enter\n", "a:", 10, false, false, "A:", false},
        {"upper case", "type abc\nkey Enter\n", "", 10, false, false, "ABC", false},
        {"kept case", "type abc\nkey Enter\n", "", 10, true, false, "abc", false},
        {"backspace edits default", "key Backspace\nkey Enter\n", "A:", 10, false, false, "A",
         false},
        {"extended keys ignored", "key F3\nkey Left\ntype q\nkey Enter\n", "zz", 10, false, false,
         "Q", false},
        {"esc", "type abc\nkey Esc\n", "A:", 10, false, true, "", true},
        {"default cut to width", "key Enter\n", "LONGDEFAULT", 4, false, false, "LONG", false},
    };
    for (const Case& c : cases) {
        // Each row needs its own session because the key script is handed over at the start.
        Session s(std::string("DialogLine.ask.") + c.name);
        write_form({"VMODE=VGA"});
        Editor& e = s.start(c.keys);
        ASSERT_TRUE(s.started()) << c.name;
        draw_environment_screen(e);
        e.dialog.answer.keep_case = c.keep_case;
        if (c.with_default)
            ask_with_default(e.dialog, "Question ?", c.default_text, attr::prompt, c.width);
        else
            ask(e.dialog, "Question ?", c.default_text, attr::prompt, c.width);
        EXPECT_EQ(e.dialog.answer.answer_text, c.answer) << c.name;
        EXPECT_EQ(e.dialog.answer.escaped, c.escaped) << c.name;
        // The case setting holds for one question only. A caller that wants it again must set it
        // before the next question.
        EXPECT_FALSE(e.dialog.answer.keep_case) << c.name;
    }
}

TEST(DialogLine, YesOnlyForYAndNumbersKeepTheExactValueWhenEmptied) {
    Session s("DialogLine.yes_no");
    write_form({"VMODE=VGA"});
    // The keys serve six questions in turn, each ended by one Enter: four for yes or no, then two
    // for a number. A question that took too few or too many keys would upset the ones after it.
    Editor& e = s.start(
        "type y\nkey Enter\ntype Y\nkey Enter\nkey Enter\ntype yes\nkey Enter\n"
        "key Del\nkey Enter\nkey Enter\n");
    ASSERT_TRUE(s.started());
    draw_environment_screen(e);
    EXPECT_TRUE(ask_yes_no(e.dialog, "You Sure ? (y or n)"));
    EXPECT_TRUE(ask_yes_no(e.dialog, "You Sure ? (y or n)"));
    EXPECT_FALSE(ask_yes_no(e.dialog, "You Sure ? (y or n)"));  // default "n"
    EXPECT_FALSE(ask_yes_no(e.dialog, "You Sure ? (y or n)"));  // one column keeps the "s"
    // The field shows 2/3 as 0.666667. Emptying it with Del returns the current value unrounded,
    // while a plain Enter reads the shown text back and so loses the digits beyond the sixth.
    ask_number(e.dialog, "Value ?", 2.0 / 3.0, 15);
    EXPECT_EQ(e.dialog.answer.answer_real, 2.0 / 3.0);  // emptied: the exact current value
    ask_number(e.dialog, "Value ?", 2.0 / 3.0, 15);
    EXPECT_EQ(e.dialog.answer.answer_real, 0.666667);  // the shown six digits
}

TEST(DialogLine, PercentageShowsNothingForNoTotalAndIsLimitedToAHundred) {
    Session s("DialogLine.percentage");
    write_form({"VMODE=VGA"});
    Editor& e = s.start("");
    ASSERT_TRUE(s.started());
    e.dialog.dialog_line_live = true;
    std::vector<std::uint8_t> before = screen::framebuffer.pixels;
    // A total of 0 has no percentage, so the call must leave the picture as it is.
    show_percentage(e.dialog, 5, 0);
    EXPECT_EQ(screen::framebuffer.pixels, before);
    // 7 of 5 would be 140 %, which is cut to 100.0%.
    show_percentage(e.dialog, 7, 5);
    std::vector<std::uint8_t> shown = screen::framebuffer.pixels;
    // Writing the expected text over the percentage must change no pixel, which checks wording,
    // place and colour at once. The six characters start six columns left of line_right.
    say_at(e.dialog, e.dialog.line_right - 6, e.dialog.dialog_row, 0, "100.0%", attr::prompt);
    EXPECT_EQ(screen::framebuffer.pixels, shown);
    EXPECT_NE(shown, before);
}

// What the test handlers saw.
struct Seen {
    std::vector<std::string> answers;
    std::vector<WorldPoint> points;
    std::vector<std::string> events;
    int runs = 0;
};
// Handlers are installed as plain functions and cannot capture a test's variables, so they record
// here. A test that installs them must first assign a fresh Seen, or it reads the events of an
// earlier test.
Seen seen;

int ask_object(Editor& e) {
    ask_on_dialog_line(e.dialog, "Object ?", attr::prompt, 8);
    seen.answers.push_back(e.dialog.answer.answer_text);
    return 0;
}

// Asks for two points and records how it ended. On a cancel it returns at once with the suffix of
// the point it was waiting for; a first point already given stays in seen.points.
int two_points(Editor& e) {
    for (const char* suffix : {" (Pt.1)", " (Pt.2)"}) {
        WorldPoint p;
        if (wait_for_point(e, suffix, p) == PointWait::cancelled) {
            seen.events.push_back(std::string("cancelled") + suffix);
            return 0;
        }
        seen.points.push_back(p);
    }
    seen.events.push_back("done");
    return 0;
}

// Records the command's code, in which the menu counts 256: entry 49 of menu 1 appears as "run
// 305".
int record_run(Editor& e) {
    if (++seen.runs > 5) e.quit_now = true;  // a command that wrongly repeats ends the run
    seen.events.push_back("run " + std::to_string(e.current_command));
    return 0;
}

// For a repeating command: the wait keeps it from returning at once and being started again in a
// tight loop.
int record_and_wait(Editor& e) {
    record_run(e);
    wait_for_next_choice(e);
    return 0;
}

// Opens CELLA (made empty) and runs the drawing level to its end.
void run_cell(Editor& e) {
    // A failed assertion leaves only this function, so the calling test still goes on to its own
    // checks.
    ASSERT_TRUE(open_cell(e, "CELLA"));
    run_drawing_level(e);
}

TEST(StatusRows, CountsAndSettingsSummaryFollowTheSelectionAndTheObjectKind) {
    Session s("StatusRows.texts");
    write_form({"VMODE=VGA"});
    Box selected = box(1, 0, 0, 10, 10);
    selected.flags |= box_flags::edges;
    write_drawing({{"CELLA", 1, {box(1, 0, 0, 5, 5), selected}, {}, {}, false}});
    Editor& e = s.start("");
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(open_cell(e, "CELLA"));
    bool any = true;
    // The counts come from this record and not from the flags in the store. While it is zero the
    // text gives the cell's totals, although one box is marked; the recount below finds that mark.
    e.selection = SelectedCounts{};
    EXPECT_EQ(counts_text(e, any), "0 Cells  2 Boxes  0 Paths  0 Vtx");
    EXPECT_FALSE(any);
    refresh_status(e, status::recount);
    EXPECT_EQ(counts_text(e, any), "Active: 0 Cells  1 Boxes  0 Paths  0 Vtx");
    EXPECT_TRUE(any);

    struct Case {
        const char* object;
        std::int32_t width;
        // The repeated command decides whether the summary speaks of text: entry 32 turns "B" into
        // TEXT.
        int repeated;
        const char* summary;
    };
    // The letter P stands for a polygon at width 0 and for a path otherwise; 25 basic units read
    // as 2.5um. A cell name shows neither layer nor width, even with a width set.
    const Case cases[] = {
        {"B", 0, code_get, "wGrd=1um  dGrd=1um  Obj=BOX  Layr=1"},
        {"p", 0, code_get, "wGrd=1um  dGrd=1um  Obj=POLY  Layr=1"},
        {"P", 25, code_get, "wGrd=1um  dGrd=1um  Obj=PATH  Layr=1  Wdth=2.5um"},
        {"cella", 25, code_get, "wGrd=1um  dGrd=1um  Obj=CELLA"},
        {"B", 0, command_code(1, 32), "wGrd=1um  dGrd=1um  Obj=TEXT  Layr=1  Size=1.5um"},
    };
    for (const Case& c : cases) {
        e.constants.object_text = c.object;
        e.constants.path_width = c.width;
        e.repeat_command = c.repeated;
        e.text_mode = entry_of(c.repeated) == 32;
        // The object kind is derived from the text, so it must be updated after the text is set
        // and before the summary is built.
        update_object_kind(e);
        EXPECT_EQ(settings_summary(e), c.summary) << c.object;
    }
    // A name that is no known object falls back to "B", in the constants as well as in the kind.
    e.constants.object_text = "NOSUCH";
    update_object_kind(e);
    EXPECT_EQ(e.constants.object_text, "B");
    EXPECT_EQ(e.object_kind, 1);
}

TEST(EditorCommands, FunctionKeyAnswersFeedQuestionsAndPoints) {
    Session s("EditorCommands.fkeys");
    seen = Seen{};
    // The lines bind F2, F3 and F4 in order. The keyword is accepted in lower case, and the words
    // after the command are its answers.
    write_form({"VMODE=VGA", "FKEY=Obj,p", "fkey=Zoom,0,0,100,100", "FKEY=Obj"});
    write_drawing({{"CELLA", 1, {}, {}, {}, false}});
    Editor& e = s.start("key F2\nwait 2\nkey F3\nwait 2\nkey F4\ntype box\nkey Enter\nwait 2\n");
    ASSERT_TRUE(s.started());
    install_handler(e, command_code(0, 31), &ask_object);
    install_handler(e, command_code(0, 23), &two_points);
    run_cell(e);
    // F2 answered "Object ?" from its binding, F4 (no answers) asked the user.
    EXPECT_EQ(seen.answers, (std::vector<std::string>{"P", "BOX"}));
    // F3 gave Zoom both points in physical units (10 basic units each), without waiting.
    ASSERT_EQ(seen.points.size(), 2u);
    EXPECT_EQ(seen.points[0], (WorldPoint{0, 0}));
    EXPECT_EQ(seen.points[1], (WorldPoint{1000, 1000}));
    // Commands chosen by key never become the repeated command.
    EXPECT_EQ(e.repeat_command, code_get);
}

TEST(EditorCommands, OnecmdMakesPutRunOnceAndRescmdMakesRotRepeat) {
    Session s("EditorCommands.onecmd");
    seen = Seen{};
    // Of the four settings only Put and Rot change: Get stays repeating despite ONECMD= and Layr
    // stays non-repeating despite RESCMD=. The flags are already set when start returns, before a
    // cell is opened.
    write_form({"VMODE=VGA", "ONECMD=Put", "RESCMD=Rot", "ONECMD=Get", "RESCMD=Layr"});
    write_drawing({{"CELLA", 1, {}, {}, {}, false}});
    Editor& e =
        s.start(drawing_menu(36) + "wait 3\n" + switch_menu() + drawing_menu(49) + "wait 3\n");
    ASSERT_TRUE(s.started());
    EXPECT_EQ(e.menu_flags.of(command_code(0, 36)) & repeating, 0);
    EXPECT_NE(e.menu_flags.of(code_get) & repeating, 0);
    EXPECT_NE(e.menu_flags.of(command_code(1, 49)) & repeating, 0);
    EXPECT_EQ(e.menu_flags.of(command_code(0, 13)) & repeating, 0);
    install_handler(e, command_code(0, 36), &record_run);
    install_handler(e, command_code(1, 49), &record_and_wait);
    run_cell(e);
    // Put appears once although the script waits after it. Rot is recorded once because its
    // handler waits for the next choice.
    EXPECT_EQ(seen.events, (std::vector<std::string>{"run 36", "run 305"}));
    EXPECT_EQ(e.repeat_command, command_code(1, 49));
}

TEST(EditorCommands, TransparentCommandCancelledWithEscLeavesTheWaitingCommandWaiting) {
    Session s("EditorCommands.transparent");
    seen = Seen{};
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {}, {}, {}, false}});
    // The first click gives Add its first point, the menu choice starts Zoom inside that wait, Esc
    // ends Zoom alone, and the click at 150, 150 is left for Add's second point.
    std::string script = "pointer 100 100\nwait 1\nclick left\nwait 1\n" + drawing_menu(23) +
                         "key Esc\nwait 1\npointer 150 150\nwait 1\nclick left\nwait 1\n";
    Editor& e = s.start(script);
    ASSERT_TRUE(s.started());
    install_handler(e, command_code(0, 33), &two_points);  // "Add": exclusive, repeating
    install_handler(e, command_code(0, 23), &two_points);  // "Zoom": transparent
    // Making Add the repeated command lets the drawing level start it without a menu choice in the
    // script.
    e.repeat_command = command_code(0, 33);
    run_cell(e);
    // Zoom was cancelled at its first point; Add got both of its points; then Add ran again
    // and was cancelled by the end of the script.
    EXPECT_EQ(seen.events,
              (std::vector<std::string>{"cancelled (Pt.1)", "done", "cancelled (Pt.1)"}));
    // Both points belong to Add; neither the cancelled Zoom nor the second run of Add got one.
    EXPECT_EQ(seen.points.size(), 2u);
}

TEST(EditorCommands, ExclusiveCommandChosenWhileWaitingCancelsTheWaitingCommand) {
    Session s("EditorCommands.exclusive");
    seen = Seen{};
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {}, {}, {}, false}});
    std::string script =
        "pointer 100 100\nwait 1\nclick left\nwait 1\n" + drawing_menu(34) + "wait 2\n";
    Editor& e = s.start(script);
    ASSERT_TRUE(s.started());
    install_handler(e, command_code(0, 33), &two_points);
    install_handler(e, command_code(0, 34), &record_run);  // "Del"
    e.repeat_command = command_code(0, 33);
    run_cell(e);
    // At least two, because more events may follow once Del has returned; the first two are
    // checked.
    ASSERT_GE(seen.events.size(), 2u);
    // Add already had its first point, so the cancel reaches it at the second.
    EXPECT_EQ(seen.events[0], "cancelled (Pt.2)");
    EXPECT_EQ(seen.events[1], "run 34");
}

TEST(EditorCommands, TypedCoordinatesGiveThePointInPhysicalUnits) {
    Session s("EditorCommands.coordinates");
    seen = Seen{};
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {}, {}, {}, false}});
    // X 1.5, Y -3 (Backspace corrects), then Enter; then only Y typed: x from the pointer.
    Editor& e = s.start(
        "key x\ntype 1.5\nkey y\ntype -39\nkey Backspace\nkey Enter\nwait 1\n"
        "key y\ntype 2e1\nkey Enter\nwait 1\n");
    ASSERT_TRUE(s.started());
    install_handler(e, command_code(0, 33), &two_points);
    e.repeat_command = command_code(0, 33);
    run_cell(e);
    ASSERT_GE(seen.points.size(), 2u);
    // One physical unit is 10 basic units: 1.5 gives 15, and "-39" less its last digit gives -30.
    EXPECT_EQ(seen.points[0], (WorldPoint{15, -30}));
    // 2e1 is 20 units, so 200. Only y is compared, since x depends on where the pointer lies in
    // the view.
    EXPECT_EQ(seen.points[1].y, 200);
}

TEST(EditorCommands, SwitchKeysToggleTheDisplaySwitchesKeptInTheConstants) {
    Session s("EditorCommands.switches");
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {}, {}, {}, false}});
    // One press turns a switch on and a second turns it off again, so n, pressed twice, must end
    // at 0 while c and T end at 1.
    Editor& e = s.start("key c\nkey n\nkey n\nkey T\nkey Ctrl+Enter\nwait 2\n");
    ASSERT_TRUE(s.started());
    run_cell(e);
    EXPECT_EQ(e.constants.switch_c, 1);
    EXPECT_EQ(e.constants.switch_n, 0);
    EXPECT_EQ(e.constants.switch_t, 1);
    EXPECT_EQ(e.constants.layer_table_mode, 1);
}

TEST(EditorCommands, AutomaticBackupCancelsTheWaitingCommandAndRunsSort) {
    Session s("EditorCommands.auto_backup");
    seen = Seen{};
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {}, {}, {}, false}});
    // Ten minutes of 1091 ticks pass without a button: the sort runs once, then the quiet
    // spell starts again.
    Editor& e = s.start("wait 12000\nkey Esc\n");
    ASSERT_TRUE(s.started());
    // A recording handler takes the place of the sort, so the test sees when it is called without
    // sorting the cell.
    install_handler(e, code_sort, &record_run);
    install_handler(e, command_code(0, 33), &two_points);
    e.repeat_command = command_code(0, 33);
    // The limit is 10 x 1091 = 10910 ticks. The script's 12000 pass it once and stay well short of
    // a second spell.
    e.auto_backup_minutes = 10;
    run_cell(e);
    ASSERT_GE(seen.events.size(), 2u);
    EXPECT_EQ(seen.events[0], "cancelled (Pt.1)");
    EXPECT_EQ(seen.events[1], "run 9");
}

TEST(EditorCommands, UndoWithCRestoresTheCellAsOpenedAndSWaitsForASortBackup) {
    Session s("EditorCommands.undo");
    write_form({"VMODE=VGA"});
    write_drawing({{"CELLA", 1, {box(1, 0, 0, 10, 10)}, {}, {}, false}});
    // Each of the three restore calls below takes one answer, in this order: s, c, s.
    Editor& e = s.start("type s\nkey Enter\ntype c\nkey Enter\ntype s\nkey Enter\n");
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(open_cell(e, "CELLA"));
    // Changes after opening: a second box, then a sort backup of that state made elsewhere.
    Box added = box(2, 5, 5, 6, 6);
    // The count is raised first, so the new record goes to number 2 and is within the count when
    // it is written.
    EXPECT_TRUE(e.store.put_box_record(added, ++e.store.box_count));
    restore_from_backup(e);  // "s" without a sort backup since opening: nothing
    EXPECT_EQ(e.store.box_count, 2);
    restore_from_backup(e);  // "c": the cell as opened, and saved
    EXPECT_EQ(e.store.box_count, 1);
    // The file is compared too, because the restore must save the cell and not only change the
    // store.
    EXPECT_EQ(geometry_text(read_file("CELLA.BP5")), "B 1 0 0 10 10\n");
    EXPECT_TRUE(e.store.put_box_record(added, ++e.store.box_count));
    // The backup has to be written while both boxes are in the store. The count is cut to 1 only
    // afterwards, so that the restore has something to bring back.
    ASSERT_EQ(write_backup(e.files, BackupKind::sort), 0);
    // This flag is what lets "s" act; the first call, made without it, changed nothing.
    e.sort_backup_made = true;
    e.store.box_count = 1;
    restore_from_backup(e);  // "s" now restores the sort backup
    EXPECT_EQ(e.store.box_count, 2);
    EXPECT_EQ(geometry_text(read_file("CELLA.BP5")), "B 1 0 0 10 10\nB 2 5 5 6 6\n");
}

}  // namespace
}  // namespace zota::editor::test
