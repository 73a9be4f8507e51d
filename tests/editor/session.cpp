/*
 * Gives editor tests their drawing folders, their runs and readable results. A test writes the
 * form and cells first, then either starts an editor inside its own process through EditorSession
 * or runs the zota program as a separate process. Saved files are turned into one line of text per
 * record, and the menu helpers return script lines to join into the input of either kind of run.
 */
#include "tests/editor/session.h"

#include <cstdio>
#include <filesystem>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/store.h"
#include "editor/shell/editor.h"
#include "editor/shell/message_sink.h"
#include "editor/shell/startup.h"
#include "platform/screen.h"
#include "platform/script.h"

namespace zota::editor::test {

EditorSession::EditorSession(const std::string& name) : dir_(name) {}

// This body runs before the members go. They are then destroyed in reverse order of declaration:
// the installed sink, the sink, the editor and last the folder, so each goes before what it
// depends on.
EditorSession::~EditorSession() {
    screen::close_screen();
    platform::set_script_path("");
}

Editor& EditorSession::start(const std::string& script) {
    ::zota::test::write_file("script.txt", script);
    // The script must be in place before start_editor, which already takes input from it.
    platform::set_script_path(dir_.file("script.txt"));
    editor_ = std::make_unique<Editor>();
    sink_ = std::make_unique<DialogSink>(*editor_);
    installed_ = std::make_unique<ScopedMessageSink>(sink_.get());
    // The editor is returned even when the start fails, so callers check started() before relying
    // on it.
    started_ = start_editor(*editor_);
    return *editor_;
}

// Compares the pixels before and after drawing the text. On a mismatch the text stays drawn in the
// framebuffer, so later checks see it.
bool screen_shows(Editor& e, int column, int row, int right, const std::string& text,
                  int foreground) {
    std::vector<std::uint8_t> before = screen::framebuffer.pixels;
    say_at(e.dialog, column, row, right, text, attr::make(foreground, 8));
    return screen::framebuffer.pixels == before;
}

void enter_long_folder() {
    const std::string name = "a_drawing_directory_whose_full_path_never_fits_the_information_area";
    std::error_code ec;
    // The error_code forms do not throw, and a folder left by an earlier run is no error.
    std::filesystem::create_directories(name, ec);
    std::filesystem::current_path(name, ec);
}

void write_form(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    ::zota::test::write_file("FORM.DBD", text);
}

Box box(int layer, std::int32_t l, std::int32_t b, std::int32_t r, std::int32_t t) {
    Box x;
    x.flags = static_cast<std::uint16_t>(layer);
    x.left = l;
    x.bottom = b;
    x.right = r;
    x.top = t;
    return x;
}

CellInstance instance(int cell, std::int32_t x, std::int32_t y, std::uint16_t flags) {
    CellInstance i;
    // The cell number and the flag bits share the one tag word.
    i.tag = static_cast<std::uint16_t>(cell | flags);
    i.x = x;
    i.y = y;
    return i;
}

void write_drawing(const std::vector<CellSpec>& cells) {
    auto store = std::make_unique<ObjectStore>();
    CellDirectory directory;
    CellFiles files(*store, directory);
    // All the entries are added before any records, so an instance may name a cell that comes
    // later in the list. The directory starts empty, so spec k gets number k + 1.
    for (const CellSpec& spec : cells)
        EXPECT_NE(directory.add_entry(spec.name, spec.rank), 0);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const CellSpec& spec = cells[k];
        int cell = static_cast<int>(k) + 1;
        store->start_cell();
        // Records are numbered from 1, and the count is raised in the same step that gives the
        // record its number.
        for (const Box& b : spec.boxes)
            EXPECT_TRUE(store->put_box_record(b, ++store->box_count));
        for (const CellSpec::Text& t : spec.texts) {
            int path = ++store->path_count;
            // The number the reference vertex will get when it is written below.
            int first = store->vertex_count + 1;
            Path p;
            p.flags = static_cast<std::uint16_t>(1 | path_flags::text);
            p.width = t.size;
            p.first_vertex = static_cast<std::uint16_t>(first);
            EXPECT_TRUE(store->put_path_record(p, path));
            int chars = text_vertices_for(t.characters.size());
            Vertex v;
            v.tag = static_cast<std::uint16_t>(path);
            v.x = t.x;
            v.y = t.y;
            v.next = static_cast<std::uint16_t>(chars > 0 ? first + 1 : 0);
            EXPECT_TRUE(store->put_vertex_record(v, ++store->vertex_count));
            for (int c = 0; c < chars; ++c) {
                Vertex cv;
                cv.tag = static_cast<std::uint16_t>(path | vertex_tag::text_data);
                pack_text_chars(t.characters, c, cv.x, cv.y);
                // vertex_count has not yet been raised for this vertex, so the one after it is
                // count + 2. For the first text of a cell with two character vertices, the links
                // run 1 to 2, 2 to 3, and 3 holds 0, the end of the chain.
                cv.next = static_cast<std::uint16_t>(c + 1 < chars ? store->vertex_count + 2 : 0);
                EXPECT_TRUE(store->put_vertex_record(cv, ++store->vertex_count));
            }
        }
        for (const CellInstance& i : spec.instances)
            EXPECT_TRUE(store->put_instance_record(i, 0, ++store->instance_count[0]));
        EXPECT_TRUE(directory.refresh_entry(cell, *store, spec.rank));
        if (spec.pool) {
            // Set after refresh_entry so that it has the last word on the rank: a pool cell gets
            // rank 1 whatever its spec says. The `continue` then skips the saving, so no files are
            // made.
            directory.entry(cell)->rank_word = 1 | rank_bits::pool;
            continue;
        }
        EXPECT_EQ(files.save_cell(cell, spec.rank), 0);
    }
    EXPECT_TRUE(write_directory(directory));
}

