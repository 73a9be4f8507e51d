#pragma once
// The editor's painter of the drawing of cells (db/cell_drawing.h): the walk and the objects'
// geometry come from the database, and this turns each stroke into pixels of the drawing
// area by the pixel rules, mapping world points through the view (editor/display/screen_map.h).
#include <cstdint>

#include "db/cell_drawing.h"
#include "editor/display/draw.h"
#include "editor/display/draw_state.h"
#include "editor/display/pixels.h"
#include "editor/display/screen_map.h"

namespace zota::editor {

// The pixel clip of cell drawing: the drawing area, or the whole screen when the drawing area
// has been made the whole screen.
screen::ClipRect drawing_clip(const Editor& e);

// The look of the abort check (DrawingAbort::look): the keyboard and the right button. Esc and
// the button stop the drawing, a blank sets space_seen, any other key is kept for the command
// loops. Returns true to stop.
bool look_for_abort(Editor& e);
// Makes `e.drawing.abort` look at this editor's keyboard.
void connect_drawing_abort(Editor& e);

class PixelPainter final : public DrawingPainter {
  public:
    explicit PixelPainter(Editor& e);

    void rectangle(const WorldRect& r, int colour, std::uint8_t dash,
                   const std::uint8_t* fill) override;
    void polyline(const IntPoint* points, const bool* picked, int count, int colour,
                  int picked_colour, std::uint8_t dash, const std::uint8_t* fill) override;
    void segment(IntPoint a, IntPoint b, int colour, std::uint8_t dash) override;
    void text_origin(std::int64_t x, std::int64_t y, int colour) override;
    void wrong_rank(int cell, int parent) override;

    const ScreenMap& map() const { return map_; }
    const screen::ClipRect& clip() const { return clip_; }

  private:
    Editor& e_;
    ScreenMap map_;
    screen::ClipRect clip_;
    ScreenPolygon& polygon_;
};

// What the editor's drawings take: the layers' colours, fills and dashes with the "Fill" and
// "Dash" switches; the view's window, detail limit and the View set in force.
DrawingStyle drawing_style(const Editor& e);
DrawingWindow drawing_window(const Editor& e);

// One drawing of the editor: its pixel painter and the database's object drawing over the
// store, with the layer styles, the view's window and the View set in force.
class EditorDrawing {
  public:
    explicit EditorDrawing(Editor& e);
    EditorDrawing(const EditorDrawing&) = delete;
    EditorDrawing& operator=(const EditorDrawing&) = delete;

    // Every object in colour 0 (erase) or highlight_colour (highlight); the layers' colours
    // for normal.
    void set_mode(DrawMode mode) {
        objects.forced_colour = mode == DrawMode::erase       ? background_colour
                                : mode == DrawMode::highlight ? highlight_colour
                                                              : -1;
    }

    PixelPainter painter;
    DrawingStyle style;
    DrawingWindow window;
    ObjectDrawing objects;
    ActiveCell active;
};

}  // namespace zota::editor
