/*
 * Scales each selected path that is not a text about a centre worked out from its own vertices,
 * changing vertex positions only. The handler keeps the limited multiplier as the next default,
 * erases the listed paths, scales them one by one and shows them again.
 */
#include "editor/edit/scale_paths.h"

#include <cmath>

#include "db/records.h"
#include "db/store.h"
#include "editor/edit/edit_support.h"
#include "editor/edit/reshape.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

constexpr int multiplier_chars = 15;

std::int32_t scaled(std::int32_t v, std::int32_t centre, float m) {
    // Truncation pulls a point towards the centre: v = 7, centre = 10 and m = 0.5 give -1.5, cut
    // to -1, so the result is 9.
    const double offset = static_cast<double>(std::int64_t{v} - centre) * m;
    return saturate_i32(std::int64_t{centre} + static_cast<std::int64_t>(std::trunc(offset)));
}

}  // namespace

bool path_centre(ObjectStore& store, int n, IntPoint& centre) {
    if (n < 1 || n > store.path_count) return false;
    std::int64_t sum_x = 0, sum_y = 0;
    std::int64_t segments = 0;
    bool first = true;
    std::int32_t px = 0, py = 0;
    for (VertexWalk walk(store, n); walk.next();) {
        const VertexRef v = walk.vertex();
        if (!first) {
            // Halving before adding keeps each pair within 32 bits; 3 and 5 count as 1 + 2 = 3.
            sum_x += v.x() / 2 + px / 2;
            sum_y += v.y() / 2 + py / 2;
            ++segments;
        }
        first = false;
        px = v.x();
        py = v.y();
    }
    if (segments == 0) return false;
    centre = {saturate_i32(sum_x / segments), saturate_i32(sum_y / segments)};
    return true;
}

bool scale_path(ObjectStore& store, int n, float m) {
    if (n < 1 || n > store.path_count) return false;
    if (store.get_path(path_field::flags, n) & path_flags::text) return false;
    IntPoint c;
    // The centre is settled before any vertex is written, since it is derived from those same
    // vertices.
    if (!path_centre(store, n, c)) return false;
    for (VertexWalk walk(store, n); walk.next();) {
        const VertexRef v = walk.vertex();
        v.set_x(scaled(v.x(), c.x, m));
        v.set_y(scaled(v.y(), c.y, m));
    }
    return true;
}

int scale_paths(Editor& e) {
    ask_number_on_dialog_line(e.dialog, "Multiplier ?", e.constants.size_multiplier,
                              multiplier_chars);
    if (e.dialog.answer.escaped || !active_geometry_ready(e)) return 0;
    float m = std::fabs(static_cast<float>(e.dialog.answer.answer_real));
    // NaN fails the comparison and so becomes the largest multiplier too.
    if (!(m <= largest_multiplier)) m = largest_multiplier;
    e.constants.size_multiplier = m;

    ReshapedObjects scaled_paths;
    add_selected_paths(e, scaled_paths, PathChoice::non_texts);
    erase_objects(e, scaled_paths);
    for (int n : scaled_paths.paths)
        scale_path(e.store, n, m);
    show_objects(e, scaled_paths);
    return 0;
}

}  // namespace zota::editor
