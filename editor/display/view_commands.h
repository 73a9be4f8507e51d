#pragma once
// The view commands of the drawing menus: "Fit", "Zoom", "Cntr", "Xpnd", the four arrows,
// "Save", "Rstr", "View" and "Open". All are transparent: chosen while another command waits
// for a point, they run and the waiting goes on.
//
// Every command that changes the view first keeps the view in force in saved window 0 (so
// "Rstr" 0 goes back), and ends with a redraw of the drawing area, before which the
// outside_view marks of the active cell's boxes and paths are cleared: they were set for the
// old window.
namespace zota::editor {

struct Editor;

// Saved window `slot` (0..9, kept in the constants) takes the view in force.
void save_view(Editor& e, int slot);
// Clears the outside_view marks of every box and path of the active cell and redraws the
// drawing area for the view now in force.
void redraw_changed_view(Editor& e);

// "Fit": the extent of the active cell (its boxes, wires grown by half their width, texts
// with their reading side, and above rank 1 its instances' placed extents); an empty cell
// fits the whole world.
int fit_command(Editor& e);
// "Zoom": two corners picked without snapping, the second with a rubber box from the first;
// the rectangle is fitted. A cancelled pick leaves the view alone.
int zoom_command(Editor& e);
// "Cntr": the unsnapped point under the pointer becomes the centre (a typed point as typed).
int centre_command(Editor& e);
// "Xpnd": twice the width.
int expand_command(Editor& e);
// The arrows: the centre moves by half the window.
int pan_left_command(Editor& e);
int pan_right_command(Editor& e);
int pan_up_command(Editor& e);
int pan_down_command(Editor& e);
// "Save": "Save Window No.? (1-9)", a key 1..9 keeps the view there, Esc gives up, other keys
// are ignored. The picture stays.
int save_window_command(Editor& e);
// "Rstr": "Restore Window No.? (0-9)", 1..9 takes that window (window 0 first keeps the view),
// 0 or the right button exchanges the view with window 0, Esc gives up.
int restore_window_command(Editor& e);
// "View" and "Open": the layer list of the active rank asked as text ("View ?", "Open ?"), or
// in layer-table mode chosen by toggling entries of the table in the menu column; the View
// or Open set follows it. The status rows are redrawn, the picture is not.
int view_layers_command(Editor& e);
int open_layers_command(Editor& e);

}  // namespace zota::editor
