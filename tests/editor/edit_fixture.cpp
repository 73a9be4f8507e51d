/*
 * Writes small drawings with the database's own writers, opens an editor session on them and turns
 * selection marks into short strings. Settings and cells go to disk before the session starts; the
 * cell is opened after start-up, and the world mapping comes last because it follows the open
 * cell's view. The mark functions only read the store, while the expected bytes come from the same
 * file writers that cells go through, so a test compares like with like.
 */
#include "tests/editor/edit_fixture.h"

#include <memory>

#include "db/cell_builder.h"
#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "editor/display/redraw.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"

namespace zota::editor::test {

using ::zota::test::read_file;

void write_built_drawing(const std::vector<BuiltCell>& cells) {
    auto store = std::make_unique<ObjectStore>();
    CellDirectory directory;
    CellFiles files(*store, directory);
    for (const BuiltCell& c : cells) {
        // The one store serves all the cells, so it is emptied before each build; a cell without a
        // build function is saved empty.
        store->start_cell();
        if (c.build) c.build(*store);
        ASSERT_GT(save_new_cell(files, c.name, c.rank), 0) << c.name;
    }
    ASSERT_TRUE(write_directory(directory));
}

void write_edit_settings() {
    write_form({"VMODE=VGA"});
    Constants c;
    // Only the scale is set here: the centre on 0 and the working grid come from the
    // default-constructed Constants.
    for (RankView& r : c.rank_view)
        r.view_scale = 525;
    ASSERT_EQ(write_constants(c), 1);
}

Editor& open_edit_session(EditorSession& s, const std::vector<BuiltCell>& cells,
                          const std::string& script, const std::string& open) {
    write_edit_settings();
    write_built_drawing(cells);
    // The first event is taken in at start-up, before the drawing and its world mapping: a
    // pointer on the middle pixel, where the pointer already is.
    Editor& e = s.start("pointer 319 239\nwait 1\n" + script);
    EXPECT_TRUE(s.started());
    // With `open` empty, `cells` must hold at least one cell, since the last one is taken.
    EXPECT_TRUE(open_cell(e, open.empty() ? cells.back().name : open));
    install_world_mapper(e);
    return e;
}

// A box with its left and top edges selected gives "L..T".
std::string box_marks(ObjectStore& store) {
    std::string out;
    store.for_each_box([&](int, BoxRef b) {
        const std::int32_t f = b.flags();
        if (!out.empty()) out += ' ';
        out += (f & box_flags::edge_left) ? 'L' : '.';
        out += (f & box_flags::edge_bottom) ? 'B' : '.';
        out += (f & box_flags::edge_right) ? 'R' : '.';
        out += (f & box_flags::edge_top) ? 'T' : '.';
    });
    return out;
}

std::string path_marks(ObjectStore& store) {
    std::string out;
    for (int n = 1; n <= store.path_count; ++n) {
        if (!out.empty()) out += ' ';
        out += (store.get_path(path_field::flags, n) & path_flags::selected) ? '+' : '-';
        // The text test comes first, so a character vertex shows "t" whatever its picked bit. An
        // unselected wire of three vertices with the last two picked gives "-.**".
        for_each_vertex(store, n, [&](int, VertexRef v) {
            if (v.tag() & vertex_tag::text_data)
                out += 't';
            else
                out += (v.tag() & vertex_tag::picked) ? '*' : '.';
        });
    }
    return out;
}

std::string instance_marks(ObjectStore& store) {
    std::string out;
    store.for_each_instance(
        0, [&](int, InstanceRef i) { out += (i.tag() & instance_tag::selected) ? 'K' : '.'; });
    return out;
}

namespace {

// Writes by name alone, without a directory entry, and reads the chosen file straight back.
std::string written(const std::function<void(ObjectStore&)>& build, bool geometry) {
    auto store = std::make_unique<ObjectStore>();
    CellDirectory directory;
    CellFiles files(*store, directory);
    store->start_cell();
    build(*store);
    const std::string name = "EXPECTED";
    int status = geometry ? files.write_geometry("", name) : files.write_instances("", name, 0);
    EXPECT_EQ(status, 0);
    return read_file(geometry ? geometry_file_name("", name) : instances_file_name("", name));
}

}  // namespace

std::string expected_geometry(const std::function<void(ObjectStore&)>& build) {
    return written(build, true);
}

std::string expected_instances(const std::function<void(ObjectStore&)>& build) {
    return written(build, false);
}

}  // namespace zota::editor::test
