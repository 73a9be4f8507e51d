// The instance walk on the store: the window test (wholly inside, touching after a double
// pick, outline-only instances only with Ctrl), the view test, the cell-name fall-back with
// its rank rule, "Outl" and "Full", and cells of rank 1.
#include <gtest/gtest.h>

#include "db/cell_builder.h"
#include "editor/edit/instances.h"
#include "editor/edit/selection.h"
#include "editor/shell/editor.h"
#include "tests/editor/edit_fixture.h"

namespace zota::editor::test {
namespace {

// PART (cell 1) spans (0, 0)-(100, 50), OTHER (cell 2) (0, 0)-(10, 10). CELLA places PART at
// the origin, turned a quarter at (200, 0) (spanning (150, 0)-(200, 100)), as an outline at
// (400, 0), far outside the view at (5000, 0), and OTHER at (0, 200). The view shows about
// -525..525 by -413..413.
const std::vector<BuiltCell> drawing = {
    {"PART", 1, [](ObjectStore& s) { EXPECT_NE(append_box(s, 1, 0, 0, 100, 50), 0); }},
    {"OTHER", 1, [](ObjectStore& s) { EXPECT_NE(append_box(s, 1, 0, 0, 10, 10), 0); }},
    {"CELLA", 2,
     [](ObjectStore& s) {
         // The order of these calls numbers the instances 1 to 5, and the mark strings in the
         // tests hold one letter for each in that order.
         EXPECT_NE(append_instance(s, 0, 1, 0, 0, 0), 0);
         EXPECT_NE(append_instance(s, 0, 1, 200, 0, 1), 0);
         EXPECT_NE(append_instance(s, 0, 1, 400, 0, 0), 0);
         // The tag is written as a whole, so the cell number 1 goes in again beside the outline
         // flag; the flag alone would drop the reference to PART. The last argument is the
         // instance number, here the one at (400, 0).
         EXPECT_TRUE(s.put_instance(1 | instance_tag::outline_only, 0, instance_field::tag, 3));
         EXPECT_NE(append_instance(s, 0, 1, 5000, 0, 0), 0);
         EXPECT_NE(append_instance(s, 0, 2, 0, 200, 0), 0);
     }},
};

// Gives one letter for each instance in walk order. The drawing as loaded reads "..O..", and a
// change to a wrong instance shows at its position.
std::string outline_marks(ObjectStore& store) {
    std::string out;
    store.for_each_instance(
        0, [&](int, InstanceRef i) { out += (i.tag() & instance_tag::outline_only) ? 'O' : '.'; });
    return out;
}

// Sets or clears the selected flag and keeps the other tag bits, the outline flag among them.
// Instances count from 1 and the string from 0, so marks needs at least one character for each
// instance.
void set_selected(ObjectStore& store, const std::string& marks) {
    store.for_each_instance(0, [&](int k, InstanceRef i) {
        const bool on = marks[static_cast<std::size_t>(k - 1)] == 'K';
        i.set_tag(on ? i.tag() | instance_tag::selected : i.tag() & ~instance_tag::selected);
    });
}

TEST(InstanceWalk, WindowTestNameFallBackAndOutlines) {
    struct Case {
        const char* name;
        InstanceMode mode;
        // In the outline_or_full rows true puts the outline flag on and false takes it off; the
        // select and deselect rows leave it true.
        bool outline;
        Window window;
        bool double_pick, ctrl;
        const char* before;  // selected marks before
        // Words queued for the name question. A row with a word expects the window to find nothing
        // and the question to use that word up; a row without one expects no question.
        std::vector<std::string> answers;
        const char* selected;  // after
        const char* outlines;  // after
        // The number of instances changed, not the number marked afterwards: "already selected"
        // ends with four marks but finds 3, and "Full by name" matches four instances of PART but
        // finds only the one that was an outline.
        int found;
        std::size_t answers_left;
    };
    // The window {-10, -10, 210, 110} holds the spans (0, 0)-(100, 50) and (150, 0)-(200, 100)
    // whole, hence "KK...". {-10, -10, 50, 60} cuts the first span at x = 50, which only a double
    // pick accepts. The view limits selecting by window but not "Outl", which reaches instance 4
    // at x = 5000, and not names, as "part" marks that instance too. CELLA has rank 2 like the
    // active cell, so its name is refused.
    const Case cases[] = {
        {"wholly inside",
         InstanceMode::select,
         true,
         {-10, -10, 210, 110},
         false,
         false,
         ".....",
         {},
         "KK...",
         "..O..",
         2,
         0},
        {"a window that cuts an instance",
         InstanceMode::select,
         true,
         {-10, -10, 50, 60},
         false,
         false,
         ".....",
         {""},
         ".....",
         "..O..",
         0,
         0},
        {"the same window picked quickly",
         InstanceMode::select,
         true,
         {-10, -10, 50, 60},
         true,
         false,
         ".....",
         {},
         "K....",
         "..O..",
         1,
         0},
        {"touching an outline needs Ctrl",
         InstanceMode::select,
         true,
         {450, 20, 460, 30},
         true,
         false,
         ".....",
         {""},
         ".....",
         "..O..",
         0,
         0},
        {"touching an outline with Ctrl",
         InstanceMode::select,
         true,
         {450, 20, 460, 30},
         true,
         true,
         ".....",
         {},
         "..K..",
         "..O..",
         1,
         0},
        {"outside the view",
         InstanceMode::select,
         true,
         {4000, -10, 6000, 100},
         false,
         false,
         ".....",
         {""},
         ".....",
         "..O..",
         0,
         0},
        {"already selected asks for a name",
         InstanceMode::select,
         true,
         {-10, -10, 110, 60},
         false,
         false,
         "K....",
         {"part"},
         "KKKK.",
         "..O..",
         3,
         0},
        {"empty space and a cell of lower rank",
         InstanceMode::select,
         true,
         {-300, -300, -200, -200},
         false,
         false,
         ".....",
         {"OTHER"},
         "....K",
         "..O..",
         1,
         0},
        {"a name of no lower rank selects nothing",
         InstanceMode::select,
         true,
         {-300, -300, -200, -200},
         false,
         false,
         ".....",
         {"CELLA"},
         ".....",
         "..O..",
         0,
         0},
        {"a name not in the directory",
         InstanceMode::select,
         true,
         {-300, -300, -200, -200},
         false,
         false,
         ".....",
         {"NOSUCH"},
         ".....",
         "..O..",
         0,
         0},
        {"cPut",
         InstanceMode::deselect,
         true,
         {-10, -10, 210, 110},
         false,
         false,
         "KKKKK",
         {},
         "..KKK",
         "..O..",
         2,
         0},
        {"cPut by name",
         InstanceMode::deselect,
         true,
         {-300, -300, -200, -200},
         false,
         false,
         "KKKKK",
         {"PART"},
         "....K",
         "..O..",
         4,
         0},
        {"Outl",
         InstanceMode::outline_or_full,
         true,
         {-10, -10, 110, 60},
         false,
         false,
         ".....",
         {},
         ".....",
         "O.O..",
         1,
         0},
        {"Outl on an outline asks for a name",
         InstanceMode::outline_or_full,
         true,
         {390, -10, 510, 60},
         false,
         false,
         ".....",
         {""},
         ".....",
         "..O..",
         0,
         0},
        {"Outl outside the view",
         InstanceMode::outline_or_full,
         true,
         {4000, -10, 6000, 100},
         false,
         false,
         ".....",
         {},
         ".....",
         "..OO.",
         1,
         0},
        {"Full by name",
         InstanceMode::outline_or_full,
         false,
         {-300, -300, -200, -200},
         false,
         false,
         ".....",
         {"PART"},
         ".....",
         ".....",
         1,
         0},
    };
    EditorSession s("InstanceWalk.cases");
    Editor& e = open_edit_session(s, drawing);
    for (const Case& c : cases) {
        // All rows share one session, so the instances are read again before each; otherwise the
        // outline flags changed by an "Outl" or "Full" row would carry over. The marks are set
        // after the load, which brings in fresh tags.
        EXPECT_EQ(e.files.load_instances(e.active_cell, 0), 0);
        set_selected(e.store, c.before);
        e.command = CommandState{};
        e.command.double_pick = c.double_pick;
        e.command.ctrl_in_pick = c.ctrl;
        set_queued_words(e.dialog, c.answers);
        InstanceWalk walk;
        walk.mode = c.mode;
        walk.outline = c.outline;
        walk.window = c.window;
        EXPECT_EQ(for_instances(e, walk), c.found) << c.name;
        EXPECT_EQ(instance_marks(e.store), c.selected) << c.name;
        EXPECT_EQ(outline_marks(e.store), c.outlines) << c.name;
        EXPECT_EQ(words_left(e.dialog), c.answers_left) << c.name;
        // The flag is expected only where a name was asked for and matched something: true for
        // "part", false for "NOSUCH" and for rows settled by the window.
        EXPECT_EQ(e.command.name_match, !c.answers.empty() && c.found > 0) << c.name;
    }
}

TEST(InstanceWalk, WindowGetAsksNoNameAndRankOneCellsHaveNoInstances) {
    EditorSession s("InstanceWalk.no_name");
    Editor& e = open_edit_session(s, drawing);
    e.command.command_class = command_classes::window_get;
    set_queued_words(e.dialog, {"PART"});
    // This window lies over empty space, where the walk in the table above falls back to a name.
    // Here nothing may be selected.
    select_window(e, {-300, -300, -200, -200}, false);
    EXPECT_EQ(instance_marks(e.store), ".....");
    // The queued word is still there, which proves that no question was asked.
    EXPECT_EQ(words_left(e.dialog), 1u);
    // "aGet" takes the instances wholly inside beside the geometry.
    e.command.command_class = command_classes::window_get;
    select_window(e, {-10, -10, 210, 110}, true);
    EXPECT_EQ(instance_marks(e.store), "KK...");

    EditorSession s1("InstanceWalk.rank1");
    Editor& e1 = open_edit_session(s1, drawing, "", "PART");
    set_queued_words(e1.dialog, {"OTHER"});
    InstanceWalk walk;
    // The window covers the whole of PART, so finding nothing comes from the rank of the active
    // cell and not from the window; the queued word must stay unused as well.
    walk.window = {-1000, -1000, 1000, 1000};
    EXPECT_EQ(for_instances(e1, walk), 0);
    EXPECT_EQ(words_left(e1.dialog), 1u);
}

TEST(InstanceWalk, TheCallersActionReachesEverySelectedInstance) {
    EditorSession s("InstanceWalk.action");
    Editor& e = open_edit_session(s, drawing);
    set_selected(e.store, "K.K.K");
    std::vector<int> seen;
    InstanceWalk walk;
    // No window is set: this mode goes by the selected marks, and the action gets the number of
    // each marked instance, counted from 1.
    walk.mode = InstanceMode::flip_selected;
    walk.action = [&](Editor& editor, int k) {
        seen.push_back(k);
        InstanceRef r = editor.store.instance_ref(0, k);
        r.set_x(-r.x());
    };
    EXPECT_EQ(for_instances(e, walk), 3);
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 5}));
    // The change made through the reference has reached the store: instance 3 went from 400 to
    // -400, while the unmarked instance 2 keeps its 200.
    EXPECT_EQ(e.store.get_instance(0, instance_field::x, 3), -400);
    EXPECT_EQ(e.store.get_instance(0, instance_field::x, 2), 200);
}

}  // namespace
}  // namespace zota::editor::test
