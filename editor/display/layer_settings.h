#pragma once
// The settings the creation and editing commands work with: the layer of new boxes and paths
// ("Layr"), the layer of new texts ("tLyr"), the width of new paths ("Wdth"), the size of new
// texts ("tSiz") and the kind of object that "Add" and the selections act on ("Obj"). The
// values live in the constants; each command redraws the status rows that show them.
//
// The prompts are shared: pick_layer by "lDrw" ("Layer ?") and ask_width by "cWSz".
namespace zota::editor {

struct Editor;

// A layer from 1 to 64, or 0 when none was chosen. With the layer table in use it is picked
// from the table in the menu column (Esc or a right-button press left of the menu column
// chooses none); otherwise `prompt` is asked on the dialog line with `default_layer` offered,
// again until the answer is a layer or the question is cancelled.
int pick_layer(Editor& e, int default_layer, const char* prompt);

// Bounds of an accepted width in basic units: 0, or a magnitude of at least 2 and at most
// 65,536 (negative widths are kept).
constexpr long min_width = 2;
constexpr long max_width = 65536;
// "Path Width/Text Size ?" on the dialog line with `current` in physical units as the
// default; the answer in basic units (rounded half away from zero, limited to the coordinate
// range) is asked again until it is an accepted width. False when the question was
// cancelled (`width` is then untouched).
[[nodiscard]] bool ask_width(Editor& e, long current, long& width);

// The command handlers.
int box_layer_command(Editor& e);   // "Layr": "Path/Text Layer ?" for box_layer
int text_layer_command(Editor& e);  // "tLyr": the same for text_layer
int width_command(Editor& e);       // "Wdth": ask_width for path_width
// "tSiz": ask_width for text_size, kept by the text-size rule (round_text_size of
// db/text_font.h: a multiple of 15 from 15 to 30,720).
int text_size_command(Editor& e);
// "Obj": "Object ?" (8 characters) with object_text offered; the status rows then work out
// the kind (B boxes, P paths, a cell's name its instances; anything else "No Object!" and
// boxes).
int object_command(Editor& e);

}  // namespace zota::editor
