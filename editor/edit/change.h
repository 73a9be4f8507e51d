#pragma once
// "cLyr" and "cWSz": another layer for the selection, another width for the selected paths
// and another size for the selected texts. Both act on every layer, protected ones included,
// and remember their last answer for the next time (layer 1 and width 0 at start).
namespace zota::editor {

struct Editor;

// The selection moved to `layer` (1..64): every wholly selected box gets flags = layer | its
// four edge bits (bit 7 and bits 12-15, outside_view among them, cleared) and is drawn again
// highlighted; every path with `selected` has bits 0-7 replaced by the layer and bit 14
// cleared, and is drawn again. Each is taken off the screen first.
void change_layer(Editor& e, int layer);
// Every path with `selected` gets width `width`, a text round_text_size(width) (db/text_font.h);
// each is taken off the screen first and drawn again.
void change_width(Editor& e, long width);

// "cLyr": the layer question ("Path/Text Layer ?", or a pick in the layer table) with the last
// cLyr layer offered; none chosen ends the command.
int change_layer_command(Editor& e);
// "cWSz": "Path Width/Text Size ?" (ask_width) with the last cWSz width offered; a cancel ends
// the command.
int change_width_command(Editor& e);

}  // namespace zota::editor
