#pragma once
// "Info" and "Show": the first selected object of the active cell, in one line on the dialog
// line or as a listing in the centred frame. With nothing selected both show the free memory.
// Coordinates and widths are shown in physical units.
#include <string>
#include <vector>

namespace zota {
struct MemorySurvey;
}

namespace zota::editor {

struct Editor;

// The object reported on: the first box with any edge selected, else the first selected
// path, else the first selected instance of the active cell's own list, else none.
struct InfoSubject {
    enum class Kind { none, box, path, instance } kind = Kind::none;
    int number = 0;  // the box, path or list-0 instance number
};
InfoSubject info_subject(Editor& e);

// "Info"'s line: "Box #%d  Layer=%d", "Path/Text #%d  Layer=%d  Width/Size=%g", or for an
// instance "%s #%d %s X=%-10.8g Y=%-10.8g O=%-d" (name, number, "Attached" or "Rank=%d",
// position and orientation); for none the memory line. Also the title of "Show".
std::string info_line(Editor& e, const InfoSubject& subject);
// The colour "Info" shows its line in: 11 for boxes and paths, 10 for instances, 14 for the
// memory line.
int info_colour(const InfoSubject& subject);
// "Show"'s lines for a box (Left, Bottom, Right, Top, "*" before a selected edge) or a path
// (its vertices in chain order, numbered from 1, "*" before a picked one; a point as X and Y,
// a vertex of text characters as its eight characters up to the first 0). Empty for others.
std::vector<std::string> show_lines(Editor& e, const InfoSubject& subject);

// The free kilobytes of the memory kind `memory_mode` (db/store.h): expanded memory not in use,
// free extended memory, free disk or free ordinary memory.
long free_memory_k(const MemorySurvey& survey, int memory_mode);
// "%ldK %s (%dK DOS) Bytes Available" with those kilobytes, the MMODE text and the free
// ordinary memory.
std::string memory_line(const MemorySurvey& survey, int memory_mode, const std::string& mmode);

// The command handlers. "Show" of an instance shows the placed cell's summary pages (the cell
// menu's "Show") with its position; the active cell's objects stay as they are.
int info_command(Editor& e);
int show_command(Editor& e);

}  // namespace zota::editor
