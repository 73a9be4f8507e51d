#pragma once
// The text-cell furniture of the cell level: the environment screen with its information and
// dialog areas, the clock and date on the top band, and the listing window that the cell
// collection, "Show", "Form" and the function-key listing page through.
#include <string>
#include <vector>

namespace zota::editor {

struct Editor;

// Draws the whole environment screen with the cell menu (the active rank becomes 0, the text
// limits those of the information area) and makes the dialog area the place for text.
void draw_environment_screen(Editor& e);
// Makes the dialog area of the environment screen the text area, without drawing.
void use_dialog_area(Editor& e);
// Makes the dialog line of the drawing screen the text area (a question asked at the cell
// level while the drawing screen is still shown).
void use_dialog_line(Editor& e);
// Redraws the time of day when its seconds changed since the last call (or always with
// `force`).
void refresh_clock(Editor& e, bool force = false);

// The date and the time of day as the editor shows them: "%02d-%02d-%04d" (month, day, year)
// and "%02d:%02d:%02d".
std::string date_text(int year, int month, int day);
std::string time_text(int hour, int minute, int second);

// The text of the information line about the drawing directory for a path, given the width
// of the area in columns.
std::string drawing_directory_line(const std::string& path, int width);

// The listing window, the whole area between the bands.
void open_listing(Editor& e);
// " %s " in black on light grey at the left, then two rows down.
void listing_title(Editor& e, const std::string& text);
// n rows down, back to the left limit.
void listing_newline(Editor& e, int n);
// True when the row has passed the bottom row - 2; then waits (listing_wait) first, and the
// caller clears the window and goes on.
bool listing_page_full(Editor& e);

// A listed cell of the cell collection that the pointer can pick.
struct ListedCell {
    int column = 0, row = 0, width = 0;
    int cell = 0;  // directory number
};
// Waits for a key or a mouse button. With `cells`, a button press with the pointer on one of
// them gives its directory number; otherwise (and for keys) 0.
int listing_wait(Editor& e, const std::vector<ListedCell>* cells = nullptr);
// Ends the listing: the pointer may draw its cross-hair and rubber band again.
void close_listing(Editor& e);

}  // namespace zota::editor
