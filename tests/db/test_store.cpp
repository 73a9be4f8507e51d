/*
 * Exercises the record store through its public calls, holding its numbering, links, limits and
 * paging to exact results. Most tests build a fresh store, fill it with single-field puts or the
 * add_ helpers, run one operation, and compare either single fields or a text dump of the whole
 * store. Where a bulk operation has a slower equivalent, two stores receive the same input, one
 * takes each route, and their dumps must match. Tests that expect a message, or expect none,
 * install a recording sink first, and the sink must outlive the store calls it listens to. The
 * heap tests must give the store a survey and choose a memory mode before any page is touched,
 * since those two fix how many pages fit.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "db/messages.h"
#include "db/store.h"
#include "tests/db/cell_fixture.h"

using namespace zota;

namespace {

using namespace zota::test;

// The text lists each path as P number:flags,width,first vertex and each vertex as V
// number:tag,x,y,next, so a changed owner, link or order shows up in one string comparison.
std::string dump(ObjectStore& s) {
    return dump_geometry(s);
}

// Record numbers start at 1 and the capacity is itself a valid number, so each kind is probed on
// both sides of both ends: 0 and -1 below, capacity and capacity + 1 above.
TEST(ObjectStore, CapacitiesEndAtTheLastValidNumber) {
    struct Case {
        const char* name;
        StoreLayout layout;
        PageKind kind;
        int capacity;
    };
    const Case cases[] = {
        {"editor boxes", StoreLayout::editor, PageKind::box, 32760},
        {"editor paths", StoreLayout::editor, PageKind::path, 16368},
        {"editor vertices", StoreLayout::editor, PageKind::vertex, 65472},
        {"editor instances", StoreLayout::editor, PageKind::instance, 16380},
        {"extractor boxes", StoreLayout::extractor, PageKind::box, 32736},
        {"extractor paths", StoreLayout::extractor, PageKind::path, 17550},
        {"extractor vertices", StoreLayout::extractor, PageKind::vertex, 65472},
        {"extractor instances", StoreLayout::extractor, PageKind::instance, 16380},
    };
    for (const Case& c : cases) {
        // Each case gets its own store because the layout is fixed at construction.
        ObjectStore s(c.layout);
        EXPECT_EQ(s.capacity(c.kind), c.capacity) << c.name;
        // Puts take the value first, then the field, then the record number; instances have a list
        // number between value and field. The negative value also shows that these fields keep
        // their sign.
        auto put = [&](int n) {
            switch (c.kind) {
                case PageKind::box:
                    return s.put_box(-7, box_field::top, n);
                case PageKind::path:
                    return s.put_path(-7, path_field::width, n);
                case PageKind::vertex:
                    return s.put_vertex(-7, vertex_field::y, n);
                default:
                    return s.put_instance(-7, 0, instance_field::y, n);
            }
        };
        // The field for each kind must match the one in put above, otherwise the read-back would
        // look at bytes that were not written.
        auto get = [&](int n) {
            switch (c.kind) {
                case PageKind::box:
                    return s.get_box(box_field::top, n);
                case PageKind::path:
                    return s.get_path(path_field::width, n);
                case PageKind::vertex:
                    return s.get_vertex(vertex_field::y, n);
                default:
                    return s.get_instance(0, instance_field::y, n);
            }
        };
        EXPECT_TRUE(put(c.capacity)) << c.name;
        EXPECT_EQ(get(c.capacity), -7) << c.name;
        // One past the end must be refused by the put and read as 0. A read gives no other sign of
        // failure, so 0 can mean either a stored zero or a bad number.
        EXPECT_FALSE(put(c.capacity + 1)) << c.name;
        EXPECT_EQ(get(c.capacity + 1), 0) << c.name;
        EXPECT_FALSE(put(0)) << c.name;
        EXPECT_EQ(get(0), 0) << c.name;
        EXPECT_FALSE(put(-1)) << c.name;
    }
}

TEST(ObjectStore, EveryRecordNumberHasItsOwnBytes) {
    // Fills every kind to capacity with its own number and reads all back: a wrong page or
    // slot for any number (the multiply that replaces the division) shows as a mismatch.
    for (StoreLayout layout : {StoreLayout::editor, StoreLayout::extractor}) {
        ObjectStore s(layout);
        // All four kinds are filled before anything is read, so a write that strays into a page of
        // another kind is caught as well.
        for (int n = 1; n <= s.box_capacity(); ++n)
            ASSERT_TRUE(s.put_box(n, box_field::right, n));
        for (int n = 1; n <= s.path_capacity(); ++n)
            ASSERT_TRUE(s.put_path(n, path_field::width, n));
        for (int n = 1; n <= s.vertex_capacity(); ++n)
            ASSERT_TRUE(s.put_vertex(n, vertex_field::x, n));
        for (int n = 1; n <= s.instance_capacity(); ++n)
            ASSERT_TRUE(s.put_instance(n, 0, instance_field::x, n));
        // Mismatches are added up and checked once, so a broken page calculation gives one failure
        // with a count instead of one for each of many thousands of records.
        int wrong = 0;
        for (int n = 1; n <= s.box_capacity(); ++n)
            wrong += s.get_box(box_field::right, n) != n;
        for (int n = 1; n <= s.path_capacity(); ++n)
            wrong += s.get_path(path_field::width, n) != n;
        for (int n = 1; n <= s.vertex_capacity(); ++n)
            wrong += s.get_vertex(vertex_field::x, n) != n;
        for (int n = 1; n <= s.instance_capacity(); ++n)
            wrong += s.get_instance(0, instance_field::x, n) != n;
        EXPECT_EQ(wrong, 0);
        // Page numbers start at 0, hence the - 1. In the extractor layout 341 boxes fit a page, so
        // 32736 boxes fill 96 pages and the highest is page 95.
        EXPECT_EQ(s.high_page(PageKind::box),
                  s.box_capacity() / s.records_per_page(PageKind::box) - 1);
    }
}

// Fields of 16 bits come back as int in two ways. Flags and tags are read as signed, so a set top
// bit makes them negative, while links are read as unsigned because vertex numbers go up to 65472,
// past the signed range.
TEST(ObjectStore, FlagWordsSignExtendAndLinksZeroExtend) {
    ObjectStore s;
    EXPECT_TRUE(s.put_path(0x18001, path_field::flags, 1));  // only the low 16 bits are kept
    // 0x18001 loses its bit 16 and leaves 0x8001, which is 32769 - 65536 = -32767 when read as
    // signed.
    EXPECT_EQ(s.get_path(path_field::flags, 1), -32767);
    EXPECT_TRUE(s.put_path(-1, path_field::first_vertex, 1));
    // The same 16 set bits that would read as -1 in a flag word give 65535 in a link.
    EXPECT_EQ(s.get_path(path_field::first_vertex, 1), 65535);
    EXPECT_TRUE(s.put_vertex(0xfffe, vertex_field::next, 1));
    EXPECT_EQ(s.get_vertex(vertex_field::next, 1), 65534);
    EXPECT_TRUE(s.put_vertex(0xc001, vertex_field::tag, 1));
    EXPECT_EQ(s.get_vertex(vertex_field::tag, 1), static_cast<std::int16_t>(0xc001));
    EXPECT_TRUE(s.put_instance(0x8000 | 5, 3, instance_field::tag, 1));
    EXPECT_EQ(s.get_instance(3, instance_field::tag, 1), -32768 + 5);
    // The lowest 32-bit value survives unchanged, so coordinates are stored at full width and not
    // cut to 16 bits.
    EXPECT_TRUE(s.put_box(INT32_MIN, box_field::left, 1));
    EXPECT_EQ(s.get_box(box_field::left, 1), INT32_MIN);
    // Unknown selectors and lists fail without storing anything.
    EXPECT_FALSE(s.put_box(1, 5, 1));
    EXPECT_EQ(s.get_box(6, 1), 0);
    EXPECT_FALSE(s.put_path(1, 3, 1));
    EXPECT_FALSE(s.put_vertex(1, 4, 1));
    // Here 16 is the list and 0 the field, and in the next call 0 is the list and 3 the field, so
    // the two range checks are tested apart.
    EXPECT_FALSE(s.put_instance(1, 16, 0, 1));
    EXPECT_FALSE(s.put_instance(1, 0, 3, 1));
    EXPECT_EQ(s.get_instance(-1, 0, 1), 0);
}

// Works on both sides of a page boundary, so that a wrong record size would make the work fields
// of one box overlap the next box or run off the page.
TEST(ObjectStore, ExtractorRecordsCarryNodeAndAreaBesideTheFileFields) {
    ObjectStore s(StoreLayout::extractor);
    ASSERT_TRUE(s.put_box_record({0x0103, 1, 2, 3, 4}, 341));  // last box of the first page
    ASSERT_TRUE(s.put_box(-5, box_field::node, 341));
    ASSERT_TRUE(s.put_box_area(2.5f, 341));
    ASSERT_TRUE(s.put_box_record({0x0001, 9, 9, 9, 9}, 342));  // first of the second page
    // Box 342 was written after these values, so finding them intact shows that its record did not
    // reach back into box 341.
    EXPECT_EQ(s.get_box(box_field::node, 341), -5);
    // 2.5 and -1.25 have exact binary forms, so the areas can be compared for equality without a
    // tolerance.
    EXPECT_EQ(s.get_box_area(341), 2.5f);
    EXPECT_EQ(s.get_box(box_field::top, 341), 4);
    // Box 342 was never given a node, so it must read 0 and not pick up the -5 of its neighbour.
    EXPECT_EQ(s.get_box(box_field::node, 342), 0);
    ASSERT_TRUE(s.put_path(77, path_field::node, 585));
    ASSERT_TRUE(s.put_path_area(-1.25f, 585));
    EXPECT_EQ(s.get_path(path_field::node, 585), 77);
    EXPECT_EQ(s.get_path_area(585), -1.25f);
    EXPECT_EQ(s.instance_list_count(), 1);
    // With a single list, list 0 is the only valid one and list 1 is refused.
    EXPECT_FALSE(s.put_instance(1, 1, 0, 1));
    // The editor's layout has no work fields.
    ObjectStore e;
    EXPECT_FALSE(e.put_box_area(1.0f, 1));
    EXPECT_EQ(e.get_path(path_field::node, 1), 0);
}

// A room check asks whether one more record can be added. It passes at capacity - 1, where the
// last number is still free, and at capacity it fails, sets limit_hit and shows one error message.
TEST(ObjectStore, RoomChecksRefuseAtCapacityWithTheirMessages) {
    RecordingSink sink;
    ScopedMessageSink installed(&sink);
    ObjectStore s;
    // Each case points at a counter inside the one store and at the member function that checks
    // it, so the loop can set the count directly without adding thousands of records.
    struct Case {
        int* count;
        int capacity;
        bool (ObjectStore::*check)();
        const char* message;
    };
    const Case cases[] = {
        {&s.box_count, 32760, &ObjectStore::check_box_room, "Box Limit!"},
        {&s.path_count, 16368, &ObjectStore::check_path_room, "Path Limit!"},
        {&s.vertex_count, 65472, &ObjectStore::check_vertex_room, "Vertex Limit!"},
    };
    for (const Case& c : cases) {
        // Both the sink and limit_hit carry over from the case before and must be cleared, or the
        // checks below would see the earlier refusal.
        sink.clear();
        s.limit_hit = false;
        *c.count = c.capacity - 1;
        EXPECT_TRUE((s.*c.check)()) << c.message;
        EXPECT_FALSE(s.limit_hit);
        *c.count = c.capacity;
        EXPECT_FALSE((s.*c.check)()) << c.message;
        EXPECT_TRUE(s.limit_hit);
        EXPECT_EQ(sink.texts(), c.message);
        EXPECT_EQ(sink.messages[0].style, MessageStyle::error);
    }
    sink.clear();
    // Instances are counted per list, and the check looks at list 0. Its message speaks of cells,
    // not instances.
    s.instance_count[0] = 16379;
    EXPECT_TRUE(s.check_instance_room());
    s.instance_count[0] = 16380;
    EXPECT_FALSE(s.check_instance_room());
    EXPECT_EQ(sink.texts(), "Cell Limit!");
}

// A room check also obtains the page that the next record will need. When that fails, the sink
// gets the memory message alone, without the "Box Limit!" text, though limit_hit is set just as it
// is at capacity.
TEST(ObjectStore, RoomCheckFailsQuietlyWhenThePageCannotBeHad) {
    RecordingSink sink;
    ScopedMessageSink installed(&sink);
    ObjectStore s;
    s.page_allowance = 1;
    // The next box is the last one on the first page, which the allowance of one page still
    // covers.
    s.box_count = boxes_per_page - 1;
    EXPECT_TRUE(s.check_box_room());
    s.box_count = boxes_per_page;  // the next box needs a second page
    EXPECT_FALSE(s.check_box_room());
    EXPECT_TRUE(s.limit_hit);
    EXPECT_EQ(sink.texts(), "Out of DOS Memory!");
    EXPECT_TRUE(s.ran_out_of_memory);
    // What the store held stays.
    EXPECT_TRUE(s.put_box(5, box_field::left, 1));
    EXPECT_EQ(s.get_box(box_field::left, 1), 5);
}

// A box is given by two corners in either order. Normalising makes left <= right and bottom <=
// top, and each axis is handled on its own. An edge bit has to move with the coordinate it marks,
// or the selection would jump to the opposite side.
TEST(ObjectStore, NormaliseSwapsCornersWithTheirEdgeBits) {
    struct Case {
        Box in;
        Box out;
    };
    using bf = std::uint16_t;
    // Boxes are written as flags, left, bottom, right, top. In the third case only 8 and -8 trade
    // places, so edge_top becomes edge_bottom while edge_right stays. In the last both axes swap,
    // but with all edges set the flags come out the same.
    const Case cases[] = {
        {{1, 0, 0, 10, 10}, {1, 0, 0, 10, 10}},
        // Second corner lower left of the first, left edge selected: it becomes the right.
        {{bf(1 | box_flags::edge_left), 10, 10, 0, 0},
         {bf(1 | box_flags::edge_right), 0, 0, 10, 10}},
        {{bf(2 | box_flags::edge_top | box_flags::edge_right), 0, 8, 4, -8},
         {bf(2 | box_flags::edge_bottom | box_flags::edge_right), 0, -8, 4, 8}},
        {{bf(3 | box_flags::edges | box_flags::outside_view), 5, 5, -5, -5},
         {bf(3 | box_flags::edges | box_flags::outside_view), -5, -5, 5, 5}},
    };
    for (const Case& c : cases) {
        ObjectStore s;
        s.box_count = 1;
        EXPECT_TRUE(s.put_box_record(c.in, 1));
        EXPECT_TRUE(s.normalise_box(1));
        Box b = s.box_record(1);
        EXPECT_EQ(b.flags, c.out.flags) << c.in.flags;
        EXPECT_EQ(b.left, c.out.left);
        EXPECT_EQ(b.bottom, c.out.bottom);
        EXPECT_EQ(b.right, c.out.right);
        EXPECT_EQ(b.top, c.out.top);
    }
}

// Each vertex tag holds the number of its owning path, so closing the gap left by a path means
// lowering each owner above it by one. The vertices of the removed path are left in place.
TEST(ObjectStore, RemovingAPathRenumbersLaterOwners) {
    ObjectStore s;
    // Path p gets flags p and vertices 2p - 1 and 2p, so the flags tell which original path sits
    // at a number after the move.
    for (int p = 1; p <= 5; ++p)
        add_path(s, p, 0, {{p, 0}, {p, 1}});
    // Vertex 9 belongs to path 5. Its extra bit must survive when the owner in the same word goes
    // from 5 to 4.
    EXPECT_TRUE(s.put_vertex(s.get_vertex(0, 9) | vertex_tag::picked, vertex_field::tag, 9));
    ASSERT_TRUE(s.remove_path(3));
    EXPECT_EQ(s.path_count, 4);
    EXPECT_EQ(s.get_path(path_field::flags, 3), 4);       // old path 4 moved down
    const int owners[] = {1, 1, 2, 2, 3, 3, 3, 3, 4, 4};  // old 3 kept (for clean-up), 4->3, 5->4
    for (int v = 1; v <= 10; ++v)
        EXPECT_EQ(s.get_vertex(0, v) & vertex_tag::owner_mask, owners[v - 1]) << v;
    EXPECT_TRUE(s.get_vertex(0, 9) & vertex_tag::picked);
    // Only four paths are left, so 5 is now past the end; 0 is below the first number.
    EXPECT_FALSE(s.remove_path(5));
    EXPECT_FALSE(s.remove_path(0));
}

// A run is named by its last vertex and its length, so (5, 3) means vertices 3 to 5. Later
// vertices move down by 3, and the links and path starts that point above the run must drop by the
// same amount: path 3 starts at 3 instead of 6, and its first link goes from 7 to 4.
TEST(ObjectStore, RemovingAVertexRunLowersLinksAboveIt) {
    ObjectStore s;
    add_path(s, 1, 0, {{0, 0}, {1, 1}});
    add_path(s, 1, 0, {{2, 2}, {3, 3}, {4, 4}});
    add_path(s, 1, 0, {{5, 5}, {6, 6}});
    // Take path 2's chain out of the way, then remove its three vertices.
    EXPECT_TRUE(s.put_path(0, path_field::first_vertex, 2));
    ASSERT_TRUE(s.remove_vertex_run(5, 3));
    EXPECT_EQ(dump(s), "P1:1,0,1 P2:1,0,0 P3:1,0,3 V1:1,0,0,2 V2:1,1,1,0 V3:3,5,5,4 V4:3,6,6,0 ");
    EXPECT_FALSE(s.remove_vertex_run(5, 1));  // past the count
    EXPECT_FALSE(s.remove_vertex_run(2, 3));  // longer than the vertices up to `last`
    EXPECT_FALSE(s.remove_vertex_run(2, 0));
    ASSERT_TRUE(s.remove_box(0) == false);
    add_box(s, 1, 0, 0, 1, 1);
    add_box(s, 2, 0, 0, 2, 2);
    ASSERT_TRUE(s.remove_box(1));
    EXPECT_EQ(s.box_count, 1);
    // The second box, with flags 2, has moved down to number 1.
    EXPECT_EQ(s.get_box(box_field::flags, 1), 2);
}

// The slow route removes from the highest number down, since each removal renumbers only what lies
// above and the numbers still to be tested keep their meaning. The bulk calls must hand their
// predicate the original numbers for the results to agree.
TEST(ObjectStore, BulkRemovalsGiveTheResultOfRemovingOneByOneFromTheTop) {
    // The fixed seed makes each run draw the same rounds, so a failing round number can be
    // reproduced.
    std::mt19937 random(3);
    for (int round = 0; round < 40; ++round) {
        // Records across page boundaries, every k-th one (or none, or all) removed.
        const int boxes = 1 + static_cast<int>(random() % 1000);
        const int paths = 1 + static_cast<int>(random() % 1200);
        const int instances = 1 + static_cast<int>(random() % 900);
        const unsigned every = random() % 5;
        // 0 removes nothing and 1 removes everything, since n % 1 and 1 % 1 are both 0. With 3 the
        // numbers 1, 4, 7 and so on go. Testing for 0 first also avoids a division by zero.
        auto doomed = [every](int n) {
            return every == 0 ? false : n % static_cast<int>(every) == 1 % static_cast<int>(every);
        };
        ObjectStore bulk, one;
        for (ObjectStore* s : {&bulk, &one}) {
            for (int n = 1; n <= boxes; ++n)
                add_box(*s, n, n, 0, n + 1, 1);
            // The width is the path's own number, because the flags are cut to 7 bits and repeat
            // after 128 paths.
            for (int n = 1; n <= paths; ++n)
                add_path(*s, n & 0x7f, n, {{n, 0}, {n, 1}});
            EXPECT_TRUE(s->put_vertex(s->get_vertex(0, 1) | vertex_tag::picked, 0, 1));
            for (int n = 1; n <= instances; ++n)
                add_instance(*s, 0, n & 0x3ff, n, 0);
        }
        // The second argument is a lambda called on the spot, which does the one-by-one removals
        // and returns their count. The order in which the two arguments are evaluated does not
        // matter, as they work on different stores.
        EXPECT_EQ(bulk.remove_boxes_if([&](int n, BoxRef) { return doomed(n); }), [&] {
            int removed = 0;
            for (int n = boxes; n >= 1; --n)
                if (doomed(n)) removed += one.remove_box(n);
            return removed;
        }());
        EXPECT_EQ(bulk.remove_paths_if([&](int n, PathRef) { return doomed(n); }), [&] {
            int removed = 0;
            for (int n = paths; n >= 1; --n)
                if (doomed(n)) removed += one.remove_path(n);
            return removed;
        }());
        // For instances the slow route is written out here: copy each later record down by one,
        // then lower the count. The loop stops at the old count, so k + 1 never goes past the last
        // record.
        bulk.remove_instances_if(0, [&](int n, InstanceRef) { return doomed(n); });
        for (int n = instances; n >= 1; --n) {
            if (!doomed(n)) continue;
            for (int k = n; k < one.instance_count[0]; ++k)
                EXPECT_TRUE(one.put_instance_record(one.instance_record(0, k + 1), 0, k));
            --one.instance_count[0];
        }
        EXPECT_EQ(dump(bulk), dump(one)) << "round " << round;
        ASSERT_EQ(bulk.instance_count[0], one.instance_count[0]);
        for (int n = 1; n <= one.instance_count[0]; ++n)
            EXPECT_EQ(bulk.get_instance(0, instance_field::x, n),
                      one.get_instance(0, instance_field::x, n));
    }
}

// The clean-up pass as removals one by one, highest number first, for comparison.
void clean_up_one_by_one(ObjectStore& s) {
    // The steps must stay in this order. Short paths are marked first, then each vertex is marked
    // picked, and the walks of the surviving paths clear the mark on what they reach. The walks
    // need the original links, so nothing is removed until they are done.
    for (int p = 1; p <= s.path_count; ++p)
        if (s.count_vertices(p) < 2) {
            EXPECT_TRUE(s.put_path(s.get_path(0, p) | path_flags::doomed, 0, p));
        }
    for (int v = 1; v <= s.vertex_count; ++v)
        EXPECT_TRUE(s.put_vertex(s.get_vertex(0, v) | vertex_tag::picked, 0, v));
    // Doomed paths are not walked, so a single vertex held by such a path stays marked and goes
    // with the unreached ones.
    for (int p = 1; p <= s.path_count; ++p) {
        if (s.get_path(0, p) & path_flags::doomed) continue;
        for (VertexWalk w(s, p); w.next();)
            w.vertex().set_tag(w.vertex().tag() & ~vertex_tag::picked);
    }
    for (int p = s.path_count; p >= 1; --p)
        if (s.get_path(0, p) & path_flags::doomed) {
            EXPECT_TRUE(s.remove_path(p));
        }
    // Marked vertices are removed in whole runs from the top. With 3, 4 and 5 marked, last is 5,
    // length becomes 3 and v stops at 2, below the run, where the removal has not changed any
    // numbers.
    for (int v = s.vertex_count; v >= 1;) {
        if (!(s.get_vertex(0, v) & vertex_tag::picked)) {
            --v;
            continue;
        }
        int last = v, length = 0;
        while (v >= 1 && (s.get_vertex(0, v) & vertex_tag::picked))
            --v, ++length;
        EXPECT_TRUE(s.remove_vertex_run(last, length));
    }
}

// Drops two of four paths and two of seven vertices, then checks that numbers, owners and links
// all close up together.
TEST(ObjectStore, CleanUpDropsShortPathsAndUnreachedVertices) {
    RecordingSink sink;
    ScopedMessageSink installed(&sink);
    ObjectStore s;
    add_path(s, 1, 0, {{0, 0}, {1, 0}, {1, 1}});
    add_path(s, 2, 0, {{5, 5}});  // one vertex: doomed
    add_path(s, 3, 10, {{7, 7}, {8, 8}, {9, 9}});
    add_path(s, 4, 0, {});  // no vertex: doomed
    // Unlink the middle vertex of path 3, as the deletion of a picked vertex does.
    EXPECT_TRUE(s.put_vertex(7, vertex_field::next, 5));
    s.clean_up(true);
    // Old path 3 is now path 2 but keeps its flags 3. Its vertices 5 and 7 have become 4 and 5, as
    // old vertex 4 went with path 2 and vertex 6 was no longer reached, so its first link reads 5.
    EXPECT_EQ(dump(s),
              "P1:1,0,1 P2:3,10,4 V1:1,0,0,2 V2:1,1,0,3 V3:1,1,1,0 V4:2,7,7,5 V5:2,9,9,0 ");
    ASSERT_FALSE(sink.percentages.empty());
    // The last progress report must hold two equal numbers, so a progress display ends at
    // complete.
    EXPECT_EQ(sink.percentages.back().first, sink.percentages.back().second);
}

TEST(ObjectStore, CleanUpEqualsRemovalsOneByOne) {
    std::mt19937 random(12345);
    for (int round = 0; round < 40; ++round) {
        ObjectStore a, b;
        // Both stores must be built from the same draws. The generator is put back to this copy
        // before each build, and after the second it has moved on for the next round.
        std::mt19937 copy = random;
        for (ObjectStore* s : {&a, &b}) {
            random = copy;
            int paths = 1 + static_cast<int>(random() % 30);
            for (int p = 0; p < paths; ++p) {
                // Lengths run from 0 to 4, so empty and one-vertex paths, which the clean-up
                // drops, occur along with longer ones.
                Points pts(random() % 5);
                for (auto& pt : pts)
                    pt = {static_cast<int>(random() % 100), static_cast<int>(random() % 100)};
                add_path(*s, 1 + static_cast<int>(random() % 64), 0, pts);
            }
            // Cut chains and mark some vertices picked, as deletions leave them.
            for (int k = 0; k < 6; ++k) {
                // If all paths came out empty there are no vertices. The max keeps the modulo from
                // dividing by zero, and the test below then skips the cut because v is 1 and the
                // count 0.
                int v = 1 + static_cast<int>(random() %
                                             static_cast<unsigned>(std::max(1, s->vertex_count)));
                if (v <= s->vertex_count) {
                    EXPECT_TRUE(s->put_vertex(0, vertex_field::next, v));
                }
            }
        }
        a.clean_up(false);
        clean_up_one_by_one(b);
        ASSERT_EQ(dump(a), dump(b)) << "round " << round;
    }
}

// A walk follows links that may be damaged, so it ends at a link outside 1 to vertex_count and
// after at most vertex_count steps. Without that bound, any loop would hang it.
TEST(ObjectStore, WalksEndOnLoopsAndBadLinks) {
    ObjectStore s;
    add_path(s, 1, 0, {{0, 0}, {1, 1}, {2, 2}});
    EXPECT_TRUE(s.put_vertex(1, vertex_field::next, 3));  // 1 -> 2 -> 3 -> 1 ...
    EXPECT_EQ(s.count_vertices(1), 3);
    EXPECT_TRUE(s.put_vertex(60000, vertex_field::next, 2));  // leaves the count
    // Vertex 2 itself is still counted; the walk ends on trying to follow its link to 60000.
    EXPECT_EQ(s.count_vertices(1), 2);
    EXPECT_TRUE(s.put_path(4, path_field::first_vertex, 1));  // starts outside
    EXPECT_EQ(s.count_vertices(1), 0);
    EXPECT_EQ(s.count_vertices(2), 0);  // no such path
    EXPECT_TRUE(s.put_path(1, path_field::first_vertex, 1));
    EXPECT_TRUE(s.put_vertex(1, vertex_field::next, 1));  // a vertex pointing at itself
    // Vertex 1 is visited three times here, so the result counts steps and not distinct vertices.
    int seen = for_each_vertex(s, 1, [](int, VertexRef) {});
    EXPECT_EQ(seen, 3);  // bounded by vertex_count
    s.clean_up(false);   // terminates, keeps the looping path (it has vertices)
    EXPECT_EQ(s.path_count, 1);
}

// Repair makes each path's chain end at 0 and share no vertex with another chain. It returns the
// number of links cut, which is 0 for a sound store that must then stay as it was.
TEST(ObjectStore, RepairCutsLoopsJoinsAndStrayLinks) {
    ObjectStore s;
    add_path(s, 1, 0, {{0, 0}, {1, 1}, {2, 2}});  // V1..V3
    add_path(s, 2, 0, {{3, 3}, {4, 4}});          // V4, V5
    add_path(s, 3, 0, {{5, 5}, {6, 6}});          // V6, V7
    add_path(s, 4, 0, {{7, 7}});                  // V8
    const std::string sound = dump(s);
    EXPECT_EQ(s.repair_chains(), 0);
    EXPECT_EQ(dump(s), sound);
    EXPECT_TRUE(s.put_vertex(1, vertex_field::next, 3));  // path 1 loops back to its start
    EXPECT_TRUE(s.put_vertex(2, vertex_field::next, 5));  // path 2 joins path 1's chain
    EXPECT_TRUE(
        s.put_vertex(6, vertex_field::next, 7));  // path 3's two vertices point at each other
    EXPECT_TRUE(s.put_vertex(9, vertex_field::next, 8));  // path 4 leaves the vertices
    // One cut for each damaged path: the last vertex of each, 3, 5, 7 and 8, gets a next of 0
    // again, which restores the sound state.
    EXPECT_EQ(s.repair_chains(), 4);
    EXPECT_EQ(
        dump(s),
        "P1:1,0,1 P2:2,0,4 P3:3,0,6 P4:4,0,8 "
        "V1:1,0,0,2 V2:1,1,1,3 V3:1,2,2,0 V4:2,3,3,5 V5:2,4,4,0 V6:3,5,5,7 V7:3,6,6,0 V8:4,7,7,0 ");
    EXPECT_TRUE(s.put_path(3, path_field::first_vertex, 3));  // path 3 starts on path 1's vertex
    // Vertex 3 already belongs to the chain of path 1, so the path that comes later loses its
    // start and is left empty.
    EXPECT_EQ(s.repair_chains(), 1);
    EXPECT_EQ(s.get_path(path_field::first_vertex, 3), 0);

    // A vertex no chain reaches may link into a chain: the chains themselves need no cut.
    ObjectStore t;
    add_path(t, 1, 0, {{0, 0}, {1, 1}});  // V1, V2
    add_path(t, 2, 0, {{2, 2}});          // V3
    ASSERT_TRUE(t.put_path(0, path_field::first_vertex, 2));
    // This makes vertex 3 link to vertex 2. Path 2 has no start any more, so no walk reaches
    // vertex 3, and its link must not count as a join.
    ASSERT_TRUE(t.put_vertex(2, vertex_field::next, 3));
    const std::string orphan = dump(t);
    EXPECT_EQ(t.repair_chains(), 0);
    EXPECT_EQ(dump(t), orphan);
}

// Selection is kept in different bits for each kind: any edge bit for a box, a selected bit for
// paths and instances, picked for a vertex. Clearing drops those and the other working marks but
// must keep the bits that belong to the drawing.
TEST(ObjectStore, SelectionCountsAndMarksClearedForSaving) {
    ObjectStore s;
    add_box(s, 1 | box_flags::edge_top, 0, 0, 1, 1);
    add_box(s, 2 | box_flags::bit7 | box_flags::outside_view | 0x1000, 0, 0, 1, 1);
    add_path(s, 3, 0, {{0, 0}, {1, 1}});
    EXPECT_TRUE(s.put_path(3 | path_flags::selected | path_flags::doomed | path_flags::transient |
                               path_flags::outside_view | path_flags::text | (5 << 11),
                           0, 1));
    EXPECT_TRUE(s.put_vertex(1 | vertex_tag::picked | vertex_tag::text_data, 0, 2));
    s.instance_count[0] = 2;
    EXPECT_TRUE(s.put_instance(7 | instance_tag::selected | instance_tag::outline_only, 0, 0, 1));
    EXPECT_TRUE(s.put_instance(8, 0, 0, 2));
    s.instance_count[1] = 1;
    EXPECT_TRUE(s.put_instance(9 | instance_tag::selected, 1, 0, 1));
    SelectedCounts c = s.count_selected();
    EXPECT_EQ(c.boxes, 1);
    EXPECT_EQ(c.paths, 1);
    EXPECT_EQ(c.vertices, 1);
    EXPECT_EQ(c.instances, 1);  // list 0 only
    s.clear_marks();
    EXPECT_EQ(s.get_box(0, 1), 1);
    // bit7 stays as 0x80, while outside_view and 0x1000 are cleared.
    EXPECT_EQ(s.get_box(0, 2), 2 | 0x80);
    // The stored word is read back with sign extension, so the mask brings it to the plain 16-bit
    // value before the comparison.
    EXPECT_EQ(s.get_path(0, 1) & 0xffff, 3 | path_flags::text | (5 << 11));
    EXPECT_EQ(s.get_vertex(0, 2) & 0xffff, 1 | vertex_tag::text_data);
    EXPECT_EQ(s.get_instance(0, 0, 1), 7 | instance_tag::outline_only);
    EXPECT_EQ(s.get_instance(1, 0, 1), 9 | instance_tag::selected);  // lists above 0 untouched
}

// A visitor that returns nothing sees each record, and one that returns a bool stops the walk at
// the first false. The result is the number of records visited.
TEST(ObjectStore, VisitorsWalkPageByPageAndStopOnFalse) {
    ObjectStore s;
    for (int n = 1; n <= 1000; ++n)
        add_box(s, 1, n, 0, n, 0);
    long long sum = 0;
    EXPECT_EQ(s.for_each_box([&](int n, BoxRef b) { sum += b.left() == n; }), 1000);
    EXPECT_EQ(sum, 1000);
    // The record that returned false is included: the callback says no at 456, and 456 is the
    // result.
    EXPECT_EQ(s.for_each_box([](int n, BoxRef) { return n < 456; }), 456);
}

// choose_memory_mode takes the setting as a string and writes the chosen name back into it. An
// empty setting lets the survey decide, a mode that cannot start falls back to DOS, and an unknown
// word such as FAST keeps its text but runs as DOS.
TEST(MemoryMode, ChosenFromTheSettingAndTheSurvey) {
    struct Case {
        const char* mmode;
        MemorySurvey survey;
        int mode;
        const char* text;
        const char* status;
    };
    const MemorySurvey plain{640, 0, 0, 0, 0, 100000};
    const MemorySurvey with_xms{640, 0, 0, 4096, 4096, 100000};
    const MemorySurvey with_ems{640, 2048, 512, 0, 0, 100000};
    // 80K is ten blocks of 8K, the same as the reserve, so no page is left for the heap even
    // though EMS and XMS are both reported.
    const MemorySurvey tiny{80, 2048, 0, 4096, 4096, 100000};
    const Case cases[] = {
        {"", plain, memory_dos, "DOS", "Object Managed (640K DOS bytes free)"},
        {"", with_xms, memory_xms, "XMS", "Virtual Object Managed (4096K XMS/640K DOS bytes free)"},
        {"", with_ems, memory_ems, "EMS", "Virtual Object Managed (2048K EMS/640K DOS bytes free)"},
        {"DISK", with_xms, memory_disk, "DISK",
         "Virtual Object Managed (100000K DISK/640K DOS bytes free)"},
        {"DOS", with_xms, memory_dos, "DOS", "Object Managed (640K DOS bytes free)"},
        {"XMS", plain, memory_dos, "DOS", "Object Managed (640K DOS bytes free)"},  // cannot start
        {"", tiny, memory_dos, "DOS",
         "Object Managed (80K DOS bytes free)"},  // no room for the heap
        {"FAST", with_xms, memory_dos, "FAST", "Object Managed (640K DOS bytes free)"},
    };
    for (const Case& c : cases) {
        ObjectStore s;
        s.set_survey(c.survey);
        std::string text = c.mmode;
        EXPECT_EQ(s.choose_memory_mode(text), c.mode) << c.mmode;
        EXPECT_EQ(text, c.text) << c.mmode;
        EXPECT_EQ(s.status_text(), c.status) << c.mmode;
        // Whatever the mode, the store works.
        EXPECT_TRUE(s.put_box(3, 1, 1000)) << c.mmode;
        EXPECT_EQ(s.get_box(1, 1000), 3) << c.mmode;
    }
}

// The editor holds back ten 8K blocks before it counts pages, whereas the tool rule asks only for
// 32K in all.
TEST(MemoryMode, ToolsNeedThirtyTwoKAndKeepNoReserve) {
    ObjectStore editor, tool(StoreLayout::editor, HeapRule::tool);
    for (ObjectStore* s : {&editor, &tool})
        s->set_survey({96, 0, 0, 4096, 4096, 0});
    std::string a, b;
    EXPECT_EQ(editor.choose_memory_mode(a), memory_xms);  // 12 blocks - 10 leaves two pages
    EXPECT_EQ(tool.choose_memory_mode(b), memory_xms);
    tool.set_survey({24, 0, 0, 4096, 4096, 0});
    // The string holds the mode name from the call before. Emptying it makes the next call choose
    // from the survey again instead of treating "XMS" as a request.
    b.clear();
    EXPECT_EQ(tool.choose_memory_mode(b), memory_dos);  // 24K is under 32K
    editor.set_survey({80, 0, 0, 4096, 4096, 0});
    a.clear();
    EXPECT_EQ(editor.choose_memory_mode(a), memory_dos);
}

// Free memory is rounded down, 1000003 to 1000000, and the disk figure is capped at the largest
// signed 32-bit value. With no XMS or EMS reported, an empty setting ends in DOS mode.
TEST(MemoryMode, SurveyTakesTheSystemFigures) {
    ObjectStore s;
    s.survey_memory({1000003, 5000000000L});
    EXPECT_EQ(s.survey.dos_free_k, 1000000);
    EXPECT_EQ(s.survey.disk_free_k, 2147483647L);
    EXPECT_EQ(s.survey.xms_free_k, 0);
    EXPECT_EQ(s.survey.ems_total_k, 0);
    std::string text;
    EXPECT_EQ(s.choose_memory_mode(text), memory_dos);
    EXPECT_EQ(s.memory_amount_k(), 1000000);
    EXPECT_STREQ(memory_mode_name(memory_disk), "DISK");
}

// Thirteen pages of data share four reachable ones, so pages must leave and come back with their
// contents. Everything is written before anything is read, which forces early pages out before
// they are checked.
TEST(VirtualHeap, PagesSwapAndKeepTheirBytesWhenRoomRunsOut) {
    RecordingSink sink;
    ScopedMessageSink installed(&sink);
    ObjectStore s;
    // 14 blocks of 8K less the 80K reserve: four pages reachable at once.
    s.set_survey({112, 0, 0, 0, 0, 1000});
    std::string text = "DISK";
    ASSERT_EQ(s.choose_memory_mode(text), memory_disk);
    s.start_cell();
    for (int n = 1; n <= 10 * boxes_per_page; n += 7)
        ASSERT_TRUE(s.put_box(n, box_field::top, n)) << n;
    // Vertices hold negative numbers, so a page brought back for the wrong kind cannot pass for
    // the right one.
    for (int n = 1; n <= 3 * vertices_per_page; n += 5)
        ASSERT_TRUE(s.put_vertex(-n, vertex_field::x, n));
    int wrong = 0;
    for (int n = 1; n <= 10 * boxes_per_page; n += 7)
        wrong += s.get_box(box_field::top, n) != n;
    for (int n = 1; n <= 3 * vertices_per_page; n += 5)
        wrong += s.get_vertex(vertex_field::x, n) != -n;
    EXPECT_EQ(wrong, 0);
    // start_cell sets both counters to 1, not 0, so a value above 1 is what proves that a swap or
    // a hit took place.
    EXPECT_GT(s.page_swaps, 1);
    EXPECT_GT(s.page_hits, 1);
    int locked = 0;
    for (int p = 0; p < 10; ++p)
        locked += s.lock_count(PageKind::box, p) > 0;
    // Locked pages are the ones reachable now, and there can be no more than four of them over all
    // kinds.
    EXPECT_LE(locked, 4);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(s.heap_started());
    s.reset_store();
    EXPECT_FALSE(s.heap_started());
    EXPECT_EQ(s.pages_held(), 0);
    EXPECT_TRUE(s.put_box(1, 1, 1));  // the heap starts again on demand
    EXPECT_TRUE(s.heap_started());
}

// 112K gives 14 blocks, less 10 for the reserve leaves 4, and 16K of XMS adds 2 more. Pages 0 to 5
// therefore succeed and page 6 is the first to fail.
TEST(VirtualHeap, BlockShortageShowsTheVirtualMessage) {
    RecordingSink sink;
    ScopedMessageSink installed(&sink);
    ObjectStore s;
    s.set_survey({112, 0, 0, 16, 16, 0});  // four reachable pages, two more blocks of XMS
    std::string text;
    ASSERT_EQ(s.choose_memory_mode(text), memory_xms);
    for (int page = 0; page < 6; ++page)
        ASSERT_TRUE(s.ensure_page(PageKind::vertex, page)) << page;
    EXPECT_FALSE(s.ensure_page(PageKind::vertex, 6));
    EXPECT_EQ(sink.texts(), "Out of XMS/EMS Memory!");
    EXPECT_TRUE(s.ran_out_of_memory);
    EXPECT_FALSE(s.ensure_page(PageKind::vertex, 96));  // outside the table: no message
    EXPECT_EQ(sink.messages.size(), 1u);
}

// Releasing a page takes its lock count from 1 to 0. The instance lists below active_rank go
// first, from the highest down, and then boxes, vertices and paths follow.
TEST(VirtualHeap, ReleaseTakesInstanceListsFirstThenTheKindsInOrder) {
    ObjectStore s;
    // 1000K leaves far more room than the six pages need, so none is released before the test asks
    // for it.
    s.set_survey({1000, 0, 0, 0, 0, 100000});
    std::string text = "DISK";
    ASSERT_EQ(s.choose_memory_mode(text), memory_disk);
    s.active_rank = 3;
    ASSERT_TRUE(s.ensure_page(PageKind::box, 0));
    ASSERT_TRUE(s.ensure_page(PageKind::path, 0));
    ASSERT_TRUE(s.ensure_page(PageKind::vertex, 0));
    ASSERT_TRUE(s.ensure_page(PageKind::instance, 0, 0));
    ASSERT_TRUE(s.ensure_page(PageKind::instance, 0, 2));
    ASSERT_TRUE(s.ensure_page(PageKind::instance, 0, 3));  // above rank - 1: never released
    struct Step {
        bool for_boxes;
        PageKind kind;
        int list;
    };
    const Step steps[] = {{false, PageKind::instance, 2},
                          {false, PageKind::instance, 0},
                          {true, PageKind::box, 0},
                          {true, PageKind::vertex, 0},
                          {true, PageKind::path, 0}};
    for (const Step& st : steps) {
        ASSERT_EQ(s.lock_count(st.kind, 0, st.list), 1);
        EXPECT_TRUE(s.release_one_page(st.for_boxes));
        EXPECT_EQ(s.lock_count(st.kind, 0, st.list), 0)
            << static_cast<int>(st.kind) << "/" << st.list;
    }
    // The page of list 3 is still locked, but with active_rank at 3 only lists 0 to 2 may be
    // taken, so the call finds nothing.
    EXPECT_FALSE(s.release_one_page(true));
    EXPECT_EQ(s.lock_count(PageKind::instance, 0, 3), 1);

    // Within a kind the cursor moves past each released page and wraps at high_page.
    for (int p = 0; p < 3; ++p)
        ASSERT_TRUE(s.ensure_page(PageKind::path, p));
    EXPECT_EQ(s.high_page(PageKind::path), 2);
    EXPECT_TRUE(s.release_one_page(false));
    EXPECT_EQ(s.lock_count(PageKind::path, 0), 0);
    EXPECT_EQ(s.release_cursor(PageKind::path), 1);
    // Page 0 is locked again, yet the next release takes page 1, because the search goes on from
    // the cursor and does not restart at the lowest page. After page 2, the high page, the cursor
    // returns to 0.
    ASSERT_TRUE(s.ensure_page(PageKind::path, 0));
    EXPECT_TRUE(s.release_one_page(false));
    EXPECT_EQ(s.lock_count(PageKind::path, 1), 0);
    EXPECT_TRUE(s.release_one_page(false));
    EXPECT_EQ(s.lock_count(PageKind::path, 2), 0);
    EXPECT_EQ(s.release_cursor(PageKind::path), 0);
}

// Counts, level cells, the limit flag and the pages must all go, including those of lists above 0.
// The two paging counters restart at 1.
TEST(ObjectStore, StartCellEmptiesEverything) {
    ObjectStore s;
    add_box(s, 1, 0, 0, 1, 1);
    s.instance_count[4] = 3;
    s.level_cell[4] = 9;
    s.limit_hit = true;
    s.page_hits = 50;
    s.start_cell();
    EXPECT_EQ(s.box_count, 0);
    EXPECT_EQ(s.instance_count[4], 0);
    EXPECT_EQ(s.level_cell[4], 0);
    EXPECT_FALSE(s.limit_hit);
    EXPECT_EQ(s.page_hits, 1);
    EXPECT_EQ(s.page_swaps, 1);
    EXPECT_EQ(s.pages_held(), 0);
    // The first write to list 5 creates its page on demand, and freeing that list gives the page
    // up again.
    EXPECT_TRUE(s.put_instance(1, 5, 0, 1));
    EXPECT_TRUE(s.page_exists(PageKind::instance, 0, 5));
    s.free_instance_list(5);
    EXPECT_FALSE(s.page_exists(PageKind::instance, 0, 5));
}

}  // namespace
