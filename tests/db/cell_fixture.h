/*
 * Builders append records to an ObjectStore, and the dumps read them back field by field as one
 * line of text. Each builder raises the count of its kind first and takes the new count as the
 * record number, so numbers start at 1 and 0 is free to end a vertex chain. Vertices of all paths
 * share one run of numbers, and add_text grows its chain from a one-point path made by add_path. A
 * refused write shows as a test failure, but the number is still returned.
 */
#pragma once
// Small builders of store contents for the db tests, and a text form of the records so that
// expectations read as strings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "db/store.h"

namespace zota::test {

using Points = std::vector<std::pair<int, int>>;

inline int add_box(ObjectStore& s, int flags, int l, int b, int r, int t) {
    int n = ++s.box_count;
    EXPECT_TRUE(s.put_box_record({static_cast<std::uint16_t>(flags), l, b, r, t}, n));
    return n;
}

// Appends a path with its chain after the current vertices; returns its number.
inline int add_path(ObjectStore& s, int flags, int width, const Points& points) {
    int p = ++s.path_count;
    EXPECT_TRUE(s.put_path(flags, path_field::flags, p));
    EXPECT_TRUE(s.put_path(width, path_field::width, p));
    // The count is not raised yet, so the first point will become vertex_count + 1: with 4
    // vertices stored the chain starts at 5. A path without points gets 0.
    EXPECT_TRUE(s.put_path(points.empty() ? 0 : s.vertex_count + 1, path_field::first_vertex, p));
    for (std::size_t k = 0; k < points.size(); ++k) {
        int v = ++s.vertex_count;
        EXPECT_TRUE(s.put_vertex(p, vertex_field::tag, v));
        EXPECT_TRUE(s.put_vertex(points[k].first, vertex_field::x, v));
        EXPECT_TRUE(s.put_vertex(points[k].second, vertex_field::y, v));
        // The link names the vertex that the next pass writes: three points from 5 on give 5 to 6,
        // 6 to 7 and 7 to 0.
        EXPECT_TRUE(s.put_vertex(k + 1 < points.size() ? v + 1 : 0, vertex_field::next, v));
    }
    return p;
}

// A text: its reference point, then its characters eight to a vertex.
inline int add_text(ObjectStore& s, int layer, int size, int orientation, int x, int y,
                    const std::string& text) {
    int p = add_path(s, layer | path_flags::text | (orientation << path_flags::orientation_shift),
                     size, {{x, y}});
    // add_path has just stored the reference point as the last vertex, so the characters chain on
    // from it.
    int previous = s.vertex_count;
    for (int k = 0; k < text_vertices_for(text.size()); ++k) {
        int v = ++s.vertex_count;
        std::int32_t cx, cy;
        pack_text_chars(text, k, cx, cy);
        EXPECT_TRUE(s.put_vertex_record(
            {static_cast<std::uint16_t>(p | vertex_tag::text_data), cx, cy, 0}, v));
        // The new record carries 0 as its link, so the chain is terminated again after each pass.
        EXPECT_TRUE(s.put_vertex(v, vertex_field::next, previous));
        previous = v;
    }
    return p;
}

inline int add_instance(ObjectStore& s, int list, int tag, int x, int y) {
    int n = ++s.instance_count[static_cast<std::size_t>(list)];
    EXPECT_TRUE(s.put_instance_record({static_cast<std::uint16_t>(tag), x, y}, list, n));
    return n;
}

inline std::string dump_geometry(ObjectStore& s) {
    std::string out;
    char item[96];
    for (int n = 1; n <= s.box_count; ++n) {
        // The mask keeps a flag word with its top bit set to four hex digits, even if it comes
        // back sign-extended.
        std::snprintf(item, sizeof item, "B%d:%x,%d,%d,%d,%d ", n, s.get_box(0, n) & 0xffff,
                      s.get_box(1, n), s.get_box(2, n), s.get_box(3, n), s.get_box(4, n));
        out += item;
    }
    for (int n = 1; n <= s.path_count; ++n) {
        std::snprintf(item, sizeof item, "P%d:%x,%d,%d ", n, s.get_path(0, n) & 0xffff,
                      s.get_path(1, n), s.get_path(2, n));
        out += item;
    }
    for (int n = 1; n <= s.vertex_count; ++n) {
        std::snprintf(item, sizeof item, "V%d:%x,%d,%d,%d ", n, s.get_vertex(0, n) & 0xffff,
                      s.get_vertex(1, n), s.get_vertex(2, n), s.get_vertex(3, n));
        out += item;
    }
    return out;
}

inline std::string dump_instances(ObjectStore& s, int list) {
    std::string out;
    char item[64];
    for (int n = 1; n <= s.instance_count[static_cast<std::size_t>(list)]; ++n) {
        std::snprintf(item, sizeof item, "I%d:%x,%d,%d ", n, s.get_instance(list, 0, n) & 0xffff,
                      s.get_instance(list, 1, n), s.get_instance(list, 2, n));
        out += item;
    }
    return out;
}

}  // namespace zota::test
