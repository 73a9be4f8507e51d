// The import planner on libraries made by hand: names, layers, units, placements that stay
// instances or are flattened, texts and wire ends, and a stop before the files go into place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/cell_directory.h"
#include "tests/support/golden.h"
#include "tools/xfr/import.h"
#include "tools/xfr/import_plan.h"
#include "xfr_fixture.h"

namespace zota::xfr {
namespace {

// A name of up to eight characters is kept in upper case: nand2_x1 has exactly eight and passes
// whole. A longer one is cut to six and given a number, so inverter_big becomes INVERT~1.
// Characters that do not fit turn into underscores, one for each byte, as in ABC_ for a name
// ending in the byte e9. CON and CLOCK$ are device names under DOS and get a number although they
// are short.
TEST(ImportPlan, CellNamesFollowTheNamingRule) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"inv", "INV"},
        {"nand2_x1", "NAND2_X1"},
        {"inverter_big", "INVERT~1"},
        {"a.b", "A_B"},
        {"with space", "WITH_S~1"},
        {"CON", "CON~1"},
        {"", "CELL"},
        {"TAKEN", "TAKEN~1"},
        {"abc\xe9", "ABC_"},
        {"x/y\\z:w", "X_Y_Z_W"},
        {"CLOCK$", "CLOCK$~1"},
        {"TAKEN~1", "TAKEN~1"},
    };
    for (const Case& c : cases) {
        // Only a whole name clashes: INV_ being taken does not keep inv from becoming INV, and
        // TAKEN~1 stays as it is because only TAKEN is in the set.
        const std::unordered_set<std::string> taken{"TAKEN", "INV_"};
        EXPECT_EQ(valid_cell_name(c.name, taken), c.expected) << c.name;
    }
    // Three long names with one beginning: each its own.
    std::unordered_set<std::string> taken;
    // valid_cell_name gets the set as it stands, so each result has to be inserted before the next
    // call; without that, all three calls would see the same set.
    for (const char* expected : {"LONGNA~1", "LONGNA~2", "LONGNA~3"}) {
        const std::string n = valid_cell_name("longname_x", taken);
        EXPECT_EQ(n, expected);
        taken.insert(n);
    }
}

