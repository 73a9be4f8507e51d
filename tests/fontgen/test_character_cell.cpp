/*
 * Builds .BP5 files in memory, reads them back through a scratch folder and checks the polygons
 * and font records that come out. Bp5 collects and links the records, the fixture's read() puts
 * the bytes on disk and returns the parsed cell, cell_polygons() follows the links, and
 * install_character() writes the result into a font table, which record_hex() shows as text. The
 * cells range from a plain triangle to oversized, looping and cut ones. The last test leaves cells
 * aside and checks loading and saving the table itself.
 */
#include <string>
#include <vector>

#include "db/records.h"
#include "fontgen/character_cell.h"
#include "fontgen/font_maker.h"
#include "tests/support/golden.h"

namespace zota::fontgen {
namespace {

// A .BP5 file made by code: boxes, paths and vertices, each section with its terminator.
struct Bp5 {
    std::vector<Box> boxes;
    std::vector<Path> paths;
    std::vector<Vertex> vertices;
    bool terminators = true;

    // A polygon path on layer 1 whose vertices follow the ones already added.
    Bp5& polygon(const std::vector<GridPoint>& points) {
        // Path and vertex numbers start at 1, because 0 in a link means that nothing follows. Both
        // are taken before anything is added, so the first polygon is path 1 and starts at vertex
        // 1.
        const int path = static_cast<int>(paths.size()) + 1;
        const int first = static_cast<int>(vertices.size()) + 1;
        paths.push_back(Path{1, 0, static_cast<std::uint16_t>(points.empty() ? 0 : first)});
        for (std::size_t i = 0; i < points.size(); ++i) {
            const bool last = i + 1 == points.size();
            // Each vertex links to the next and the last to 0: two points added after three
            // existing vertices become 4 and 5, with links 5 and 0.
            vertices.push_back(
                Vertex{static_cast<std::uint16_t>(path), points[i].x, points[i].y,
                       static_cast<std::uint16_t>(last ? 0 : first + static_cast<int>(i) + 1)});
        }
        return *this;
    }
    std::string bytes() const {
        std::string out;
        auto add = [&](const std::uint8_t* p, int n) {
            out.append(reinterpret_cast<const char*>(p), n);
        };
        // One buffer serves all three kinds of record, so it has the size of a box; a path or
        // vertex must not be longer.
        std::uint8_t r[box_bytes];
        for (const Box& b : boxes)
            encode_box(b, r), add(r, box_bytes);
        // A record of zeros ends each section, even an empty one, and the sections must follow in
        // the order boxes, paths, vertices.
        if (terminators) out.append(box_bytes, '\0');
        for (const Path& p : paths)
            encode_path(p, r), add(r, path_bytes);
        if (terminators) out.append(path_bytes, '\0');
        for (const Vertex& v : vertices)
            encode_vertex(v, r), add(r, vertex_bytes);
        if (terminators) out.append(vertex_bytes, '\0');
        return out;
    }
};

std::string record_hex(const TextFont& font, int code, int n) {
    std::string text;
    char hex[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(hex, sizeof hex, "%02X",
                      font.bytes[static_cast<std::size_t>(font_record_offset(code) + i)]);
        text += (i ? " " : "") + std::string(hex);
    }
    return text;
}

class CharacterCells : public ::testing::Test {
  protected:
    CharacterCell read(const std::string& bytes) {
        EXPECT_TRUE(test::write_file(dir.file("CELL.BP5"), bytes));
        CharacterCell cell;
        EXPECT_TRUE(read_character_cell(dir.file("CELL.BP5"), cell));
        return cell;
    }
    test::ScratchDir dir;
};

TEST_F(CharacterCells, TriangleForAGivesTheRecordBytes) {
    Bp5 bp5;
    bp5.boxes.push_back(Box{1, 0, 0, 5, 5});  // read and ignored
    // A point is packed as 16 * x + y: (0, 0) gives 00, (15, 0) gives F0 and (0, 15) gives 0F. One
    // FF ends the polygon and more FF fill the record.
    bp5.polygon({{0, 0}, {15, 0}, {0, 15}});
    const CharacterCell cell = read(bp5.bytes());
    EXPECT_EQ(cell.boxes, 1);
    EXPECT_EQ(cell.paths.size(), 1u);
    EXPECT_EQ(cell.vertices.size(), 3u);
    TextFont font;
    font.bytes.fill(0);
    install_character(font, 'A', cell_polygons(cell));
    EXPECT_EQ(record_hex(font, 'A', 6), "00 F0 0F FF FF FF");
    for (int i = 5; i < font_record_size; ++i)
        EXPECT_EQ(font.bytes[static_cast<std::size_t>(font_record_offset('A') + i)], 255) << i;
    EXPECT_EQ(font.bytes[static_cast<std::size_t>(font_record_offset('A') - 1)], 0)
        << "record @ untouched";
    EXPECT_EQ(font.bytes[static_cast<std::size_t>(font_record_offset('B'))], 0)
        << "record B untouched";
}

TEST_F(CharacterCells, NoPathsInstallsAnEmptyCharacter) {
    TextFont font;
    // 0x11 is neither padding nor zero, so the FF bytes below can only come from the install.
    font.bytes.fill(0x11);
    install_character(font, 'x', cell_polygons(read(Bp5{}.bytes())));
    EXPECT_EQ(record_hex(font, 'x', 3), "FF FF FF");
}

TEST_F(CharacterCells, InstallingAgainReplacesTheWholeShape) {
    Bp5 big;
    for (int i = 0; i < 10; ++i)
        big.polygon({{i, 0}, {i, 14}, {14, i}});
    Bp5 small;
    small.polygon({{1, 2}, {3, 4}});
    TextFont font;
    font.bytes.fill(255);
    install_character(font, 'Q', cell_polygons(read(big.bytes())));
    install_character(font, 'Q', cell_polygons(read(small.bytes())));
    // Comparing whole tables, rather than the first bytes, would show any byte left over from the
    // ten triangles.
    TextFont expected;
    expected.bytes.fill(255);
    install_character(expected, 'Q', {{{1, 2}, {3, 4}}});
    EXPECT_EQ(font.bytes, expected.bytes);
    EXPECT_EQ(record_hex(font, 'Q', 5), "12 34 FF FF FF");
}

TEST_F(CharacterCells, SectionsBeyondOnePageAreCutAndSkipped) {
    Bp5 bp5;
    // Each section is longer than its limit. The reader has to run on to the terminator after it
    // stops keeping records, or the next section would start in the wrong place.
    for (int i = 0; i < 500; ++i)
        bp5.boxes.push_back(Box{1, i, i, i + 1, i + 1});
    for (int i = 0; i < 1100; ++i)
        bp5.polygon({{i % 16, 1}, {1, i % 16}});  // 2200 vertices
    const CharacterCell cell = read(bp5.bytes());
    EXPECT_EQ(cell.boxes, cell_box_limit);
    ASSERT_EQ(cell.paths.size(), static_cast<std::size_t>(cell_path_limit));
    ASSERT_EQ(cell.vertices.size(), static_cast<std::size_t>(cell_vertex_limit));
    // The paths are the file's paths, not box records read as paths.
    EXPECT_EQ(cell.paths[0].first_vertex, 1);
    EXPECT_EQ(cell.paths[1].first_vertex, 3);
    // Paths whose vertices lie beyond the ones read give no polygon.
    EXPECT_EQ(cell_polygons(cell).size(), static_cast<std::size_t>(cell_vertex_limit / 2));
}

TEST_F(CharacterCells, BrokenReferencesEndTheirChain) {
    Bp5 bp5;
    bp5.polygon({{1, 1}, {2, 2}, {3, 3}});  // vertices 1..3
    bp5.polygon({});                        // no vertex at all
    // Added directly, this path still counts, so the next polygon is path 4, while its vertices
    // continue at 4.
    bp5.paths.push_back(Path{1, 0, 99});    // first vertex beyond the file
    bp5.polygon({{4, 4}, {5, 5}});          // vertices 4..5
    bp5.vertices[4].next = 4;               // 5 -> 4 -> 5 ...: a circle
    bp5.vertices[1].next = 200;             // 2 -> nowhere
    const std::vector<GridPolygon> polygons = cell_polygons(read(bp5.bytes()));
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0], (GridPolygon{{1, 1}, {2, 2}}));
    EXPECT_EQ(polygons[1].size(), 5u);  // stops after as many steps as there are vertices
}

