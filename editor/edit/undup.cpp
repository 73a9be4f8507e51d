#include "editor/edit/undup.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <tuple>
#include <vector>

#include "db/records.h"
#include "editor/edit/delete.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/selection.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

// later[i - 1] is true when record i has a later record with an equal key: exactly the
// records the pairwise scan "for i, for j > i, mark i when j equals i" marks. Sorting the
// numbers by key, and by number within a key, leaves each group in number order; all but the
// last of a group are marked.
template <class Less, class Equal>
std::vector<bool> later_equal(int count, Less less, Equal equal) {
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 1);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (less(a, b)) return true;
        if (less(b, a)) return false;
        return a < b;
    });
    std::vector<bool> later(static_cast<std::size_t>(count), false);
    for (std::size_t k = 0; k + 1 < order.size(); ++k)
        if (equal(order[k], order[k + 1])) later[static_cast<std::size_t>(order[k] - 1)] = true;
    return later;
}

struct BoxKey {
    std::uint16_t flags;
    std::int32_t left, bottom, right, top;
    auto tie() const { return std::tie(flags, left, bottom, right, top); }
};

struct InstanceKey {
    std::uint16_t tag;
    std::int32_t x, y;
    auto tie() const { return std::tie(tag, x, y); }
};

// What the path scan compares: the flags word, the width and the x, y of every vertex of the
// chain in order (character words of a text included), with a hash to sort by first.
struct PathKeys {
    struct Key {
        std::uint64_t hash;
        std::uint16_t flags;
        std::int32_t width;
        std::uint32_t first, length;  // coordinates [first, first + length) of `words`
    };
    std::vector<Key> keys;  // keys[n - 1] for path n
    std::vector<std::int32_t> words;

    explicit PathKeys(ObjectStore& s) {
        keys.reserve(static_cast<std::size_t>(s.path_count));
        words.reserve(static_cast<std::size_t>(s.vertex_count) * 2);
        s.for_each_path([&](int n, PathRef p) {
            Key k{0, static_cast<std::uint16_t>(p.flags()), p.width(),
                  static_cast<std::uint32_t>(words.size()), 0};
            for_each_vertex(s, n, [&](int, VertexRef v) {
                words.push_back(v.x());
                words.push_back(v.y());
            });
            k.length = static_cast<std::uint32_t>(words.size()) - k.first;
            std::uint64_t h = 1469598103934665603ull;
            auto mix = [&h](std::uint32_t v) { h = (h ^ v) * 1099511628211ull; };
            mix(k.flags);
            mix(static_cast<std::uint32_t>(k.width));
            for (std::uint32_t w = 0; w < k.length; ++w)
                mix(static_cast<std::uint32_t>(words[k.first + w]));
            k.hash = h;
            keys.push_back(k);
        });
    }
    const Key& of(int n) const { return keys[static_cast<std::size_t>(n - 1)]; }
    bool less(int a, int b) const {
        const Key &x = of(a), &y = of(b);
        if (x.hash != y.hash) return x.hash < y.hash;
        if (x.flags != y.flags) return x.flags < y.flags;
        if (x.width != y.width) return x.width < y.width;
        if (x.length != y.length) return x.length < y.length;
        return std::lexicographical_compare(
            words.begin() + x.first, words.begin() + x.first + x.length, words.begin() + y.first,
            words.begin() + y.first + y.length);
    }
    bool equal(int a, int b) const {
        const Key &x = of(a), &y = of(b);
        return x.hash == y.hash && x.flags == y.flags && x.width == y.width &&
               x.length == y.length &&
               std::equal(words.begin() + x.first, words.begin() + x.first + x.length,
                          words.begin() + y.first);
    }
};

// Boxes of zero width or height, on every layer.
void remove_degenerate_boxes(Editor& e) {
    e.store.for_each_box([](int, BoxRef b) {
        if (b.left() == b.right() || b.bottom() == b.top())
            b.set_flags(b.flags() | box_flags::edges);
    });
    delete_boxes(e, false, true);
}

// A vertex at the point of the vertex before it, both with positive tags (never a text's,
// whose character vertices have negative tags), is unlinked.
void remove_repeated_vertices(Editor& e) {
    ObjectStore& s = e.store;
    s.for_each_path([&](int n, PathRef p) {
        bool any = false, have_before = false;
        std::int32_t before_tag = 0, before_x = 0, before_y = 0;
        for_each_vertex(s, n, [&](int, VertexRef v) {
            const std::int32_t tag = v.tag();
            if (have_before && tag > 0 && before_tag > 0 && v.x() == before_x &&
                v.y() == before_y) {
                v.set_tag(tag | vertex_tag::picked);
                any = true;
            }
            have_before = true;
            before_tag = tag;
            before_x = v.x();
            before_y = v.y();
        });
        if (any) p.set_flags(p.flags() | path_flags::selected);
    });
    delete_paths(e, false, true, false);
}

