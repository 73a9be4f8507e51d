#pragma once
// "Dash", "Fill" and "Clrs": the per-layer dash pattern, fill pattern and colour, edited on the
// Layer Attributes screen in the centred frame. The screen shows the fill samples 0..13, the
// dash samples 0..6 and, in four blocks of 16 layers, each layer's fill number, dash number
// and its own number in its colour. The values go to the constants file with the next save;
// the picture is drawn anew with them when the screen closes.
namespace zota::editor {

struct Editor;

// Draws the whole screen in the frame.
void show_layer_attributes(Editor& e);
// Rewrites the four blocks of layer numbers and clears the two prompt rows.
void refresh_layer_numbers(Editor& e);

// "Dash": asks "Dash Layer ?" then " ... Dash No.?" (0..6) for layer after layer; N makes
// every line solid until "Dash" is used again, any other ending turns dashes back on.
int dash_command(Editor& e);
// "Fill": "Fill Layer ?" then " ... Fill No.?" (0..13); N turns filling off, S makes every
// fill solid; any other ending turns filling on and solid filling off. Esc at the pattern
// asks for a layer again.
int fill_command(Editor& e);
// "Clrs": "Color Layer ?" then " ... Color (r,o,y,g,c,b,m,w)": one of the eight letters (in
// either case) sets the layer's colour, any other character changes nothing.
int colour_command(Editor& e);

}  // namespace zota::editor
