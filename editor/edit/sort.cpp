/*
 * Brings coordinates back into range and renumbers the active cell's records so that boxes and
 * paths of one tile stand together. sort_cell drives it: wrapping comes first because the tile
 * tests read the wrapped coordinates, then instances are ordered by cell number, then boxes and
 * paths by tile. gather_in_tile only rearranges a list of old record numbers; order_by_tiles
 * rewrites the store from two such lists once the tiles are done or a stop is seen. Backup and
 * save follow, so both take the new order.
 */
#include "editor/edit/sort.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "db/cell_directory.h"
#include "db/records.h"
#include "db/store.h"
#include "editor/display/redraw.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/selection.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

constexpr std::int64_t turn = 16777216;  // the usable coordinate span, 2^24
constexpr int tiles_per_side = 4;
constexpr long tile_progress_total = 15;

struct Corner {
    std::int32_t x, y;
};

}  // namespace

std::int32_t wrap_coordinate(std::int32_t v) {
    // Widened to 64 bits because a v near the 32-bit maximum plus 2^23 would overflow. For example
    // 8,388,609 gives k = 1 and becomes -8,388,607, while 25,165,824 also gives k = 1 and lands on
    // 8,388,608, which is still in range.
    const std::int64_t w = v;
    if (w > coordinate_limit) {
        const std::int64_t k = (w + coordinate_limit - 1) / turn;
        return static_cast<std::int32_t>(w - turn * k);
    }
    if (w < -coordinate_limit) {
        const std::int64_t k = (coordinate_limit - 1 - w) / turn;
        return static_cast<std::int32_t>(w + turn * k);
    }
    return v;
}

void wrap_cell_coordinates(ObjectStore& store, int rank) {
    if (rank > 1) {
        store.for_each_instance(0, [](int, InstanceRef i) {
            i.set_x(wrap_coordinate(i.x()));
            i.set_y(wrap_coordinate(i.y()));
        });
    }
    store.for_each_box([&store](int n, BoxRef b) {
        const std::int32_t l = wrap_coordinate(b.left()), bo = wrap_coordinate(b.bottom()),
                           r = wrap_coordinate(b.right()), t = wrap_coordinate(b.top());
        // Boxes already in range are neither written nor normalised.
        if (l == b.left() && bo == b.bottom() && r == b.right() && t == b.top()) return;
        b.set_left(l);
        b.set_bottom(bo);
        b.set_right(r);
        b.set_top(t);
        // A box with one side wrapped and the other not keeps left <= right, bottom <= top.
        static_cast<void>(store.normalise_box(n));  // n is the box being visited
    });
    store.for_each_vertex_record([](int, VertexRef v) {
        // Character vertices of a text have negative tags and hold packed characters in x and y;
        // wrapping those would change the text.
        if (v.tag() <= 0) return;
        v.set_x(wrap_coordinate(v.x()));
        v.set_y(wrap_coordinate(v.y()));
    });
}

// Sorts copies of the records, so nothing is overwritten in the store before it has been read.
void order_instances(ObjectStore& store) {
    std::vector<CellInstance> list;
    list.reserve(static_cast<std::size_t>(store.instance_count[0]));
    for (int n = 1; n <= store.instance_count[0]; ++n)
        list.push_back(store.instance_record(0, n));
    std::stable_sort(list.begin(), list.end(), [](const CellInstance& a, const CellInstance& b) {
        return (a.tag & instance_tag::cell_mask) < (b.tag & instance_tag::cell_mask);
    });
    // Each number was read just before: its page is held, so the writes cannot fail.
    for (std::size_t k = 0; k < list.size(); ++k)
        static_cast<void>(store.put_instance_record(list[k], 0, static_cast<int>(k) + 1));
}

int gather_in_tile(std::vector<int>& order, int start, const std::function<bool(int)>& in_tile,
                   const std::function<bool()>& stop, bool& stopped) {
    const int count = static_cast<int>(order.size());
    auto at = [&order](int position) -> int& {
        return order[static_cast<std::size_t>(position - 1)];
    };
    // With order 1 2 3 4, start 1 and records 2 and 4 in the tile, position 1 is exchanged with 2
    // (2 1 3 4, i = 3), then position 2 with 4 (2 4 3 1, i = 5). At position 3 the search is past
    // the end, so 2 is returned and the next tile starts at 3.
    int last = start - 1;
    int i = start + 1;
    for (int j = start; j <= count; ++j) {
        if (stop()) {
            stopped = true;
            break;
        }
        if (in_tile(at(j))) {
            last = j;
            i = j + 1;
            continue;
        }
        // After a record that stayed, i equals the new j, which has just been found outside the
        // tile; the maximum steps past it.
        int k = std::max(i, j + 1);
        while (k <= count && !in_tile(at(k)))
            ++k;
        // None left: the rest of the walk would exchange nothing.
        if (k > count) break;
        std::swap(at(j), at(k));
        last = j;
        i = k + 1;
    }
    return last;
}

