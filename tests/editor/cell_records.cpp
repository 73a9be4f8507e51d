/*
 * Puts records into an object store and passes them through the database's own writers, either to
 * leave cell files for a test to open or to get back the bytes or text those writers give. A fill
 * function runs on a fresh store, while the record dumps take the caller's store as it stands;
 * both end in the same write, read and delete of one file. The path and text helpers add marked
 * records to whichever store they are handed. Failures are reported through EXPECT, so the calling
 * test runs on after one.
 */
#include "tests/editor/cell_records.h"

#include <cstdio>
#include <memory>

#include "db/cell_builder.h"
#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "tests/editor/session.h"
#include "tests/support/golden.h"

namespace zota::editor::test {

namespace {

// Writes one file under the name EXPECTED, reads it and deletes it, so a test's own cell must not
// have that name. The directory stays empty and is there only because CellFiles needs one.
std::string file_bytes(ObjectStore& store, bool geometry) {
    CellDirectory directory;
    CellFiles files(store, directory);
    const std::string name = "EXPECTED";
    int failed = geometry ? files.write_geometry("", name) : files.write_instances("", name, 0);
    EXPECT_EQ(failed, 0);
    const std::string file =
        geometry ? geometry_file_name("", name) : instances_file_name("", name);
    std::string bytes = ::zota::test::read_file(file);
    std::remove(file.c_str());
    return bytes;
}

std::string written(const FillStore& fill, bool geometry) {
    auto store = std::make_unique<ObjectStore>();
    store->start_cell();
    fill(*store);
    return file_bytes(*store, geometry);
}

}  // namespace

// All names are entered before the first fill runs, so cell numbers are settled by then. The one
// store is used again for each cell, which is why a cell is refreshed and saved before the next
// start_cell; the directory is written last, with the refreshed entries.
void write_record_cells(const std::vector<RecordCell>& cells) {
    auto store = std::make_unique<ObjectStore>();
    CellDirectory directory;
    CellFiles files(*store, directory);
    for (const RecordCell& c : cells)
        EXPECT_NE(directory.add_entry(c.name, c.rank), 0);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const int cell = static_cast<int>(k) + 1;
        store->start_cell();
        if (cells[k].fill) cells[k].fill(*store);
        EXPECT_TRUE(directory.refresh_entry(cell, *store, cells[k].rank));
        EXPECT_EQ(files.save_cell(cell, cells[k].rank), 0) << cells[k].name;
    }
    EXPECT_TRUE(write_directory(directory));
}

std::string geometry_bytes(const FillStore& fill) {
    return written(fill, true);
}

std::string instance_bytes(const FillStore& fill) {
    return written(fill, false);
}

// Does not go through `written`, whose new store would not hold the caller's records.
std::string geometry_records(ObjectStore& store) {
    return geometry_text(file_bytes(store, true));
}

std::string instance_records(ObjectStore& store) {
    return instances_text(file_bytes(store, false));
}

int put_path(ObjectStore& store, int layer, std::int32_t width,
             const std::vector<WorldPoint>& points, const std::vector<int>& picked) {
    const int path = ++store.path_count;
    // Taken before the loop raises the count. With 4 vertices in the store and three points, first
    // is 5, the vertices are 5, 6 and 7, and their next links are 6, 7 and 0, where 0 ends the
    // chain.
    const int first = store.vertex_count + 1;
    Path p;
    p.flags = static_cast<std::uint16_t>(layer | (picked.empty() ? 0 : path_flags::selected));
    p.width = width;
    p.first_vertex = static_cast<std::uint16_t>(points.empty() ? 0 : first);
    EXPECT_TRUE(store.put_path_record(p, path));
    for (std::size_t k = 0; k < points.size(); ++k) {
        Vertex v;
        // The tag holds the owning path's number, and the picked mark is added to it as a bit.
        v.tag = static_cast<std::uint16_t>(path);
        for (int m : picked)
            if (m == static_cast<int>(k)) v.tag |= vertex_tag::picked;
        v.x = static_cast<std::int32_t>(points[k].x);
        v.y = static_cast<std::int32_t>(points[k].y);
        v.next = static_cast<std::uint16_t>(k + 1 < points.size() ? first + k + 1 : 0);
        EXPECT_TRUE(store.put_vertex_record(v, ++store.vertex_count));
    }
    return path;
}

int put_text(ObjectStore& store, int layer, WorldPoint at, const std::string& characters,
             std::int32_t size, bool picked) {
    const int n = append_text(store, layer,
                              {static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y)},
                              characters, size, 0);
    // With 0 from append_text there is no path to mark, and the caller gets the 0.
    if (n == 0 || !picked) return n;
    const int first = store.get_path(path_field::first_vertex, n);
    // The old tag is read and the mark added, so the vertex keeps its owner.
    EXPECT_TRUE(store.put_vertex(store.get_vertex(vertex_field::tag, first) | vertex_tag::picked,
                                 vertex_field::tag, first));
    EXPECT_TRUE(store.put_path(store.get_path(path_field::flags, n) | path_flags::selected,
                               path_field::flags, n));
    return n;
}

}  // namespace zota::editor::test