namespace {
std::string hex(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "%x", v);
    return b;
}
}  // namespace

// The file holds three tables in a row: boxes, paths, vertices. A record whose first word is 0
// ends each table, and the size checks stop the reading at a cut-off record.
std::string geometry_text(const std::string& bytes) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t at = 0, n = bytes.size();
    std::string out;
    char line[96];
    while (at + box_bytes <= n && load_u16(p + at) != 0) {
        Box b = decode_box(p + at);
        std::snprintf(line, sizeof line, "B %s %d %d %d %d\n", hex(b.flags).c_str(), b.left,
                      b.bottom, b.right, b.top);
        out += line;
        at += box_bytes;
    }
    // The end record is as long as a real one, so a whole box is stepped over to reach the paths.
    at += box_bytes;
    while (at + path_bytes <= n && load_u16(p + at) != 0) {
        Path q = decode_path(p + at);
        std::snprintf(line, sizeof line, "P %s %d %u\n", hex(q.flags).c_str(), q.width,
                      q.first_vertex);
        out += line;
        at += path_bytes;
    }
    at += path_bytes;
    while (at + vertex_bytes <= n && load_u16(p + at) != 0) {
        Vertex v = decode_vertex(p + at);
        std::snprintf(line, sizeof line, "V %s %d %d %u\n", hex(v.tag).c_str(), v.x, v.y, v.next);
        out += line;
        at += vertex_bytes;
    }
    return out;
}

std::string instances_text(const std::string& bytes) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::string out;
    char line[64];
    // A single table, ended by a zero tag or by the end of the bytes.
    for (std::size_t at = 0; at + instance_bytes <= bytes.size() && load_u16(p + at) != 0;
         at += instance_bytes) {
        CellInstance i = decode_instance(p + at);
        std::snprintf(line, sizeof line, "I %s %d %d\n", hex(i.tag).c_str(), i.x, i.y);
        out += line;
    }
    return out;
}

::zota::test::RunResult run_zota(const std::string& script, const std::string& arguments,
                                 const std::string& environment) {
    ::zota::test::write_file("session.txt", script);
    // `env` applies its settings from left to right, so a ZOTA_SCREEN in `environment` overrides
    // the headless one.
    return ::zota::test::run("env ZOTA_SCREEN=headless " + environment + " " +
                             ::zota::test::product_dir() + "/zota --script session.txt " +
                             arguments);
}

std::string cell_menu(int entry) {
    // Entry 3 is at row 12.
    return "cell 71 " + std::to_string(9 + entry) + "\nwait 1\nclick right\nwait 1\n";
}

std::string drawing_menu(int entry) {
    // Two entries share a row, the odd one at column 71 and the even one at 76. Entries 1 and 2
    // are on row 2, and entry 56 is on row 2 + 55 / 2 = 29.
    int row = 2 + (entry - 1) / 2;
    int column = entry % 2 == 1 ? 71 : 76;
    return "cell " + std::to_string(column) + " " + std::to_string(row) +
           "\nwait 1\nclick right\nwait 1\n";
}

std::string switch_menu() {
    return "pointer 200 200\nwait 1\nclick right\nwait 1\n";
}

}  // namespace zota::editor::test
