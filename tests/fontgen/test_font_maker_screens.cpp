// The font maker as a user runs it: the built fontgen driven by headless scripts in a scratch
// drawing folder, its screens compared with tests/golden/fontgen/ and its font file checked
// byte by byte.
#include <filesystem>
#include <string>
#include <vector>

#include "db/records.h"
#include "db/text_font.h"
#include "tests/support/golden.h"

namespace zota {
namespace {

// Quotes a word for the shell. A quote inside it closes the quoted part, adds an escaped quote and
// opens a new part, so it's becomes 'it'\''s'.
std::string shell_word(const std::string& word) {
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A .BP5 file of polygons (no boxes), each path's vertices following the last.
std::string bp5(const std::vector<std::vector<GridPoint>>& polygons) {
    std::string out(box_bytes, '\0');
    std::uint8_t r[box_bytes];
    // First vertex number of the path being written. It grows by each polygon's size, so the two
    // bars of BAR.BP5 start at vertices 1 and 3.
    int first = 1;
    for (const auto& polygon : polygons) {
        encode_path(Path{1, 0, static_cast<std::uint16_t>(first)}, r);
        out.append(reinterpret_cast<const char*>(r), path_bytes);
        first += static_cast<int>(polygon.size());
    }
    out.append(path_bytes, '\0');
    // Vertex numbers run on through the whole file and do not restart with a path: the links of
    // the two bars are 2, 0, 4 and 0.
    int number = 1, owner = 1;
    for (const auto& polygon : polygons) {
        for (std::size_t i = 0; i < polygon.size(); ++i, ++number) {
            const bool last = i + 1 == polygon.size();
            encode_vertex(Vertex{static_cast<std::uint16_t>(owner), polygon[i].x, polygon[i].y,
                                 static_cast<std::uint16_t>(last ? 0 : number + 1)},
                          r);
            out.append(reinterpret_cast<const char*>(r), vertex_bytes);
        }
        ++owner;
    }
    out.append(vertex_bytes, '\0');
    return out;
}

class FontMakerScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::write_file(dir.file("TRI.BP5"), bp5({{{0, 0}, {15, 0}, {0, 15}}})));
        ASSERT_TRUE(test::write_file(dir.file("EMPTY.BP5"), bp5({})));
        ASSERT_TRUE(
            test::write_file(dir.file("BAR.BP5"), bp5({{{2, 3}, {4, 5}}, {{6, 7}, {8, 9}}})));
    }
    // Runs the built program once with the given script and extra arguments and returns its exit
    // status. It works inside the scratch folder, so cells, screen shots and the font file go by
    // plain names there; a second call in one test meets the files the first one left.
    int run_fontgen(const std::string& script, const std::vector<std::string>& args = {}) {
        EXPECT_TRUE(test::write_file(dir.file("script.txt"), script));
        std::string command = "cd " + shell_word(dir.path()) + " && ZOTA_CONSOLE=headless " +
                              shell_word(test::product_dir() + "/fontgen") + " --script script.txt";
        for (const std::string& a : args)
            command += " " + shell_word(a);
        // The arguments are quoted once for the inner shell, and the whole command again so that
        // sh -c gets it as one word. The time limit turns a program that never ends into a failed
        // status.
        const test::RunResult result = test::run("timeout 60 sh -c " + shell_word(command));
        last_output = result.output;
        return result.status;
    }
    std::string last_output;
    std::string record(const std::string& font, int code, int n) {
        std::string text;
        char hex[4];
        for (int i = 0; i < n; ++i) {
            // Through unsigned char because a plain char may be signed: FF would become -1, print
            // as FFFFFFFF and be cut to FFF by the buffer.
            std::snprintf(hex, sizeof hex, "%02X",
                          static_cast<unsigned char>(
                              font[static_cast<std::size_t>(font_record_offset(code) + i)]));
            text += (i ? " " : "") + std::string(hex);
        }
        return text;
    }
    std::string shot(const std::string& name) { return test::read_file(dir.file(name)); }
    test::ScratchDir dir;
};

TEST_F(FontMakerScreens, TriangleForAInstallsTheRecordAndWritesTheFile) {
    // The name is typed in small letters and without its extension, yet TRI.BP5 is the cell used.
    // The script's end also ends the program, with status 0.
    ASSERT_EQ(
        run_fontgen("wait 5\nshot start\nline tri\nwait 5\nshot asked\nkey A\nwait 5\nshot ok\n"),
        0);
    EXPECT_TRUE(test::matches_golden("fontgen/start.txt", shot("start")));
    EXPECT_TRUE(test::matches_golden("fontgen/asked.txt", shot("asked")));
    EXPECT_TRUE(test::matches_golden("fontgen/installed.txt", shot("ok")));
    const std::string font = test::read_file(dir.file("TFF.DBD"));
    ASSERT_EQ(font.size(), static_cast<std::size_t>(font_file_size));
    EXPECT_EQ(record(font, 'A', 6), "00 F0 0F FF FF FF");
    // Every other byte of the new table is 255.
    std::string expected(font_file_size, '\xFF');
    // The length 3 is given because the first new byte is zero and would otherwise end the string
    // at once. The FF that ends the polygon needs no change, as the table is FF already.
    expected.replace(static_cast<std::size_t>(font_record_offset('A')), 3, "\x00\xF0\x0F", 3);
    EXPECT_EQ(font, expected);
}

