/*
 * Gives the selected boxes and paths a new layer, or the selected paths a new width, by rewriting
 * one word per record. The command handlers ask for the value, keep it in the Editor as the next
 * default and pass it to the function that walks the store. Both walks need the active cell's
 * geometry in the store and treat an object as erase, write, show: the erasure gets only the
 * record number, so it must come while the record still describes what is on the screen.
 */
#include "editor/edit/change.h"

#include "db/records.h"
#include "db/text_font.h"
#include "editor/display/layer_settings.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/object_display.h"
#include "editor/shell/editor.h"
#include "editor/shell/status.h"

namespace zota::editor {

namespace {

// Cleared as a group before the new layer is or-ed in; going from layer 5 to layer 2 by or-ing
// alone would give 7.
constexpr std::int32_t path_layer_bits = 0x00ff;

}  // namespace

void change_layer(Editor& e, int layer) {
    ObjectStore& s = e.store;
    if (!active_geometry_ready(e)) return;
    for (int n = 1; n <= s.box_count; ++n) {
        const std::int32_t flags = s.get_box(box_field::flags, n);
        // The whole mask is compared, so a box with only some of its edges selected keeps its
        // layer.
        if ((flags & box_flags::edges) != box_flags::edges) continue;
        erase_box(e, n);
        // Box n was just read: its page is held, so the write cannot fail.
        static_cast<void>(s.put_box(layer | (flags & box_flags::edges), box_field::flags, n));
        show_box(e, n);
    }
    for (int n = 1; n <= s.path_count; ++n) {
        const std::int32_t flags = s.get_path(path_field::flags, n);
        if (!(flags & path_flags::selected)) continue;
        erase_path(e, n);
        // Path n was just read: its page is held, so the write cannot fail.
        static_cast<void>(s.put_path(
            (flags & ~(path_layer_bits | path_flags::outside_view)) | layer, path_field::flags, n));
        show_path(e, n);
    }
}

void change_width(Editor& e, long width) {
    ObjectStore& s = e.store;
    if (!active_geometry_ready(e)) return;
    for (int n = 1; n <= s.path_count; ++n) {
        const std::int32_t flags = s.get_path(path_field::flags, n);
        if (!(flags & path_flags::selected)) continue;
        erase_path(e, n);
        // Rounded separately for a text, so plain paths in the same selection still get the exact
        // width asked for.
        const long w = (flags & path_flags::text) ? round_text_size(width) : width;
        static_cast<void>(s.put_path(static_cast<std::int32_t>(w), path_field::width, n));
        show_path(e, n);
    }
}

int change_layer_command(Editor& e) {
    const int layer = pick_layer(e, e.change_layer_default, "Path/Text Layer ?");
    // Layer 0 means that none was chosen, and the remembered default then stays.
    if (layer != 0) {
        e.change_layer_default = layer;
        change_layer(e, layer);
    }
    refresh_status(e, status::command_row);
    return 0;
}

int change_width_command(Editor& e) {
    long width = 0;
    if (ask_width(e, e.change_width_default, width)) {
        e.change_width_default = width;
        change_width(e, width);
    }
    refresh_status(e, status::command_row);
    return 0;
}

}  // namespace zota::editor
