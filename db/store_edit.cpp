// Whole-store operations: normalising, selection marks and compaction. Records are moved as
// whole byte records (work fields of the extractor's layout included) through reach(), so
// page boundaries and page availability are handled in one place.
#include <cstring>
#include <vector>

#include "db/messages.h"
#include "db/store.h"

namespace zota {

bool ObjectStore::normalise_box(int n) {
    BoxRef b = box_ref(n);
    if (!b) return false;
    std::uint32_t flags = static_cast<std::uint16_t>(b.flags());
    auto swap_bits = [&flags](std::uint32_t one, std::uint32_t other) {
        std::uint32_t had_one = flags & one, had_other = flags & other;
        flags &= ~(one | other);
        if (had_one) flags |= other;
        if (had_other) flags |= one;
    };
    if (b.left() > b.right()) {
        std::int32_t left = b.left();
        b.set_left(b.right());
        b.set_right(left);
        swap_bits(box_flags::edge_left, box_flags::edge_right);
    }
    if (b.bottom() > b.top()) {
        std::int32_t bottom = b.bottom();
        b.set_bottom(b.top());
        b.set_top(bottom);
        swap_bits(box_flags::edge_bottom, box_flags::edge_top);
    }
    b.set_flags(static_cast<std::int32_t>(flags));
    return true;
}

SelectedCounts ObjectStore::count_selected() {
    SelectedCounts c;
    for_each_box([&c](int, BoxRef b) { c.boxes += (b.flags() & box_flags::edges) != 0; });
    for_each_path([&c](int, PathRef p) { c.paths += (p.flags() & path_flags::selected) != 0; });
    for_each_vertex_record(
        [&c](int, VertexRef v) { c.vertices += (v.tag() & vertex_tag::picked) != 0; });
    for_each_instance(
        0, [&c](int, InstanceRef i) { c.instances += (i.tag() & instance_tag::selected) != 0; });
    return c;
}

void ObjectStore::clear_marks() {
    for_each_box([](int, BoxRef b) { b.set_flags(b.flags() & box_flags::kept_on_save); });
    for_each_path([](int, PathRef p) { p.set_flags(p.flags() & ~path_flags::cleared_on_save); });
    for_each_vertex_record([](int, VertexRef v) { v.set_tag(v.tag() & ~vertex_tag::picked); });
    for_each_instance(0, [](int, InstanceRef i) { i.set_tag(i.tag() & ~instance_tag::selected); });
}

void ObjectStore::move_records_down(PageTable& table, int first, int last, int by) {
    for (int n = first; n <= last; ++n) {
        const std::uint8_t* from = reach(table, n);
        std::uint8_t* to = reach(table, n - by);
        // Both pages existed before (records up to the count had pages), so a failure here
        // means memory ran out mid-move; stop rather than copy from nowhere.
        if (!from || !to) return;
        std::memcpy(to, from, table.record_size);
    }
}

bool ObjectStore::remove_box(int n) {
    if (n < 1 || n > box_count) return false;
    move_records_down(boxes_, n + 1, box_count, 1);
    --box_count;
    return true;
}

bool ObjectStore::remove_path(int n) {
    if (n < 1 || n > path_count) return false;
    move_records_down(paths_, n + 1, path_count, 1);
    --path_count;
    for_each_vertex_record([n](int, VertexRef v) {
        if (v.owner() > n) v.set_tag(v.tag() - 1);
    });
    return true;
}

bool ObjectStore::remove_vertex_run(int last, int length) {
    if (length < 1 || last < length || last > vertex_count) return false;
    move_records_down(vertices_, last + 1, vertex_count, length);
    vertex_count -= length;
    for_each_vertex_record([last, length](int, VertexRef v) {
        if (v.next() > last) v.set_next(v.next() - length);
    });
    for_each_path([last, length](int, PathRef p) {
        if (p.first_vertex() > last) p.set_first_vertex(p.first_vertex() - length);
    });
    return true;
}

int ObjectStore::remove_paths(const std::vector<bool>& remove) {
    const int old_paths = path_count;
    auto removed = [&remove](int n) {
        return static_cast<std::size_t>(n) < remove.size() && remove[static_cast<std::size_t>(n)];
    };
    // removed_below[o]: removed paths numbered below o, for o in 1..old_paths + 1.
    std::vector<int> removed_below(static_cast<std::size_t>(old_paths) + 2, 0);
    for (int n = 1; n <= old_paths; ++n)
        removed_below[static_cast<std::size_t>(n) + 1] =
            removed_below[static_cast<std::size_t>(n)] + (removed(n) ? 1 : 0);
    const int total = removed_below[static_cast<std::size_t>(old_paths) + 1];
    if (total == 0) return 0;
    compact(paths_, path_count, [&](int n, std::uint8_t*) { return removed(n); });
    for_each_vertex_record([&](int, VertexRef v) {
        const int owner = v.owner();
        if (owner == 0) return;
        const int drop = owner > old_paths ? total : removed_below[static_cast<std::size_t>(owner)];
        if (drop != 0) v.set_tag(v.tag() - drop);
    });
    return total;
}

// One pass with the result of: doom every path with fewer than two vertices, mark every
// vertex, unmark those reachable from a path, remove the doomed paths from the highest down
// (each removal lowering the owners above it), then remove the still marked runs of
// vertices from the highest down (each removal lowering the links above it). Removing one
// by one would cost a move of every later record per removal; here each record moves once.
// Only paths that survive count for reachability, so a doomed path's lone vertex goes with
// it instead of staying behind owned by whichever path takes its number.
void ObjectStore::clean_up(bool progress) {
    const long total = static_cast<long>(path_count) * 2 + static_cast<long>(vertex_count) * 2;
    long done = 0;
    auto report = [&](long step) {
        done += step;
        if (progress) show_percentage(done, total);
    };

    // Doom, and mark every vertex.
    for_each_path([this](int n, PathRef p) {
        int found = 0;
        for (VertexWalk walk(*this, n); found < 2 && walk.next();)
            ++found;
        if (found < 2) p.set_flags(p.flags() | path_flags::doomed);
    });
    for_each_vertex_record([](int, VertexRef v) { v.set_tag(v.tag() | vertex_tag::picked); });
    report(path_count);

    // Unmark what the surviving chains reach. A walk stops at a vertex already unmarked:
    // what follows it was reached before, so the whole pass stays linear even when corrupt
    // chains share or loop.
    for (int n = 1; n <= path_count; ++n) {
        if (get_path(path_field::flags, n) & path_flags::doomed) continue;
        for (VertexWalk walk(*this, n); walk.next();) {
            VertexRef v = walk.vertex();
            if (!(v.tag() & vertex_tag::picked)) break;
            v.set_tag(v.tag() & ~vertex_tag::picked);
        }
    }
    report(vertex_count);

    // New path numbers: owners drop by the number of removed paths below them.
    const int old_paths = path_count;
    std::vector<int> removed_paths_below(static_cast<std::size_t>(old_paths) + 2, 0);
    int kept_paths = 0;
    for (int n = 1; n <= old_paths; ++n) {
        removed_paths_below[static_cast<std::size_t>(n)] = n - 1 - kept_paths;
        if (!(get_path(path_field::flags, n) & path_flags::doomed)) ++kept_paths;
    }
    const int removed_paths = old_paths - kept_paths;
    auto new_owner = [&](int owner) {
        if (owner <= 0) return owner;
        if (owner > old_paths) return owner - removed_paths;
        // Paths strictly below `owner` that were removed.
        return owner - removed_paths_below[static_cast<std::size_t>(owner)];
    };

    // New vertex numbers: a kept vertex drops by the removed vertices below it; a link into
    // a removed run drops by the removed vertices below that run; links past the count by
    // all removed.
    const int old_vertices = vertex_count;
    std::vector<int> vertex_map(static_cast<std::size_t>(old_vertices) + 1, 0);
    int removed_before = 0, removed_before_run = 0;
    bool in_run = false;
    for (int n = 1; n <= old_vertices; ++n) {
        bool marked = (get_vertex(vertex_field::tag, n) & vertex_tag::picked) != 0;
        if (marked && !in_run) removed_before_run = removed_before;
        in_run = marked;
        vertex_map[static_cast<std::size_t>(n)] =
            n - (marked ? removed_before_run : removed_before);
        if (marked) ++removed_before;
    }
    const int removed_vertices = removed_before;
    auto new_link = [&](int link) {
        if (link <= 0) return link;
        if (link > old_vertices) return link - removed_vertices;
        return vertex_map[static_cast<std::size_t>(link)];
    };

    int to = 0;
    for (int n = 1; n <= old_paths; ++n) {
        PathRef p = path_ref(n);
        if (!p || (p.flags() & path_flags::doomed)) continue;
        ++to;
        if (to != n) {
            PathRef dest = path_ref(to);
            if (!dest) break;
            std::memcpy(dest.bytes(), p.bytes(), paths_.record_size);
            p = dest;
        }
        p.set_first_vertex(new_link(p.first_vertex()));
    }
    path_count = kept_paths;
    report(old_paths);

    to = 0;
    for (int n = 1; n <= old_vertices; ++n) {
        VertexRef v = vertex_ref(n);
        if (!v || (v.tag() & vertex_tag::picked)) continue;
        ++to;
        if (to != n) {
            VertexRef dest = vertex_ref(to);
            if (!dest) break;
            std::memcpy(dest.bytes(), v.bytes(), vertices_.record_size);
            v = dest;
        }
        std::int32_t tag = static_cast<std::uint16_t>(v.tag());
        v.set_tag((tag & ~vertex_tag::owner_mask) |
                  (new_owner(tag & vertex_tag::owner_mask) & vertex_tag::owner_mask));
        v.set_next(new_link(v.next()));
    }
    vertex_count = old_vertices - removed_vertices;
    report(old_vertices);
}

bool ObjectStore::chains_sound() {
    // Every link in 1..vertex_count and no vertex linked to twice (from a path or a vertex):
    // then no walk from a path's first vertex can leave the vertices, loop or meet another
    // chain, so there is nothing to cut. Two passes in record order, no walking.
    std::vector<std::uint8_t> linked(static_cast<std::size_t>(vertex_count) + 1, 0);
    bool sound = true;
    auto link = [&](std::int32_t v) {
        if (v == 0) return;
        if (v > vertex_count || linked[static_cast<std::size_t>(v)]++) sound = false;
    };
    if (for_each_path([&](int, PathRef p) { link(p.first_vertex()); }) != path_count) return false;
    if (for_each_vertex_record([&](int, VertexRef v) { link(v.next()); }) != vertex_count)
        return false;
    return sound;
}

int ObjectStore::repair_chains() {
    if (chains_sound()) return 0;
    std::vector<bool> taken(static_cast<std::size_t>(vertex_count) + 1, false);
    int cut = 0;
    for (int n = 1; n <= path_count; ++n) {
        PathRef p = path_ref(n);
        if (!p) break;
        VertexRef previous;
        int v = p.first_vertex();
        while (v != 0) {
            VertexRef here = v <= vertex_count ? vertex_ref(v) : VertexRef();
            if (!here || taken[static_cast<std::size_t>(v)]) {
                if (previous)
                    previous.set_next(0);
                else
                    p.set_first_vertex(0);
                ++cut;
                break;
            }
            taken[static_cast<std::size_t>(v)] = true;
            previous = here;
            v = here.next();
        }
    }
    return cut;
}

}  // namespace zota
