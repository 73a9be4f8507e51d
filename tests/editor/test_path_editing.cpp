// Path editing: the points of an arc, the start an arc needs, and "Arc", "pRev", "Cut" and
// "Join" on records in a store, the commands run in this process on a headless screen with
// their answers given as a function key's answers.
#include <gtest/gtest.h>

#include "db/cell_builder.h"
#include "db/messages.h"
#include "editor/edit/arc.h"
#include "editor/edit/path_chain.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "tests/editor/cell_records.h"
#include "tests/editor/edit_fixture.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

// Points in list order as "x,y" with one space between, so that a whole arc compares with a single
// literal. An empty list gives an empty text.
std::string points_text(const std::vector<IntPoint>& points) {
    std::string out;
    for (const IntPoint& p : points) {
        if (!out.empty()) out += ' ';
        out += std::to_string(p.x) + "," + std::to_string(p.y);
    }
    return out;
}

// Path n's points along its chain, a picked vertex with "*" after it.
std::string chain_text(ObjectStore& s, int n) {
    std::string out;
    // The walk follows the links from vertex to vertex and not the record numbers, so a reversed,
    // cut or joined path reads in its new order even where its records stayed in place.
    for (VertexWalk walk(s, n); walk.next();) {
        if (!out.empty()) out += ' ';
        out += std::to_string(walk.vertex().x()) + "," + std::to_string(walk.vertex().y());
        if (walk.vertex().tag() & vertex_tag::picked) out += '*';
    }
    return out;
}

// A session open on cell CELLA holding what `fill` puts there, drawn at 2 basic units a pixel
// around 0 (a physical unit is 10 basic units), with the selection counted as a get command
// would leave it.
Editor& open_cell_with(EditorSession& s, const FillStore& fill, const std::string& script = "") {
    // The settings and the cell's files are written before the editor starts and opens the cell.
    // The marks set by `fill` come back with the cell, as the picks the tests rely on.
    write_edit_settings();
    write_record_cells({{"CELLA", 1, fill}});
    Editor& e = s.start(script);
    // EXPECT and not ASSERT here: a fatal assertion returns without a value, which a function
    // returning a reference cannot do.
    EXPECT_TRUE(s.started());
    EXPECT_TRUE(open_cell(e, "CELLA"));
    // Cutting and joining go by this count as well as by the marks in the store. With a count that
    // does not match they leave the paths alone, as the "stale count" cases show.
    e.selection = e.store.count_selected();
    return e;
}

