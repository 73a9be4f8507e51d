#pragma once
// The dot grid: a dot at every point of the dot grid spacing inside the window, drawn with
// XOR in colour 7 so that drawing it twice takes it away. The editor keeps the spacing of the
// grid on the screen, so it can take that grid away again whatever the grid in use is now.
// And the grid commands "Grid", "wGrd" and "dGrd".
namespace zota::editor {

struct Editor;

// XOR-draws the dots of spacing `g` (basic units) over the window: nothing when they would be
// 4 pixels apart or closer, or g is not positive. Columns and rows on the clip rectangle's
// border or outside it get none.
void draw_dot_grid(Editor& e, long g);
// Draws the dot grid in use over a picture that has none and remembers it as on the screen.
void show_dot_grid(Editor& e);
// Takes the grid on the screen away, if there is one.
void remove_dot_grid(Editor& e);
// When the dot grid is switched on and the spacing in use differs from the one on the screen,
// the dots on the screen are replaced by those of the spacing in use (1..2097152 only).
void replace_dot_grid(Editor& e);

// "Grid": the dot grid's switch, the grid shown or taken away, the menu repainted (the entry
// bright while the grid is on).
int grid_command(Editor& e);
// "wGrd": the next working grid (after the last of the count back to 1); from a function key
// that carries a value it asks "Working Grid ?" for spacing number 0 instead.
int working_grid_command(Editor& e);
// "dGrd": the same for the dot grid ("Dot Grid ?"), then the grid on the screen replaced by
// the new one when the switch is on and the spacing lies between 1 and 2097152.
int dot_grid_command(Editor& e);

}  // namespace zota::editor