TEST_F(FontMakerScreens, EmptyCellAndReplacedCharacter) {
    // BAR alone would give x the bytes 23 45 FF 67 89 FF, so 67 or 89 in the fourth or fifth place
    // would betray the old shape. All three installs go through one run and one table.
    ASSERT_EQ(run_fontgen("line BAR\nwait 5\nkey x\nwait 30\nline EMPTY\nwait 5\nkey y\nwait 30\n"
                          "line TRI\nwait 5\nkey x\nwait 30\n"),
              0);
    const std::string font = test::read_file(dir.file("TFF.DBD"));
    ASSERT_EQ(font.size(), static_cast<std::size_t>(font_file_size));
    EXPECT_EQ(record(font, 'y', 3), "FF FF FF");
    // The second install of x replaces the two bars by the triangle entirely.
    EXPECT_EQ(record(font, 'x', 8), "00 F0 0F FF FF FF FF FF");
}

TEST_F(FontMakerScreens, ExtendedAndControlKeysAreIgnoredAtTheKeyQuestion) {
    // The three ignored keys must neither install a character nor end the question, so the B after
    // them is still the answer.
    ASSERT_EQ(
        run_fontgen(
            "line TRI\nwait 5\nkey F1\nkey Ctrl+A\nkey Up\nwait 5\nshot asked\nkey B\nwait 30\n"),
        0);
    EXPECT_TRUE(test::matches_golden("fontgen/asked_again.txt", shot("asked")));
    const std::string font = test::read_file(dir.file("TFF.DBD"));
    EXPECT_EQ(record(font, 'B', 4), "00 F0 0F FF");
}

TEST_F(FontMakerScreens, EnterAtTheKeyQuestionEndsWithoutWriting) {
    const std::string old_font(font_file_size, 'Q');
    ASSERT_TRUE(test::write_file(dir.file("MINE.DBD"), old_font));
    ASSERT_EQ(run_fontgen("line TRI\nwait 5\nkey Enter\nwait 5\n", {"MINE.DBD"}), 0);
    EXPECT_EQ(test::read_file(dir.file("MINE.DBD")), old_font);
    ASSERT_EQ(run_fontgen("line TRI\nwait 5\nkey Enter\nwait 5\n"), 0);
    EXPECT_TRUE(test::read_file(dir.file("TFF.DBD")).empty())
        << "no file for a new table never used";
}

TEST_F(FontMakerScreens, WrongLengthFileEndsTheProgram) {
    const std::string short_font(font_file_size - 1, 'Q');
    ASSERT_TRUE(test::write_file(dir.file("TFF.DBD"), short_font));
    // The script goes on after the error, so the unchanged file below also shows that those later
    // keys install nothing.
    ASSERT_EQ(run_fontgen("wait 5\nshot screen\nline TRI\nkey A\n"), 1);
    EXPECT_NE(last_output.find("Font File is the Wrong Length!"), std::string::npos) << last_output;
    EXPECT_TRUE(test::matches_golden("fontgen/wrong_length.txt", shot("screen")));
    EXPECT_EQ(test::read_file(dir.file("TFF.DBD")), short_font);
}

TEST_F(FontMakerScreens, FilesAreFoundInAnyCaseOfTheirNames) {
    // The font file and the character cell are on the disk in other letters than typed: they
    // are the files used, and the font file is replaced under its own name.
    const std::string old_font(font_file_size, 'Q');
    ASSERT_TRUE(test::write_file(dir.file("MINE.DBD"), old_font));
    std::filesystem::rename(dir.file("TRI.BP5"), dir.file("Tri.bp5"));
    ASSERT_EQ(run_fontgen("line tri\nwait 5\nkey A\nwait 30\n", {"mine.dbd"}), 0) << last_output;
    const std::string font = test::read_file(dir.file("MINE.DBD"));
    ASSERT_EQ(font.size(), static_cast<std::size_t>(font_file_size));
    EXPECT_EQ(record(font, 'A', 4), "00 F0 0F FF");
    EXPECT_EQ(record(font, 'B', 2), "51 51");  // the rest of the old table is kept
    EXPECT_FALSE(std::filesystem::exists(dir.file("mine.dbd")));
}

TEST_F(FontMakerScreens, MissingCellAsksAgainAndAFailedWriteIsReported) {
    // The folder does not exist, so the table starts as a new one and only saving it fails. The
    // failure is shown on the screen and the exit status stays 0.
    ASSERT_EQ(run_fontgen("line NOSUCH\nwait 5\nshot missing\nwait 40\nline TRI\nwait 5\nkey "
                          "A\nwait 5\nshot failed\n",
                          {"no/such/folder/TFF.DBD"}),
              0);
    EXPECT_TRUE(test::matches_golden("fontgen/missing_cell.txt", shot("missing")));
    EXPECT_TRUE(test::matches_golden("fontgen/write_failed.txt", shot("failed")));
}

}  // namespace
}  // namespace zota