// The list leaves out the start, which the path already holds, and closes with the end point
// itself, so n segments give n points; 0 and 1 both give the end alone.
TEST(Arc, PointsSweepTheShortOrTheLongWayAndSpiralWithTheRadius) {
    struct Case {
        const char* name;
        IntPoint s, c, e;
        int segments;
        bool ccw;
        const char* points;
    };
    // The angle and the radius both go in equal steps. Clockwise from 100,0 to 0,100 is 270
    // degrees, so 4 segments turn 67.5 each and the first point is 38,-92. In the spiral the
    // radius goes 125, 150, 175, 200 at quarter turns.
    const Case cases[] = {
        {"quarter ccw", {100, 0}, {0, 0}, {0, 100}, 4, true, "92,38 71,71 38,92 0,100"},
        {"quarter cw, the long way",
         {100, 0},
         {0, 0},
         {0, 100},
         4,
         false,
         "38,-92 -71,-71 -92,38 0,100"},
        {"back cw, the short way", {0, 100}, {0, 0}, {100, 0}, 2, false, "71,71 100,0"},
        // The end at the start's angle: a full turn, the radius growing to the end's.
        {"full turn spiral", {100, 0}, {0, 0}, {200, 0}, 4, true, "0,125 -150,0 0,-175 200,0"},
        {"off the origin", {110, 10}, {10, 10}, {10, 110}, 2, true, "81,81 10,110"},
        {"one segment", {100, 0}, {0, 0}, {0, 100}, 1, true, "0,100"},
        {"no segment", {100, 0}, {0, 0}, {0, 100}, 0, false, "0,100"},
        // A start on the centre points down (angle -pi/2), as every vector of no length: at
        // the angle of an end below the centre, a full turn.
        {"start on the centre", {0, 0}, {0, 0}, {0, -50}, 2, true, "0,25 0,-50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(points_text(arc_points(c.s, c.c, c.e, c.segments, c.ccw)), c.points) << c.name;
}

// The answer is a vertex's number in the store, counted from 1 over the paths together, and 0 when
// there is no single start.
TEST(Arc, StartsOnlyFromTheOnePickedVertexOfAPathThatIsNoText) {
    struct Case {
        const char* name;
        FillStore fill;
        int start;
    };
    const Case cases[] = {
        {"one picked",
         [](ObjectStore& s) {
             // The last list gives places along the path counted from 0, so place 1 is vertex 2 of
             // the store.
             put_path(s, 1, 0, {{0, 0}, {5, 0}}, {1});
         },
         2},
        {"none",
         [](ObjectStore& s) {
             put_path(s, 1, 0, {{0, 0}, {5, 0}});
         },
         0},
        {"two on one path",
         [](ObjectStore& s) {
             put_path(s, 1, 0, {{0, 0}, {5, 0}}, {0, 1});
         },
         0},
        {"two on two paths",
         [](ObjectStore& s) {
             // One pick on each path is refused like two on one path: the picks are counted over
             // the store, not path by path.
             put_path(s, 1, 0, {{0, 0}, {5, 0}}, {0});
             put_path(s, 1, 0, {{0, 9}, {5, 9}}, {1});
         },
         0},
        {"a text's beside",
         [](ObjectStore& s) {
             // The text takes vertices 1 and 2, so the wire's first vertex is number 3, the start
             // expected below.
             const int t = append_text(s, 1, {0, 0}, "A", 15, 0);
             // A vertex's tag holds its path's number together with the picked mark, so the number
             // has to be written along with the mark or the vertex would no longer belong to the
             // text.
             EXPECT_NE(s.put_vertex(t | vertex_tag::picked, vertex_field::tag, 1), 0);
             put_path(s, 1, 0, {{0, 9}, {5, 9}}, {0});
         },
         3},
    };
    for (const Case& c : cases) {
        ObjectStore s;
        s.start_cell();
        c.fill(s);
        EXPECT_EQ(arc_start(s), c.start) << c.name;
    }
}

// The last point inserted takes over the picked mark from the old end, so another arc can go on
// from there. An arc that is refused leaves the mark where it was.
TEST(Arc, InsertsAfterThePathEndAndKeepsItsAnswers) {
    struct Case {
        const char* name;
        std::vector<std::string> words;  // centre, end (physical units), segments, direction
        const char* chain;
        int segments;
        const char* direction;
    };
    // Typed values are physical units: the end 0, 10 becomes 0,100 in the store. With "-2" the 270
    // degrees clockwise are cut into two steps of 135, which puts the one point between at
    // -71,-71.
    const Case cases[] = {
        {"ccw", {"0", "0", "0", "10", "4", "ccw"}, "0,0 100,0 92,38 71,71 38,92 0,100*", 4, "ccw"},
        {"cw typed in capitals, segments as a magnitude",
         {"0", "0", "0", "10", "-2", "CW"},
         "0,0 100,0 -71,-71 0,100*",
         2,
         "cw"},
        {"segments limited", {"0", "0", "0", "10", "999", "ccw"}, "", 500, "ccw"},
        // Another direction ends the command; the answer is kept all the same.
        {"neither", {"0", "0", "0", "10", "4", "up"}, "0,0 100,0*", 4, "up"},
    };
    for (const Case& c : cases) {
        EditorSession session(std::string("Arc.") + c.name);
        Editor& e = open_cell_with(session, [](ObjectStore& s) {
            put_path(s, 1, 20, {{0, 0}, {100, 0}}, {1});
        });
        // The command takes its answers from this queue in the order it asks: two numbers for the
        // centre, two for the end, then the segments and the direction.
        set_queued_words(e.dialog, c.words);
        add_arc(e);
        // An empty chain means it is not compared here: 500 segments would make too long a
        // literal, and the session after the loop counts them instead.
        if (*c.chain) {
            EXPECT_EQ(chain_text(e.store, 1), c.chain) << c.name;
        }
        EXPECT_EQ(e.constants.arc_segments, c.segments) << c.name;
        EXPECT_EQ(e.constants.arc_direction, c.direction) << c.name;
    }
    // 500 segments: 499 points between and the end.
    EditorSession session("Arc.many");
    Editor& e = open_cell_with(session, [](ObjectStore& s) {
        put_path(s, 1, 20, {{0, 0}, {100, 0}}, {1});
    });
    set_queued_words(e.dialog, {"0", "0", "0", "10", "999", "ccw"});
    add_arc(e);
    EXPECT_EQ(e.store.vertex_count, 502);
    // Counting along path 1 as well shows that the new vertices are linked into its chain and not
    // just added to the store.
    EXPECT_EQ(e.store.count_vertices(1), 502);
}

TEST(Arc, DoesNothingWithoutItsStartOrWhileAnotherArcIsEntered) {
    const FillStore two = [](ObjectStore& s) { put_path(s, 1, 0, {{0, 0}, {5, 0}}, {0, 1}); };
    const FillStore one = [](ObjectStore& s) { put_path(s, 1, 0, {{0, 0}, {5, 0}}, {1}); };
    // Each round has one reason to refuse: the nested one has a good start, so only the flag can
    // stop it, and the other has the flag clear but two picked vertices.
    for (bool nested : {false, true}) {
        EditorSession session(nested ? "Arc.nested" : "Arc.two");
        Editor& e = open_cell_with(session, nested ? one : two);
        e.arc_in_progress = nested;
        set_queued_words(e.dialog, {"0", "0", "0", "10", "4", "ccw"});
        add_arc(e);
        EXPECT_EQ(e.store.vertex_count, 2);
        EXPECT_EQ(words_left(e.dialog), 6u);  // nothing was asked
    }
}

TEST(Arc, AFullStoreStopsItKeepingTheVerticesInserted) {
    EditorSession session("Arc.full");
    Editor& e = open_cell_with(session, [](ObjectStore& s) {
        put_path(s, 1, 20, {{0, 0}, {100, 0}}, {1});
    });
    // Only the counter is raised, leaving room for two more vertices. The arc needs four, so 92,38
    // and 71,71 go in, the third is refused, and the last one inserted is the picked end.
    e.store.vertex_count = vertex_capacity - 2;
    RecordingSink messages;
    ScopedMessageSink installed(&messages);
    set_queued_words(e.dialog, {"0", "0", "0", "10", "4", "ccw"});
    add_arc(e);
    EXPECT_EQ(messages.texts(), "Vertex Limit!");
    EXPECT_EQ(chain_text(e.store, 1), "0,0 100,0 92,38 71,71*");
    EXPECT_TRUE(e.keep_dialog_line);
}

TEST(Arc, EscAtAPickOrAQuestionEndsIt) {
    // Esc at the end point, then at the number of segments.
    for (const char* script : {"key Esc\n", "world 0 100\nwait 1\nclick left\nwait 1\nkey Esc\n"}) {
        EditorSession session("Arc.esc");
        Editor& e = open_cell_with(
            session,
            [](ObjectStore& s) {
                put_path(s, 1, 20, {{0, 0}, {100, 0}}, {1});
            },
            script);
        // Only the centre is queued. The end has to come from the pointer and the segments from
        // the keyboard, which is where the script's keys and click are used.
        set_queued_words(e.dialog, {"0", "0"});
        add_arc(e);
        EXPECT_EQ(chain_text(e.store, 1), "0,0 100,0*") << script;
        // The flag must be cleared on this way out too: while it is set, add_arc returns without
        // asking anything.
        EXPECT_FALSE(e.arc_in_progress);
    }
}

// Only the links and the path's first vertex change; the vertex records keep their numbers, and
// the picked mark stays with its point.
TEST(ReversePaths, TurnsSelectedChainsRoundKeepingTheirMarks) {
    EditorSession session("ReversePaths");
    Editor& e = open_cell_with(session, [](ObjectStore& s) {
        put_path(s, 1, 0, {{0, 0}, {5, 0}, {5, 5}}, {2});
        put_path(s, 1, 0, {{9, 9}}, {0});
        put_path(s, 1, 0, {{0, 9}, {5, 9}});  // not selected
        // Ten characters need a chain of three vertices, so a text turned round by mistake would
        // show. It is marked selected so that being a text is the only reason to leave it alone.
        const int t = append_text(s, 1, {7, 7}, "ABCDEFGHIJ", 15, 0);
        EXPECT_NE(s.put_path(s.get_path(path_field::flags, t) | path_flags::selected,
                             path_field::flags, t),
                  0);
    });
    const std::string text_before = chain_text(e.store, 4);
    reverse_paths(e);
    EXPECT_EQ(chain_text(e.store, 1), "5,5* 5,0 0,0");
    EXPECT_EQ(chain_text(e.store, 2), "9,9*");
    EXPECT_EQ(chain_text(e.store, 3), "0,9 5,9");
    EXPECT_EQ(chain_text(e.store, 4), text_before);
    // Hex 101 is layer 1 with the selected flag: the path is still selected after the turn.
    EXPECT_EQ(geometry_records(e.store).substr(0, 7), "P 101 0");
    // The old last vertex, record 3, is now the first.
    EXPECT_EQ(e.store.get_path(path_field::first_vertex, 1), 3);
}

TEST(CutPath, SplitsAtItsOnePickedInnerVertex) {
    struct Case {
        const char* name;
        std::vector<int> picked;
        int counted;          // picked vertices of the last recount
        const char* records;  // empty: as before
    };
    const char* unchanged = "";
    // In "the middle" vertex 2 ends path 1 and keeps its mark (hex 4001). A copy of its point
    // becomes vertex 4, the first of the new path 2, and leads on to vertex 3, whose tag changes
    // to 2. The new path takes the layer and width but is not selected.
    const Case cases[] = {
        {"the middle",
         {1},
         1,
         "P 101 20 1\nP 1 20 4\nV 1 0 0 2\nV 4001 10 0 0\nV 2 10 10 0\nV 2 10 0 3\n"},
        {"the first", {0}, 1, unchanged},
        {"the last", {2}, 1, unchanged},
        {"a stale count", {1}, 2, unchanged},
    };
    for (const Case& c : cases) {
        EditorSession session(std::string("CutPath.") + c.name);
        Editor& e = open_cell_with(session, [&](ObjectStore& s) {
            put_path(s, 1, 20, {{0, 0}, {10, 0}, {10, 10}}, c.picked);
        });
        // Replaces the count made when the cell was opened, so that the last case has one vertex
        // picked but two counted.
        e.selection.vertices = c.counted;
        const std::string before = geometry_records(e.store);
        cut_path(e);
        EXPECT_EQ(geometry_records(e.store), *c.records ? c.records : before) << c.name;
    }
    // Texts are never cut, and a full store refuses.
    EditorSession session("CutPath.refused");
    Editor& e = open_cell_with(session, [](ObjectStore& s) {
        const int t = append_text(s, 1, {7, 7}, "ABCDEFGHIJ", 15, 0);
        EXPECT_NE(s.put_path(s.get_path(path_field::flags, t) | path_flags::selected,
                             path_field::flags, t),
                  0);
        // Vertex 2 is the middle one of the text's three, so its place in the chain alone would
        // allow a cut there.
        EXPECT_NE(s.put_vertex(s.get_vertex(vertex_field::tag, 2) | vertex_tag::picked,
                               vertex_field::tag, 2),
                  0);
        put_path(s, 1, 20, {{0, 0}, {10, 0}, {10, 10}}, {1});
    });
    e.selection.vertices = 1;
    // The text has vertices 1 to 3 and the wire 4 to 6. The picked one in the text is passed over
    // and the wire's middle vertex is found.
    EXPECT_EQ(cut_vertex(e.store), 5);
    e.store.path_count = path_capacity;
    RecordingSink messages;
    ScopedMessageSink installed(&messages);
    cut_path(e);
    EXPECT_EQ(messages.texts(), "Path Limit!");
    // Still the text's three and the wire's three: the path limit is met before the cut point is
    // copied.
    EXPECT_EQ(e.store.vertex_count, 6);
}

TEST(JoinPaths, JoinsALastVertexToAFirstOneOrClosesAPath) {
    struct Case {
        const char* name;
        FillStore fill;
        int counted;
        const char* records;
    };
    // A join clears the selected flag and the picked marks (1 in place of 101 and 4001), while a
    // refused one leaves them.
    const Case cases[] = {
        // L's path keeps its layer and width.
        {"two paths",
         [](ObjectStore& s) {
             put_path(s, 1, 20, {{0, 0}, {10, 0}}, {1});
             put_path(s, 2, 30, {{20, 5}, {30, 5}}, {0});
         },
         2, "P 1 20 1\nV 1 0 0 2\nV 1 10 0 3\nV 1 20 5 4\nV 1 30 5 0\n"},
        {"coinciding ends merge",
         [](ObjectStore& s) {
             // The two ends at 10,0 become one vertex, so three records remain of four.
             put_path(s, 1, 20, {{0, 0}, {10, 0}}, {1});
             put_path(s, 2, 30, {{10, 0}, {30, 5}}, {0});
         },
         2, "P 1 20 1\nV 1 0 0 2\nV 1 10 0 3\nV 1 30 5 0\n"},
        // F's path first: the joined path moves down to number 1 when the empty one goes.
        {"the later path's end",
         [](ObjectStore& s) {
             // The first path's 10,0 is the one dropped, and the records after it move down by
             // one: 30,5 from 2 to 1, 0,0 from 3 to 2 and 10,0 from 4 to 3. The chain therefore
             // starts at vertex 2 and runs 2, 3, 1.
             put_path(s, 2, 30, {{10, 0}, {30, 5}}, {0});
             put_path(s, 1, 20, {{0, 0}, {10, 0}}, {1});
         },
         2, "P 1 20 2\nV 1 30 5 0\nV 1 0 0 3\nV 1 10 0 1\n"},
        {"closing",
         [](ObjectStore& s) {
             // Both ends of one path are picked, so it is closed by a fourth vertex that repeats
             // the first point; the first vertex is not linked to twice.
             put_path(s, 1, 0, {{0, 0}, {10, 0}, {10, 10}}, {0, 2});
         },
         2, "P 1 0 1\nV 1 0 0 2\nV 1 10 0 3\nV 1 10 10 4\nV 1 0 0 0\n"},
        {"already closed",
         [](ObjectStore& s) {
             // The ends already coincide, so no further copy is added and the marks stay.
             put_path(s, 1, 0, {{0, 0}, {10, 0}, {0, 0}}, {0, 2});
         },
         2, "P 101 0 1\nV 4001 0 0 2\nV 1 10 0 3\nV 4001 0 0 0\n"},
        {"two first vertices",
         [](ObjectStore& s) {
             put_path(s, 1, 20, {{0, 0}, {10, 0}}, {0});
             put_path(s, 2, 30, {{20, 5}, {30, 5}}, {0});
         },
         2, "P 101 20 1\nP 102 30 3\n"},
        {"a stale count",
         [](ObjectStore& s) {
             put_path(s, 1, 20, {{0, 0}, {10, 0}}, {1});
             put_path(s, 2, 30, {{20, 5}, {30, 5}}, {0});
         },
         1, "P 101 20 1\nP 102 30 3\n"},
    };
    for (const Case& c : cases) {
        EditorSession session(std::string("JoinPaths.") + c.name);
        Editor& e = open_cell_with(session, c.fill);
        e.selection.vertices = c.counted;
        join_paths(e);
        const std::string records = geometry_records(e.store);
        // Only the beginning is compared, so the refused cases can give just their path lines.
        // Those come before the vertices, so a second path left over after a join would still
        // show.
        EXPECT_EQ(records.substr(0, std::string(c.records).size()), c.records) << c.name;
    }
    // Closing needs room for the copy of the first point.
    EditorSession session("JoinPaths.full");
    Editor& e = open_cell_with(session, [](ObjectStore& s) {
        put_path(s, 1, 0, {{0, 0}, {10, 0}, {10, 10}}, {0, 2});
    });
    e.selection.vertices = 2;
    // The counter alone says the store is full; the three records and their links stay as they
    // are, so the chain can still be read below.
    e.store.vertex_count = vertex_capacity;
    RecordingSink messages;
    ScopedMessageSink installed(&messages);
    join_paths(e);
    EXPECT_EQ(messages.texts(), "Vertex Limit!");
    // The refusal comes before anything is changed: both picks are still there and the path is
    // still open.
    EXPECT_EQ(chain_text(e.store, 1), "0,0* 10,0 10,10*");
}

}  // namespace
}  // namespace zota::editor::test