// Instances of cells whose rank is not below the active cell's (an instance of a cell the
// directory lacks has no rank to break the rule with and stays).
void remove_misranked_instances(Editor& e) {
    if (e.active_rank < 2) return;
    e.store.for_each_instance(0, [&](int, InstanceRef i) {
        const CellEntry* c = e.directory.entry(i.cell());
        if (c && c->rank() >= e.active_rank) i.set_tag(i.tag() | instance_tag::selected);
    });
    delete_instances(e, false);
}

// The marking loop of a pairwise scan: before each i the keyboard is looked at, and once a
// SPACE was seen no further record of this or a later scan is marked.
template <class Mark>
void mark_scan(Editor& e, int count, const std::vector<bool>& later, bool& stopped,
               Progress& progress, long examined_before, Mark mark) {
    for (int i = 1; i < count && !stopped; ++i) {
        if (space_abort(e)) {
            stopped = true;
            break;
        }
        progress.show(examined_before + i);
        if (later[static_cast<std::size_t>(i - 1)]) mark(i);
    }
}

}  // namespace

void undup(Editor& e) {
    ObjectStore& s = e.store;
    if (!active_geometry_ready(e)) return;
    say_on_dialog_line(e.dialog, "Unduping (SPACE=Abort) ...", attr::progress);
    deselect_all(e);
    start_space_abort(e);

    remove_degenerate_boxes(e);
    remove_repeated_vertices(e);
    remove_misranked_instances(e);

    bool stopped = false;
    const long boxes = s.box_count, paths = s.path_count;
    Progress progress(e, boxes + paths);

    {
        std::vector<BoxKey> keys;
        keys.reserve(static_cast<std::size_t>(boxes));
        s.for_each_box([&](int, BoxRef b) {
            keys.push_back(
                {static_cast<std::uint16_t>(b.flags()), b.left(), b.bottom(), b.right(), b.top()});
        });
        auto key = [&keys](int n) -> const BoxKey& {
            return keys[static_cast<std::size_t>(n - 1)];
        };
        const std::vector<bool> later = later_equal(
            s.box_count, [&](int a, int b) { return key(a).tie() < key(b).tie(); },
            [&](int a, int b) { return key(a).tie() == key(b).tie(); });
        mark_scan(e, s.box_count, later, stopped, progress, 0, [&](int i) {
            // Box i was just read: its page is held, so the write cannot fail.
            static_cast<void>(
                s.put_box(s.get_box(box_field::flags, i) | box_flags::edges, box_field::flags, i));
        });
    }
    delete_boxes(e, false, true);

    if (!stopped) {
        const PathKeys keys(s);
        const std::vector<bool> later = later_equal(
            s.path_count, [&](int a, int b) { return keys.less(a, b); },
            [&](int a, int b) { return keys.equal(a, b); });
        mark_scan(e, s.path_count, later, stopped, progress, boxes, [&](int i) {
            static_cast<void>(s.put_path(s.get_path(path_field::flags, i) | path_flags::selected,
                                         path_field::flags, i));
        });
    }
    delete_paths(e, false, true, true);
    s.clean_up(true);

    if (!stopped && e.active_rank >= 2) {
        std::vector<InstanceKey> keys;
        keys.reserve(static_cast<std::size_t>(s.instance_count[0]));
        s.for_each_instance(0, [&](int, InstanceRef i) {
            keys.push_back({static_cast<std::uint16_t>(i.tag()), i.x(), i.y()});
        });
        auto key = [&keys](int n) -> const InstanceKey& {
            return keys[static_cast<std::size_t>(n - 1)];
        };
        const std::vector<bool> later = later_equal(
            s.instance_count[0], [&](int a, int b) { return key(a).tie() < key(b).tie(); },
            [&](int a, int b) { return key(a).tie() == key(b).tie(); });
        Progress none(e, 0);
        mark_scan(e, s.instance_count[0], later, stopped, none, 0, [&](int i) {
            static_cast<void>(
                s.put_instance(s.get_instance(0, instance_field::tag, i) | instance_tag::selected,
                               0, instance_field::tag, i));
        });
        delete_instances(e, false);
    }
}

int undup_command(Editor& e) {
    undup(e);
    return 0;
}

}  // namespace zota::editor
