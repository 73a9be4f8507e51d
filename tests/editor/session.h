#pragma once
// Helpers of the editor's tests: small drawing directories made with the database's own
// writers, scripted runs of the zota program, and the places of the menu entries for scripts.
#include <memory>
#include <string>
#include <vector>

#include "db/records.h"
#include "tests/support/golden.h"

namespace zota {
class ScopedMessageSink;
}

namespace zota::editor {
struct Editor;
class DialogSink;
}  // namespace zota::editor

namespace zota::editor::test {

// One editor in this process on a headless screen driven by a script, in a scratch drawing
// folder named for the session (the current directory while the session lives). Write
// FORM.DBD and the cells, then start it.
class EditorSession {
  public:
    explicit EditorSession(const std::string& name);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;
    // Writes `script` and runs the start-up with it; see started().
    Editor& start(const std::string& script);
    bool started() const { return started_; }
    const ::zota::test::ScratchDir& dir() const { return dir_; }

  private:
    ::zota::test::ScratchDir dir_;
    std::unique_ptr<Editor> editor_;
    std::unique_ptr<DialogSink> sink_;
    std::unique_ptr<ScopedMessageSink> installed_;
    bool started_ = false;
};

// A cell to write into the drawing directory of the current folder.
struct CellSpec {
    std::string name;
    int rank = 1;
    std::vector<Box> boxes;
    std::vector<CellInstance> instances;  // tag = cell number (+ flag bits)
    // Texts: reference point, size and characters (one path each, layer 1).
    struct Text {
        std::int32_t x = 0, y = 0, size = 15;
        std::string characters;
    };
    std::vector<Text> texts;
    bool pool = false;  // written as an attached cell (rank word 17), no files
};

// Moves into a new folder inside the current one whose full path is always too long for the
// environment screen, so that screens showing it are the same in every build folder.
void enter_long_folder();

// Writes FORM.DBD with the given lines.
void write_form(const std::vector<std::string>& lines);
// Writes the cells' files and CELLS5.DBD (cells numbered in order from 1).
void write_drawing(const std::vector<CellSpec>& cells);

// Box and instance records for the specs.
Box box(int layer, std::int32_t l, std::int32_t b, std::int32_t r, std::int32_t t);
CellInstance instance(int cell, std::int32_t x, std::int32_t y, std::uint16_t flags = 0);

// The text forms of the records of a .BP5 / .CL5 file (one record a line), for expectations
// that read as strings: "B 1 0 0 10 10" (flags as hex after B when not the bare layer),
// "P 8001 15 1", "V 1 0 0 2", "I 1 10 20".
std::string geometry_text(const std::string& bp5_bytes);
std::string instances_text(const std::string& cl5_bytes);

// Runs the editor in the current folder, headless, with `script` as its input (written to
// session.txt), the given extra arguments and environment settings ("NAME=value ...").
::zota::test::RunResult run_zota(const std::string& script, const std::string& arguments = "",
                                 const std::string& environment = "");

// True when drawing `text` at text cell (column, row) with limit `right` in colour
// `foreground` on dark grey changes no pixel: the screen shows that text there.
bool screen_shows(Editor& e, int column, int row, int right, const std::string& text,
                  int foreground);

// Script lines that point at and right-click a menu entry in 640 x 480: a cell-menu entry, or
// a drawing-menu entry (1..56) of the menu shown.
std::string cell_menu(int entry);
std::string drawing_menu(int entry);
// Right-click in the drawing area: the other drawing menu is shown.
std::string switch_menu();

}  // namespace zota::editor::test
