/*
 * Draws the chosen layers of a cell and of the cells placed in it into the pixel map of one tile.
 * map_layers sets up a Walk, walk_level descends through the placements and composes their
 * transforms, and draw_shapes fills what touches the window. Placements and shapes come from a
 * cache with one CellData per cell, filled on first use through the single object store. The mutex
 * covers that filling; once a part is marked ready it is read without a lock and not changed
 * again.
 */
#include "drc/hierarchy.h"

#include <algorithm>
#include <cstdlib>

#include "db/cell_files.h"
#include "db/messages.h"
#include "db/records.h"
#include "db/wide_path.h"

namespace zota::drc {

const char* fatal_message(FatalError error) {
    switch (error) {
        case FatalError::maps_memory:
            return "Not Enough Memory for Maps!";
        case FatalError::file_not_loaded:
            return "Internal File Failed to Load!";
        case FatalError::dos_memory:
            return "Out of DOS Memory!";
        case FatalError::virtual_memory:
            return "Out of XMS/EMS Memory!";
        default:
            return "";
    }
}

// The result applies `inner` first and this transform second, so the inner offset has to go
// through this transform. With an outer shift of (100, 0) and an inner one of (5, 7) the offset is
// (105, 7).
Transform Transform::after(const Transform& inner) const {
    Transform t;
    t.orientation = compose_orientations(orientation, inner.orientation);
    const Point64 moved = apply(inner.dx, inner.dy);
    t.dx = moved.x;
    t.dy = moved.y;
    return t;
}

// What is cached of one cell. Each ready flag is set after its data and its error are complete,
// and whoever sees it set may read both without the lock. The atomics cannot be moved, which is
// why the cells are held by pointer.
struct Hierarchy::CellData {
    std::atomic<bool> instances_ready{false};
    std::atomic<bool> shapes_ready{false};
    // A failure is kept like a result: later requests get the same error and the file is not read
    // again.
    FatalError instances_error = FatalError::none;
    FatalError shapes_error = FatalError::none;
    std::vector<Placement> placements;
    CellShapes shapes;
};

// The state of one map_layers call, which lives on its stack, so that calls share nothing through
// it. The references must outlive the call. The vectors and outlines at the end are work space,
// reused from path to path to save allocations.
struct Hierarchy::Walk {
    const LayerSet& layers;
    const TileWindow& window;
    PixelFrame frame;
    Map& m;
    Map* overlap;
    const AbortPoll& poll;
    FatalError error = FatalError::none;
    bool stopped = false;
    unsigned placements_seen = 0;
    std::vector<Point64> points;
    std::vector<IntPoint> chain;
    Outline wide;
    PixelOutline outline;
};

Hierarchy::Hierarchy(const CellDirectory& directory, ObjectStore& store, std::string pool_prefix)
    : directory_(directory), store_(store), pool_prefix_(std::move(pool_prefix)) {
    // Cells are numbered from 1, so element 0 stays unused. The entries are all made here and the
    // vector does not grow later, so data() can look one up without the lock.
    cells_.resize(static_cast<std::size_t>(directory.cell_count()) + 1);
    for (auto& cell : cells_)
        cell = std::make_unique<CellData>();
}

// Defined here because destroying the unique_ptrs needs the complete CellData.
Hierarchy::~Hierarchy() = default;

// Null for a number outside the directory; callers report that as file_not_loaded.
Hierarchy::CellData* Hierarchy::data(int cell) {
    if (cell < 1 || static_cast<std::size_t>(cell) >= cells_.size()) return nullptr;
    return cells_[static_cast<std::size_t>(cell)].get();
}

namespace {

// What a failed read showed decides which fatal error it is: the store reports lack of
// memory through the message sink, a missing or unreadable file shows nothing.
FatalError read_failure(const RecordingSink& sink) {
    // The texts must match those of the store letter for letter; a message worded differently
    // would be taken for a file that failed to load.
    for (const auto& entry : sink.messages) {
        if (entry.text == "Out of XMS/EMS Memory!") return FatalError::virtual_memory;
        if (entry.text == "Out of DOS Memory!") return FatalError::dos_memory;
    }
    return FatalError::file_not_loaded;
}

void empty_store(ObjectStore& store) {
    store.reset_store();
    store.box_count = store.path_count = store.vertex_count = 0;
    store.instance_count.fill(0);
    store.level_cell.fill(0);
}

}  // namespace

// The caller holds the mutex, as the one store is emptied and refilled here. It is emptied before
// the read so that nothing of the previous cell is mixed in, and again on both ways out.
FatalError Hierarchy::read_cell_instances(int cell, CellData& d) {
    const CellEntry* entry = directory_.entry(cell);
    if (!entry) return FatalError::file_not_loaded;
    // The sink must be in place before the read: its messages are what read_failure goes by.
    RecordingSink sink;
    ScopedMessageSink scoped(&sink);
    empty_store(store_);
    if (read_instances_reduced(store_, entry->name, 0) != 0) {
        const FatalError error = read_failure(sink);
        empty_store(store_);
        return error;
    }
    // Copies the placements out, because the store is emptied for the next cell.
    d.placements.reserve(static_cast<std::size_t>(store_.instance_count[0]));
    store_.for_each_instance(0, [&](int, InstanceRef ref) {
        Placement p;
        p.cell = ref.cell();
        p.transform.orientation = orientation_of(ref.tag());
        p.transform.dx = ref.x();
        p.transform.dy = ref.y();
        d.placements.push_back(p);
    });
    empty_store(store_);
    cells_read_.fetch_add(1);
    return FatalError::none;
}

// Works in two stages under the caller's lock: boxes and paths are copied out of the store in file
// order, then sorted by layer so that draw_shapes can go straight to the layers it wants.
FatalError Hierarchy::read_cell_shapes(int cell, CellData& d) {
    const CellEntry* entry = directory_.entry(cell);
    if (!entry) return FatalError::file_not_loaded;
    RecordingSink sink;
    ScopedMessageSink scoped(&sink);
    empty_store(store_);
    if (read_geometry_reduced(store_, pool_prefix_, entry->name, entry->pool()) != 0) {
        const FatalError error = read_failure(sink);
        empty_store(store_);
        return error;
    }
    struct Loose {
        int layer;
        CellShapes::Box box;
    };
    struct LoosePath {
        int layer;
        CellShapes::Path path;
    };
    std::vector<Loose> boxes;
    std::vector<LoosePath> paths;
    std::vector<IntPoint> points;
    boxes.reserve(static_cast<std::size_t>(store_.box_count));
    store_.for_each_box([&](int, BoxRef ref) {
        boxes.push_back(
            {layer_of(ref.flags()), {ref.left(), ref.bottom(), ref.right(), ref.top()}});
    });
    const int path_count = store_.path_count;
    // Paths are numbered from 1. Text is left out, so it takes no part in the maps.
    for (int n = 1; n <= path_count; ++n) {
        const PathRef ref = store_.path_ref(n);
        if (!ref || (ref.flags() & path_flags::text)) continue;
        // The paths of a cell share one vector of points and refer to it by index, since pointers
        // would break when it grows.
        const std::size_t first = points.size();
        for (VertexWalk walk(store_, n); walk.next();)
            points.push_back({walk.vertex().x(), walk.vertex().y()});
        const std::size_t count = points.size() - first;
        const bool closed =
            count >= 2 && points[first].x == points.back().x && points[first].y == points.back().y;
        // Single vertices are never drawn, nor polygons that do not close: an open line of
        // width 0 has no inside.
        if (count < 2 || (ref.width() == 0 && !closed)) {
            // Gives back the points of the skipped path, so the next one starts where this one
            // did.
            points.resize(first);
            continue;
        }
        // The bounds start at the first vertex and are widened by the loop. They cover the
        // vertices alone; draw_shapes adds the width.
        CellShapes::Path path{ref.width(),
                              static_cast<std::uint32_t>(first),
                              static_cast<std::uint32_t>(count),
                              points[first].x,
                              points[first].y,
                              points[first].x,
                              points[first].y};
        for (std::size_t i = first; i < points.size(); ++i) {
            path.left = std::min(path.left, points[i].x);
            path.right = std::max(path.right, points[i].x);
            path.bottom = std::min(path.bottom, points[i].y);
            path.top = std::max(path.top, points[i].y);
        }
        paths.push_back({layer_of(ref.flags()), path});
    }
    empty_store(store_);

    CellShapes& s = d.shapes;
    // Counts are put one place up so that the running sum turns them into start positions. Two
    // boxes on layer 0 and three on layer 2 give 0, 2, 2, 5: layer 2 holds boxes 2 to 4 and layer
    // 1 is empty. The 129th element gives layer 127 an end. Layers must lie in 0 to 127.
    std::uint32_t box_counts[129] = {}, path_counts[129] = {};
    for (const Loose& b : boxes)
        ++box_counts[b.layer + 1];
    for (const LoosePath& p : paths)
        ++path_counts[p.layer + 1];
    for (int k = 0; k < 128; ++k) {
        box_counts[k + 1] += box_counts[k];
        path_counts[k + 1] += path_counts[k];
    }
    // Copied before the boxes and paths are put in place, because those loops use the counts up as
    // they go.
    std::copy(std::begin(box_counts), std::end(box_counts), s.box_start);
    std::copy(std::begin(path_counts), std::end(path_counts), s.path_start);
    s.boxes.resize(boxes.size());
    s.paths.resize(paths.size());
    for (const Loose& b : boxes) {
        // The count of a layer is its next free place, so shapes of one layer stay in file order.
        s.boxes[box_counts[b.layer]++] = b.box;
        s.layers.add(b.layer);
    }
    for (const LoosePath& p : paths) {
        s.paths[path_counts[p.layer]++] = p.path;
        s.layers.add(p.layer);
    }
    s.points = std::move(points);
    cells_read_.fetch_add(1);
    return FatalError::none;
}

// Loads on first use, with the flag tested before and again under the lock. The pointer stays good
// as long as the Hierarchy, since cached cells are not dropped.
const std::vector<Placement>* Hierarchy::instances(int cell, FatalError& error) {
    CellData* d = data(cell);
    if (!d) {
        error = FatalError::file_not_loaded;
        return nullptr;
    }
    if (!d->instances_ready.load(std::memory_order_acquire)) {
        // One mutex for all cells, since every read goes through the same store.
        std::lock_guard<std::mutex> lock(mutex_);
        // Another thread may have loaded the cell while this one waited. The lock already orders
        // the two, so a relaxed load is enough.
        if (!d->instances_ready.load(std::memory_order_relaxed)) {
            d->instances_error = read_cell_instances(cell, *d);
            d->instances_ready.store(true, std::memory_order_release);
        }
    }
    error = d->instances_error;
    return error == FatalError::none ? &d->placements : nullptr;
}

// Follows the same protocol as instances() with a flag of its own, so a cell without placements
// has only its shapes read.
const CellShapes* Hierarchy::shapes(int cell, FatalError& error) {
    CellData* d = data(cell);
    if (!d) {
        error = FatalError::file_not_loaded;
        return nullptr;
    }
    if (!d->shapes_ready.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!d->shapes_ready.load(std::memory_order_relaxed)) {
            d->shapes_error = read_cell_shapes(cell, *d);
            d->shapes_ready.store(true, std::memory_order_release);
        }
    }
    error = d->shapes_error;
    return error == FatalError::none ? &d->shapes : nullptr;
}