// One planner run with all it gave back, so that a test can look at the plan, the notes and the
// refusal together.
struct Planned {
    bool ok = false;
    ImportPlan plan;
    Notes notes;
    std::string message;
    // The pointer leads into this object's own plan, so the Planned must outlive it. A name that
    // was not planned gives null, and names are compared as planned, in upper case.
    const PlannedCell* cell(const std::string& name) const {
        for (const PlannedCell& c : plan.cells)
            if (c.name == name) return &c;
        return nullptr;
    }
    bool noted(const std::string& text) const {
        for (const std::string& l : notes.lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// Runs plan_import against a drawing that holds no cells unless a directory is passed. The empty
// directory is static because the target keeps just a pointer to it.
Planned plan(const Library& lib, double metres_per_basic = 1e-9, ImportOptions options = {},
             const CellDirectory* directory = nullptr) {
    static const CellDirectory empty;
    Planned p;
    ImportTarget target;
    target.directory = directory ? directory : &empty;
    target.metres_per_basic = metres_per_basic;
    p.ok = plan_import(lib, target, options, p.plan, p.notes, p.message);
    return p;
}

// Marks the cell as defined and enters it in the definition order. cell_named alone gives an index
// to a cell that is merely referred to, which is how the ghost cell below comes about.
std::uint32_t defined(Library& lib, const std::string& name) {
    const std::uint32_t c = lib.cell_named(name);
    lib.cells[c].defined = true;
    lib.definition_order.push_back(c);
    return c;
}

void add_box(Library& lib, std::uint32_t cell, SourceLayer layer, double l, double b, double r,
             double t) {
    lib.cells[cell].boxes.push_back({lib.layer_index(layer), l, b, r, t});
}

// All paths of a cell share one array of points, and each path holds the range that is its own.
// The start is taken before the points are appended; afterwards it would lie behind them. The path
// comes by value, so one template can be added several times, and whatever range it carried is
// overwritten.
void add_path(Library& lib, std::uint32_t cell, LibPath path, std::vector<LibPoint> points) {
    LibCell& c = lib.cells[cell];
    path.first = static_cast<std::uint32_t>(c.points.size());
    path.count = static_cast<std::uint32_t>(points.size());
    c.points.insert(c.points.end(), points.begin(), points.end());
    c.paths.push_back(path);
}

// A text is a path with a single point, the text's position, and an index into the cell's texts.
// The index is the size before the push, hence the order of these lines.
void add_text(Library& lib, std::uint32_t cell, int layer, LibPoint at, LibText text) {
    LibPath p;
    p.kind = LibPath::Kind::text;
    p.layer = lib.layer_index({layer, 0, {}});
    p.text = static_cast<std::uint32_t>(lib.cells[cell].texts.size());
    lib.cells[cell].texts.push_back(std::move(text));
    add_path(lib, cell, p, {at});
}

// Layers 1/0 and 2/0 keep their numbers. The others take the free layers from 3 up, ordered by
// layer and datatype with the named layer last: 0/0 gets 3, 2/5 gets 4, 70/0 gets 5 and CMF gets
// 6.
TEST(ImportPlan, LayersBeyondTheDrawingGetFreeLayersInOrder) {
    Library lib;
    const std::uint32_t c = defined(lib, "C");
    // The layers are added out of order, so that numbering them by first appearance would give
    // another result.
    for (SourceLayer l : std::vector<SourceLayer>{
             {70, 0, {}}, {1, 0, {}}, {2, 5, {}}, {2, 0, {}}, {0, 0, {}}, {0, 0, "CMF"}})
        add_box(lib, c, l, 0, 0, 1, 1);
    const Planned p = plan(lib);
    ASSERT_TRUE(p.ok) << p.message;
    std::vector<int> layers;
    // The low seven bits of the flags hold the layer. The boxes stay in the order they were added,
    // so the expected list runs parallel to the layers above.
    for (const Box& b : p.cell("C")->boxes)
        layers.push_back(b.flags & 0x7f);
    EXPECT_EQ(layers, (std::vector<int>{5, 1, 4, 2, 3, 6}));
    EXPECT_TRUE(p.noted("layer 0/0 of the file is layer 3"));
    EXPECT_TRUE(p.noted("layer 2/5 of the file is layer 4"));
    EXPECT_TRUE(p.noted("layer 70/0 of the file is layer 5"));
    EXPECT_TRUE(p.noted("layer CMF of the file is layer 6"));
}

TEST(ImportPlan, PlacementsStayInstancesOrAreFlattened) {
    Library lib;
    const std::uint32_t leaf = defined(lib, "LEAF");
    add_box(lib, leaf, {1, 0, {}}, 0, 0, 10, 20);
    const std::uint32_t top = defined(lib, "TOP");
    LibRef array;
    array.cell = leaf;
    array.origin = {100, 200};
    array.mirror = true;
    array.angle = 90;
    // The spans cover the whole array, not one step: 300 over 3 columns is a step of 100, and 1000
    // over 2 rows a step of 500.
    array.columns = 3;
    array.rows = 2;
    array.column_span = {300, 0};
    array.row_span = {0, 1000};
    lib.cells[top].refs.push_back(array);
    LibRef turned;
    turned.cell = leaf;
    turned.angle = 45;
    lib.cells[top].refs.push_back(turned);
    LibRef magnified;
    magnified.cell = leaf;
    magnified.mag = 2;
    magnified.origin = {-50, 0};
    lib.cells[top].refs.push_back(magnified);
    const Planned p = plan(lib);
    ASSERT_TRUE(p.ok) << p.message;
    const PlannedCell& t = *p.cell("TOP");
    // Three columns by two rows make six instances; the turned and the magnified placement add
    // none. Columns run fastest, so instance 1 is at x 200 and instance 3 opens the second row at
    // y 200 + 500 = 700. Orientation 5 is 4 for the mirror plus one quarter turn.
    ASSERT_EQ(t.instances.size(), 6u);
    EXPECT_EQ(t.instances[0].x, 100);
    EXPECT_EQ(t.instances[0].orientation, 5);
    EXPECT_EQ(t.instances[1].x, 200);
    EXPECT_EQ(t.instances[3].y, 700);
    EXPECT_EQ(t.rank, 2);
    // The turned box is a polygon; the magnified one stays a box, twice the size.
    ASSERT_EQ(t.paths.size(), 1u);
    EXPECT_EQ(t.paths[0].count, 5u);
    EXPECT_EQ(t.vertices[2].x, -7);  // (10, 20) turned by 45 degrees: (-7.07, 21.2)
    EXPECT_EQ(t.vertices[2].y, 21);
    ASSERT_EQ(t.boxes.size(), 1u);
    // The box 0..10 by 0..20 doubled and moved by -50 spans x from -50 to -50 + 20 = -30 and
    // reaches y 40.
    EXPECT_EQ(t.boxes[0].left, -50);
    EXPECT_EQ(t.boxes[0].right, -30);
    EXPECT_EQ(t.boxes[0].top, 40);
    EXPECT_TRUE(p.noted("placements of LEAF in TOP flattened"));
}

TEST(ImportPlan, UnitsTextsAndWireEnds) {
    Library lib;
    lib.metres_per_db = 1e-9;
    const std::uint32_t c = defined(lib, "C");
    LibPath round;
    round.kind = LibPath::Kind::wire;
    round.ends = PathEnds::round;
    round.width = 200;
    round.layer = lib.layer_index({1, 0, {}});
    add_path(lib, c, round, {{0, 0}, {1000, 0}});
    LibPath custom = round;
    custom.ends = PathEnds::custom;
    custom.begin_extension = 300;
    custom.end_extension = 0;
    add_path(lib, c, custom, {{0, 0}, {1000, 0}});
    LibPath single = round;
    single.ends = PathEnds::flush;
    add_path(lib, c, single, {{50, 50}});
    add_text(lib, c, 2, {1234, 5678}, {"HELLO", 1500, false, 30});
    add_text(lib, c, 2, {0, 0}, {std::string(45, 'x'), 0, true, 180});
    add_text(lib, c, 2, {0, 0}, {"", 1500, false, 0});
    // Basic units of 0.1 um: the file's nanometres are divided by 100.
    const Planned p = plan(lib, 1e-7);
    ASSERT_TRUE(p.ok) << p.message;
    const PlannedCell& cell = *p.cell("C");
    // Three wires and three texts went in, and the empty text is dropped. The rest keep their
    // order: wires at 0 to 2, texts at 3 and 4.
    ASSERT_EQ(cell.paths.size(), 5u);
    EXPECT_EQ(cell.paths[0].width, -2);  // round ends: extended
    EXPECT_EQ(cell.paths[1].width, 2);   // custom ends: flush, the start moved out by 3
    EXPECT_EQ(cell.vertices[cell.paths[1].first].x, -3);
    EXPECT_EQ(cell.paths[2].count, 2u);  // a lone point gets its twin
    // The size scales like a coordinate: 1500 / 100 = 15.
    EXPECT_EQ(cell.paths[3].width, 15);
    EXPECT_EQ(cell.vertices[cell.paths[3].first].x, 12);  // 12.34 rounded
    EXPECT_EQ((cell.paths[3].flags >> 11) & 7, 0);        // 30 degrees: the nearest quarter is 0
    EXPECT_EQ((cell.paths[4].flags >> 11) & 7, 6);        // mirrored, two quarter turns
    EXPECT_EQ(cell.paths[4].count, 6u);                   // 40 characters: five vertices
    EXPECT_TRUE(p.noted("coordinates multiplied by 0.01 and rounded"));
    EXPECT_TRUE(p.noted("round-ended wires given extended ends"));
    EXPECT_TRUE(p.noted("texts turned to the nearest quarter turn"));
    EXPECT_TRUE(p.noted("texts of more than 40 characters cut to 40"));
    EXPECT_TRUE(p.noted("empty texts left out"));
    EXPECT_TRUE(p.noted("texts without a size given the drawing's text size"));
}

TEST(ImportPlan, NamesAndRefusals) {
    Library lib;
    const std::uint32_t a = defined(lib, "alpha");
    const std::uint32_t b = defined(lib, "beta");
    const std::uint32_t ghost = lib.cell_named("ghost");
    add_box(lib, b, {1, 0, {}}, 0, 0, 1, 1);
    LibRef to_b, to_ghost;
    to_b.cell = b;
    to_ghost.cell = ghost;
    lib.cells[a].refs.push_back(to_b);
    lib.cells[a].refs.push_back(to_ghost);
    // The library spells the cell beta and the option BETA, and they still match. Choosing it does
    // not bring in alpha, which places it.
    ImportOptions only_beta;
    only_beta.names = {"BETA"};
    const Planned p = plan(lib, 1e-9, only_beta);
    ASSERT_TRUE(p.ok) << p.message;
    EXPECT_EQ(p.plan.cells.size(), 1u);
    EXPECT_TRUE(p.noted("cell names put in upper case"));
    const Planned all = plan(lib);
    ASSERT_TRUE(all.ok);
    EXPECT_TRUE(all.noted("placements of cell ghost, which the file does not define, left out"));
    ImportOptions unknown;
    unknown.names = {"gamma"};
    EXPECT_EQ(plan(lib, 1e-9, unknown).message, "the file has no cell gamma");
    ImportOptions small;
    // One box and two placements already need more than 5 records, and the refusal names the limit
    // that was set.
    small.record_limit = 5;
    EXPECT_NE(plan(lib, 1e-9, small).message.find("more than 5 records"), std::string::npos);
    Library empty;
    EXPECT_EQ(plan(empty).message, "the file defines no cells");
}

// The same plan is written twice: first with a stop request that is true at once, which must leave
// every file in the folder unchanged, then without one. The second write shows that the stop
// spoiled neither the plan nor the directory in memory. The local plan hides the helper of that
// name, so plan_import is called directly.
TEST(ImportPlan, AStoppedImportLeavesTheDrawingAsItWas) {
    zota::test::ScratchDir dir;
    test::write_fixture_drawing();
    const auto before = test::folder_files();
    Library lib;
    const std::uint32_t c = defined(lib, "NEWCELL");
    add_box(lib, c, {1, 0, {}}, 0, 0, 10, 10);
    CellDirectory directory;
    ASSERT_TRUE(read_directory(directory));
    ImportTarget target;
    target.directory = &directory;
    ImportPlan plan;
    Notes notes;
    std::string message;
    ASSERT_TRUE(plan_import(lib, target, {}, plan, notes, message)) << message;
    ImportWrite write;
    write.directory = &directory;
    write.stop_requested = [] { return true; };
    ObjectStore store;
    EXPECT_FALSE(write_import(plan, write, store, message));
    EXPECT_EQ(message, "stopped: the drawing is as it was");
    EXPECT_EQ(test::folder_files(), before);
    write.stop_requested = nullptr;
    ASSERT_TRUE(write_import(plan, write, store, message)) << message;
    // The new cell is looked up in the directory that write_import was given and in one read
    // afresh, so memory and files have to agree on its number.
    EXPECT_EQ(directory.find_cell("NEWCELL"), 5);
    CellDirectory reread;
    ASSERT_TRUE(read_directory(reread));
    EXPECT_EQ(reread.find_cell("NEWCELL"), 5);
}

}  // namespace
}  // namespace zota::xfr