TileOrder order_by_tiles(ObjectStore& store, const CellDirectory& directory, int rank,
                         const std::function<bool()>& stop,
                         const std::function<void(int)>& tile_done) {
    TileOrder result;
    std::vector<Corner> box_corner, path_start;
    box_corner.reserve(static_cast<std::size_t>(store.box_count));
    path_start.reserve(static_cast<std::size_t>(store.path_count));
    // Corners are indexed by old record number, so entry n - 1 stays right while the order lists
    // are rearranged.
    store.for_each_box([&](int, BoxRef b) { box_corner.push_back({b.left(), b.bottom()}); });
    store.for_each_path([&](int, PathRef p) {
        // A path without vertices reads its first vertex as the store gives number 0.
        const int v = p.first_vertex();
        path_start.push_back(
            {store.get_vertex(vertex_field::x, v), store.get_vertex(vertex_field::y, v)});
    });
    result.boxes.resize(box_corner.size());
    result.paths.resize(path_start.size());
    for (std::size_t k = 0; k < result.boxes.size(); ++k)
        result.boxes[k] = static_cast<int>(k) + 1;
    for (std::size_t k = 0; k < result.paths.size(); ++k)
        result.paths[k] = static_cast<int>(k) + 1;

    const CellExtent x = cell_extent(store, directory, rank);
    // Each side is quartered before subtracting, so truncation can leave the tiles short of the
    // far edge: from -10 to 10 the width is 2 - (-2) = 4, and four tiles reach only from -10 to 6.
    const std::int64_t width = x.right / tiles_per_side - x.left / tiles_per_side;
    const std::int64_t height = x.top / tiles_per_side - x.bottom / tiles_per_side;
    int box_next = 1, path_next = 1;
    int tiles = 0;
    for (int row = 0; row < tiles_per_side && !result.stopped; ++row) {
        for (int column = 0; column < tiles_per_side && !result.stopped; ++column) {
            const std::int64_t x0 = x.left + column * width, y0 = x.bottom + row * height;
            auto inside = [&](const Corner& c) {
                // Both edges count as inside. A corner on a shared edge goes to the tile visited
                // first, since later tiles start after the records already placed.
                return c.x >= x0 && c.x <= x0 + width && c.y >= y0 && c.y <= y0 + height;
            };
            box_next =
                gather_in_tile(
                    result.boxes, box_next,
                    [&](int n) { return inside(box_corner[static_cast<std::size_t>(n - 1)]); },
                    stop, result.stopped) +
                1;
            // A stop among the boxes skips this tile's paths and its progress report; exchanges
            // made so far are still applied below.
            if (result.stopped) break;
            path_next =
                gather_in_tile(
                    result.paths, path_next,
                    [&](int n) { return inside(path_start[static_cast<std::size_t>(n - 1)]); },
                    stop, result.stopped) +
                1;
            tile_done(++tiles);
        }
    }

    // The exchanges made in `order` applied to the records at once.
    std::vector<Box> boxes;
    // All records are copied before any is written, because a position may be overwritten while
    // its old record is still needed elsewhere: order 2 1 puts old box 2 over box 1, then needs
    // old box 1.
    boxes.reserve(result.boxes.size());
    for (int n = 1; n <= store.box_count; ++n)
        boxes.push_back(store.box_record(n));
    for (std::size_t p = 0; p < result.boxes.size(); ++p)
        if (result.boxes[p] != static_cast<int>(p) + 1)
            // Every number was read just before: its page is held.
            static_cast<void>(store.put_box_record(
                boxes[static_cast<std::size_t>(result.boxes[p] - 1)], static_cast<int>(p) + 1));
    std::vector<Path> paths;
    paths.reserve(result.paths.size());
    for (int n = 1; n <= store.path_count; ++n)
        paths.push_back(store.path_record(n));
    for (std::size_t p = 0; p < result.paths.size(); ++p) {
        const int now = static_cast<int>(p) + 1;
        if (result.paths[p] == now) continue;
        static_cast<void>(
            store.put_path_record(paths[static_cast<std::size_t>(result.paths[p] - 1)], now));
        // The moved record brought its vertex chain along, so each vertex must now name `now` as
        // its owner; the other tag bits stay. The record is written first because the walk starts
        // from path `now`.
        for_each_vertex(store, now, [now](int, VertexRef v) {
            v.set_tag((v.tag() & ~vertex_tag::owner_mask) | now);
        });
    }
    return result;
}

void sort_cell(Editor& e) {
    ObjectStore& s = e.store;
    if (!active_geometry_ready(e)) return;
    say_on_dialog_line(e.dialog, "Sorting (SPACE=Abort) ...", attr::progress);
    deselect_all(e);
    start_space_abort(e);
    wrap_cell_coordinates(s, e.active_rank);
    if (e.active_rank >= 2) order_instances(s);
    show_percentage(e.dialog, 0, tile_progress_total);
    // The result is not needed: after a SPACE the partly ordered cell is backed up and saved like
    // a finished one.
    order_by_tiles(
        s, e.directory, e.active_rank, [&e] { return space_abort(e); },
        [&e](int tiles) { show_percentage(e.dialog, tiles, tile_progress_total); });
    const bool backed_up = write_backup(e.files, BackupKind::sort) == 0;
    // A backup that could not be written leaves an older one in its place, which is not the
    // cell as this sort left it: "UnDo" "s" must not take it.
    e.sort_backup_made = backed_up;
    if (backed_up) e.idle_since = screen::tick_count();
    // A failed save is shown on the dialog line; the sorted cell stays in the store.
    static_cast<void>(save_active_cell(e));
    redraw(e, frame::drawing_area | frame::menu_column | frame::status_rows | frame::status_fields);
    if (!backed_up) {
        // After the redraw, and kept through the status refresh that ends the command, so that
        // the failure is seen.
        say_on_dialog_line(e.dialog, "File Error!", attr::warning);
        e.keep_dialog_line = true;
    }
}

int sort_command(Editor& e) {
    sort_cell(e);
    return 0;
}

}  // namespace zota::editor
