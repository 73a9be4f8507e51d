#include "editor/display/redraw.h"

#include "editor/display/pixels.h"
#include "editor/shell/editor.h"
#include "editor/shell/menus.h"
#include "editor/shell/status.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

constexpr int outline_colour = 7;
constexpr std::uint8_t instance_dash = 0x88;

screen::ClipRect drawing_clip(const ScreenGeometry& g) {
    return {g.area_left, g.area_top, g.area_right, g.area_bottom};
}

void draw_world_rectangle(const Editor& e, long l, long b, long r, long t, int colour,
                          std::uint8_t dash, const screen::ClipRect& clip) {
    ScreenPoint p1 = world_to_screen(e.view, l, t), p2 = world_to_screen(e.view, r, b);
    int phase = 0;
    draw_line(p1.x, p1.y, p2.x, p1.y, colour, dash, clip, &phase);
    draw_line(p1.x, p1.y, p1.x, p2.y, colour, dash, clip, &phase);
    if (p2.y != p1.y) draw_line(p1.x, p2.y, p2.x, p2.y, colour, dash, clip, &phase);
    if (p2.x != p1.x) draw_line(p2.x, p1.y, p2.x, p2.y, colour, dash, clip, &phase);
}

// Whether a world rectangle can touch the window at all (the view is normalised).
bool visible(const Editor& e, long l, long b, long r, long t) {
    return r >= e.view.world_left && l <= e.view.world_right && t >= e.view.world_bottom &&
           b <= e.view.world_top;
}

}  // namespace

void rebuild_layer_sets(Editor& e) {
    int r = e.active_rank >= 1 && e.active_rank <= 15 ? e.active_rank - 1 : 0;
    if (e.constants.layer_table_mode) {
        std::int16_t numbers[FormSettings::layer_table_capacity] = {};
        for (int k = 0; k < e.form.layer_count && k < FormSettings::layer_table_capacity; ++k)
            numbers[k] = e.form.layer_table[k].layer_number;
        e.view_layers =
            layers_of_menu_mask(e.constants.view_menu_mask[r], numbers, e.form.layer_count);
        e.open_layers =
            layers_of_menu_mask(e.constants.open_menu_mask[r], numbers, e.form.layer_count);
    } else {
        e.view_layers = parse_layer_list(e.constants.view_text[r]);
        e.open_layers = parse_layer_list(e.constants.open_text[r]);
    }
}

void draw_cell_contents(Editor& e) {
    const screen::ClipRect clip = drawing_clip(e.geometry);
    ObjectStore& store = e.store;
    store.for_each_box([&](int, BoxRef b) {
        int layer = layer_of(b.flags());
        if (!e.view_layers.has(layer)) return;
        if (!visible(e, b.left(), b.bottom(), b.right(), b.top())) return;
        draw_world_rectangle(e, b.left(), b.bottom(), b.right(), b.top(), e.layer_colour[layer],
                             0xFF, clip);
    });
    for (int n = 1; n <= store.path_count; ++n) {
        PathRef p = store.path_ref(n);
        if (!p) break;
        int flags = p.flags();
        int layer = layer_of(flags);
        if (!e.view_layers.has(layer)) continue;
        int colour = e.layer_colour[layer];
        bool text = (flags & path_flags::text) != 0;
        bool first = true;
        ScreenPoint previous;
        for (VertexWalk walk(store, n); walk.next();) {
            VertexRef v = walk.vertex();
            if (v.tag() & vertex_tag::text_data) continue;
            ScreenPoint s = world_to_screen(e.view, v.x(), v.y());
            if (text) {
                draw_line(s.x - 2, s.y, s.x + 2, s.y, colour, 0xFF, clip);
                draw_line(s.x, s.y - 2, s.x, s.y + 2, colour, 0xFF, clip);
                break;
            }
            if (!first) draw_line(previous.x, previous.y, s.x, s.y, colour, 0xFF, clip);
            previous = s;
            first = false;
        }
    }
    if (e.active_rank < 2) return;
    store.for_each_instance(0, [&](int, InstanceRef i) {
        const CellEntry* c = e.directory.entry(i.cell());
        if (!c) return;
        CellExtent x = placed_extent(c->extent(), orientation_of(i.tag()), i.x(), i.y());
        if (!visible(e, x.left, x.bottom, x.right, x.top)) return;
        draw_world_rectangle(e, x.left, x.bottom, x.right, x.top, outline_colour, instance_dash,
                             clip);
    });
}

void redraw(Editor& e, unsigned frame_flags) {
    bool was_shown = e.pointer.pointer_shown;
    hide_pointer(e);
    normalise_view(e.view, e.geometry, e.constants.drawing_resolution);
    paint_screen_frame(e.geometry, frame_flags);
    if (frame_flags & frame::menu_column) {
        forget_highlight(e);
        paint_menu(e);
    }
    e.dialog.dialog_line_live = true;
    if (frame_flags & frame::drawing_area) draw_cell_contents(e);
    if (frame_flags & frame::status_fields) refresh_status(e, status::command_row);
    if (was_shown) show_pointer(e);
}

void install_world_mapper(Editor& e) {
    screen::set_world_mapper([&e](long wx, long wy, int& px, int& py) {
        ScreenPoint s = world_to_screen(e.view, wx, wy);
        px = s.x;
        py = s.y;
        return s.x >= 0 && s.y >= 0 && s.x <= e.geometry.last_x && s.y <= e.geometry.last_y;
    });
}

}  // namespace zota::editor