TEST_F(CharacterCells, CutAndMissingFilesAreHandled) {
    Bp5 bp5;
    bp5.polygon({{1, 1}, {2, 2}});
    bp5.terminators = false;
    std::string bytes = bp5.bytes();  // no terminators: the sections run to the file's end
    const CharacterCell all_boxes = read(bytes);
    EXPECT_EQ(all_boxes.paths.size(), 0u);  // without terminators every record reads as a box
    // Two zero records leave the box and path sections empty, so the next bytes are read as
    // vertices; these 20 hold one whole vertex and a part of the second.
    bytes =
        std::string(box_bytes, '\0') + std::string(path_bytes, '\0') + bp5.bytes().substr(8, 20);
    const CharacterCell cut = read(bytes);
    EXPECT_EQ(cut.vertices.size(), 1u);  // the second vertex is cut off
    CharacterCell cell;
    EXPECT_FALSE(read_character_cell(dir.file("NONE.BP5"), cell));
}

TEST_F(CharacterCells, FontTableLoadsCreatesOrRefuses) {
    TextFont font;
    EXPECT_EQ(load_font_table(dir.file("NEW.DBD"), font), FontLoad::missing);
    // A missing file still gives a blank table; its two ends are checked.
    EXPECT_EQ(font.bytes[0], 255);
    EXPECT_EQ(font.bytes[font_file_size - 1], 255);
    ASSERT_TRUE(test::write_file(dir.file("SHORT.DBD"), std::string(font_file_size - 1, 'a')));
    EXPECT_EQ(load_font_table(dir.file("SHORT.DBD"), font), FontLoad::wrong_length);
    font.bytes.fill(3);
    ASSERT_TRUE(save_font_table(dir.file("TFF.DBD"), font));
    EXPECT_EQ(test::read_file(dir.file("TFF.DBD")), std::string(font_file_size, '\3'));
    EXPECT_EQ(load_font_table(dir.file("TFF.DBD"), font), FontLoad::loaded);
    EXPECT_FALSE(save_font_table(dir.file("no/such/folder/TFF.DBD"), font));
}

}  // namespace
}  // namespace zota::fontgen