namespace {

struct Rect64 {
    std::int64_t left, bottom, right, top;
};

// Turning or mirroring can swap the corners, so they are sorted again: x from 10 to 30 mirrored
// about 0 gives -10 and -30, and the left edge is -30.
Rect64 placed_rect(const Transform& t, std::int64_t l, std::int64_t b, std::int64_t r,
                   std::int64_t top) {
    const Point64 p = t.apply(l, b);
    const Point64 q = t.apply(r, top);
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// A rectangle that just touches the window counts as inside: with wl at 100, a right edge of 100
// is kept and one of 99 is not.
bool misses(const Rect64& r, const TileWindow& w) {
    return r.right < w.wl || r.left > w.wr || r.top < w.wb || r.bottom > w.wt;
}

// Holds a value at the limit of the 32-bit range instead of letting it wrap to the other side.
std::int32_t to_int32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// Takes one cell's own shapes, without its placements, and passes over layers that were not asked
// for or that the cell does not have.
void Hierarchy::draw_shapes(Walk& walk, const CellShapes& s, const Transform& t) {
    for (int layer = 0; layer < 128; ++layer) {
        if (!walk.layers.has(layer) || !s.layers.has(layer)) continue;
        for (std::uint32_t i = s.box_start[layer]; i < s.box_start[layer + 1]; ++i) {
            const CellShapes::Box& b = s.boxes[i];
            const Point64 p = t.apply(b.left, b.bottom);
            const Point64 q = t.apply(b.right, b.top);
            const Rect64 r{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x),
                           std::max(p.y, q.y)};
            if (misses(r, walk.window)) continue;
            // The sorted rectangle serves the window test alone; the fill gets the corners as the
            // transform left them.
            fill_box(p, q, walk.frame, walk.m, walk.overlap);
        }
        for (std::uint32_t i = s.path_start[layer]; i < s.path_start[layer + 1]; ++i) {
            const CellShapes::Path& path = s.paths[i];
            Rect64 r = placed_rect(t, path.left, path.bottom, path.right, path.top);
            // The stored bounds follow the centre line, so the full width is added on each side,
            // which leaves room beyond the half width for corners: with width 20, 100 to 200
            // becomes 80 to 220. The absolute value keeps a negative width from shrinking the
            // rectangle.
            const std::int64_t widen = std::llabs(static_cast<long long>(path.width));
            r = {r.left - widen, r.bottom - widen, r.right + widen, r.top + widen};
            if (misses(r, walk.window)) continue;
            const IntPoint* chain = s.points.data() + path.first;
            walk.points.clear();
            // Width 0 means a closed polygon here, whose vertices are already its outline and can
            // stay in 64 bits.
            if (path.width == 0) {
                for (std::uint32_t k = 0; k < path.count; ++k)
                    walk.points.push_back(t.apply(chain[k].x, chain[k].y));
            } else {
                // The chain is transformed before it is widened, so the outline is worked out in
                // the coordinates of the top cell. wide_path_outline takes 32-bit points, hence
                // the clamping.
                walk.chain.clear();
                for (std::uint32_t k = 0; k < path.count; ++k) {
                    const Point64 p = t.apply(chain[k].x, chain[k].y);
                    walk.chain.push_back({to_int32(p.x), to_int32(p.y)});
                }
                const int n = wide_path_outline(walk.chain.data(), static_cast<int>(path.count),
                                                path.width, PathArithmetic::checker, walk.wide);
                for (int k = 0; k < n; ++k)
                    walk.points.push_back({walk.wide.points[k].x, walk.wide.points[k].y});
            }
            pixel_outline(walk.points.data(), static_cast<int>(walk.points.size()), walk.frame,
                          walk.outline);
            fill_outline(walk.outline, walk.m, walk.overlap);
        }
    }
}

// Goes through the placements of `cell` depth first; for each one the cells below it are drawn
// before its own shapes. The shapes of `cell` itself are left to the caller. Failure and stopping
// are passed up in the walk, so each level has to test them after a recursive call.
void Hierarchy::walk_level(Walk& walk, int cell, int depth, int parent_rank,
                           const Transform& transform) {
    FatalError error = FatalError::none;
    const std::vector<Placement>* list = instances(cell, error);
    if (!list) {
        walk.error = error;
        return;
    }
    for (const Placement& p : *list) {
        const CellEntry* child = directory_.entry(p.cell);
        if (!child) continue;
        const int rank = child->rank();
        // Level 0 takes any rank a placed cell may have; below it ranks must fall, which also
        // bounds the depth whatever the files say.
        const bool rank_ok = depth == 0 ? rank >= 1 && rank <= 14 : rank >= 1 && rank < parent_rank;
        // Below a cell of rank 5 only ranks 1 to 4 are followed, so a chain has at most 14
        // placements, and cells that hold each other cannot recurse without end.
        if (!rank_ok) continue;
        const Transform placed = transform.after(p.transform);
        const Rect64 extent =
            placed_rect(placed, child->left, child->bottom, child->right, child->top);
        // The extent from the directory drops a placement with all it holds before any of its
        // files is read. This relies on the extent covering the cells below as well.
        if (misses(extent, walk.window)) continue;
        // Cells without placements skip the descent, which saves reading their instances.
        if (child->instance_total != 0) {
            walk_level(walk, p.cell, depth + 1, rank, placed);
            if (walk.error != FatalError::none || walk.stopped) return;
        }
        const CellShapes* s = shapes(p.cell, error);
        if (!s) {
            walk.error = error;
            return;
        }
        draw_shapes(walk, *s, placed);
        // The keyboard is looked at every so many placements: a tile may hold thousands.
        if (walk.poll && (++walk.placements_seen & 255) == 0 && walk.poll()) {
            // Stopping is not an error: map_layers then returns FatalError::none with the map
            // partly drawn, so the caller has to know of the stop from its own poll.
            walk.stopped = true;
            return;
        }
    }
}

// Draws the placed cells first and the cell's own shapes last, the latter without a transform.
// After an error the map may hold part of the drawing.
FatalError Hierarchy::map_layers(int cell, const LayerSet& layers, const TileWindow& window,
                                 double wmlt, Map& m, Map* overlap, const AbortPoll& poll) {
    // Cleared before the cell is looked up, so an unknown cell leaves an empty map and not that of
    // the previous tile.
    clear_map(m);
    const CellEntry* entry = directory_.entry(cell);
    if (!entry) return FatalError::file_not_loaded;
    Walk walk{layers,
              window,
              pixel_frame(window, wmlt),
              m,
              overlap,
              poll,
              FatalError::none,
              false,
              0,
              {},
              {},
              {},
              {}};
    if (entry->instance_total != 0) {
        walk_level(walk, cell, 0, entry->rank(), Transform{});
        if (walk.error != FatalError::none || walk.stopped) return walk.error;
    }
    FatalError error = FatalError::none;
    const CellShapes* s = shapes(cell, error);
    if (!s) return error;
    draw_shapes(walk, *s, Transform{});
    return FatalError::none;
}

}  // namespace zota::drc
