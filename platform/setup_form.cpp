/*
 * Draws a setup form in text cells and runs the loop that edits it. run_form() stays on one field
 * at a time: keys go first to the exit list, then to edit_form_value(), then to the form_field
 * functions that pick another field, and what is left goes to the program's hook. Edits are made
 * directly in the caller's array, so the hooks see them at once. Each change of field passes
 * through the left_field hook and a redraw of all values before the next field opens.
 */
#include "platform/setup_form.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/keys.h"

namespace zota::console {

namespace {

constexpr std::uint8_t shade = 0xB1;  // medium shade
constexpr std::uint8_t horizontal = 0xC4, vertical = 0xB3;
constexpr std::uint8_t top_left = 0xDA, top_right = 0xBF, bottom_left = 0xC0, bottom_right = 0xD9;
constexpr int inner_left = 4, inner_right = 77;  // columns inside the border

// Masking keeps the low four bits, so a table colour of 31 is drawn as 15.
std::uint8_t panel(int foreground) {
    return attr(foreground & 15, form_panel_background);
}

using platform::SetupField;

const SetupField& at(const FormLayout& layout, int f) {
    return layout.fields[f];
}

int label_length(const SetupField& f) {
    return static_cast<int>(std::strlen(f.label));
}

template <class Same>
int step_field(const FormLayout& layout, int f, int step, Same same) {
    const int n = layout.count;
    for (int k = 1; k <= n; ++k) {
        // The added n keeps the index from going negative: with n = 5, f = 0 and step -1 the first
        // candidate is 4. At k = n the search is back at f itself, so a field with no partner
        // returns itself.
        const int g = ((f + step * k) % n + n) % n;
        if (same(at(layout, g))) return g;
    }
    return f;
}

}  // namespace

void draw_form_frame(const std::string& banner) {
    fill(1, 1, columns, rows, ' ', attr(7, 0));
    fill(1, 1, columns, 1, ' ', attr(15, 6));
    put_text(41 - static_cast<int>(banner.size()) / 2, 1, banner, attr(15, 6));
    // The shade covers the whole middle first and the panel is then cut out of it; what stays
    // uncovered is the border.
    fill(1, 2, columns, 24, shade, attr(7, 0));
    fill(inner_left, 3, inner_right, 23, ' ', panel(7));
}

void draw_form_title(int column, int row, const std::string& title) {
    put_text(column, row, title, attr(0, 7));
}

void draw_form_frame_lines(int column1, int row1, int column2, int row2, std::uint8_t line) {
    fill(column1, row1, column2, row1, horizontal, line);
    fill(column1, row2, column2, row2, horizontal, line);
    fill(column1, row1, column1, row2, vertical, line);
    fill(column2, row1, column2, row2, vertical, line);
    // The corners come last because the lines above run through all four corner cells.
    put_cell(column1, row1, top_left, line);
    put_cell(column2, row1, top_right, line);
    put_cell(column1, row2, bottom_left, line);
    put_cell(column2, row2, bottom_right, line);
}

void draw_form_box(int column1, int row1, int column2, int row2, const std::string& title) {
    draw_form_frame_lines(column1, row1, column2, row2, panel(7));
    draw_form_title(column1 + 2, row1, title);
}

void draw_form_status(const std::string& text) {
    fill(1, rows, columns, rows, ' ', attr(15, 1));
    put_text(3, rows, text, attr(15, 1));
}

void show_form_memory_line(const std::string& text, const std::string& status) {
    // The text ends one column short of the right edge; a text too long for that starts at column
    // 1.
    const int column = std::max(1, columns - static_cast<int>(text.size()));
    put_text(column, rows, text, attr(15, 1));
    pause_ticks(36);
    draw_form_status(status);
}

void draw_form_centred(int row, const std::string& text) {
    // Clears columns 6 to 75 only, so frame lines in the panel's outer two columns stay.
    fill(inner_left + 2, row, inner_right - 2, row, ' ', panel(15));
    const int column = std::max(1, 41 - static_cast<int>(text.size()) / 2);
    put_text(column, row, text, panel(15));
}

void draw_form_labels(const FormLayout& layout) {
    for (int f = 0; f < layout.count; ++f)
        put_text(at(layout, f).column, at(layout, f).row, at(layout, f).label,
                 panel(at(layout, f).colour));
}

void draw_form_value(const FormLayout& layout, int f, const std::string& value, bool editing) {
    const SetupField& field = at(layout, f);
    const int column = field.column + label_length(field);
    // The widest the value may be, plus the cursor mark while editing, kept inside the border.
    const int width = std::max(field.max_length, static_cast<int>(value.size())) + 1;
    // Wipes what a longer earlier value or the cursor mark left behind: with max_length 8, nine
    // cells for any value of up to 8 characters.
    fill(column, field.row, std::min(column + width - 1, inner_right), field.row, ' ', panel(15));
    if (editing) {
        put_text(column, field.row, value, attr(0, 7));
        put_cell(column + static_cast<int>(value.size()), field.row, '_', attr(0, 7));
    } else {
        put_text(column, field.row, value, panel(15));
    }
}

void draw_form_values(const FormLayout& layout, const std::string* values) {
    for (int f = 0; f < layout.count; ++f)
        draw_form_value(layout, f, values[f], false);
}

// The arrow moves search in table order, not by screen position, so the fields of a row must be
// listed left to right and those of a column top to bottom for the arrows to match the screen.
int form_field_left(const FormLayout& layout, int f) {
    return step_field(layout, f, -1,
                      [&](const SetupField& g) { return g.row == at(layout, f).row; });
}
int form_field_right(const FormLayout& layout, int f) {
    return step_field(layout, f, 1,
                      [&](const SetupField& g) { return g.row == at(layout, f).row; });
}
int form_field_up(const FormLayout& layout, int f) {
    return step_field(layout, f, -1,
                      [&](const SetupField& g) { return g.column == at(layout, f).column; });
}
int form_field_down(const FormLayout& layout, int f) {
    return step_field(layout, f, 1,
                      [&](const SetupField& g) { return g.column == at(layout, f).column; });
}
// Needs at least one field, since count is the divisor.
int form_field_next(const FormLayout& layout, int f) {
    return (f + 1) % layout.count;
}

int form_field_at(const FormLayout& layout, int column, int row) {
    for (int f = 0; f < layout.count; ++f) {
        const SetupField& field = at(layout, f);
        // The span takes in the cursor cell after the value: column 10, a 6-character label and
        // max_length 8 give 10 to 24. Where spans overlap, the earlier field in the table wins.
        const int end = field.column + label_length(field) + field.max_length;
        if (field.row == row && column >= field.column && column <= end) return f;
    }
    return -1;
}

bool edit_form_value(std::string& value, std::size_t limit, bool& first_key, int key) {
    if (key == keys::backspace) {
        // On an empty value the key still counts as an edit, and typing afterwards appends.
        if (!value.empty()) value.pop_back();
        first_key = false;
        return true;
    }
    if (key == keys::extended(keys::del)) {
        value.clear();
        first_key = false;
        return true;
    }
    // first_key is left alone here, so after a key that edits nothing the next character still
    // replaces the value.
    if (key < 32 || key > 126) return false;
    if (first_key && key != ' ') value.clear();
    first_key = false;
    // With no room the key is taken but not stored; this also keeps limit - 1 below from wrapping
    // round.
    if (limit == 0) return true;
    // With limit 4, typing X into "ABCD" gives "ABCX"; a value already over the limit is cut down
    // in the same way.
    if (value.size() >= limit) value.resize(limit - 1);
    value += static_cast<char>(key);
    return true;
}

int read_form_key() {
    const int key = read_key();
    // Both bytes are taken together, so the scan code is never mistaken for a typed character.
    if (key == 0 || key == 224) return keys::extended(read_key());
    return key;
}

// The caller must pass a valid index in `current`; it changes only when a field has been left, so
// during left_field it still names the old one.
int run_form(const FormLayout& layout, std::string* values, int& current,
             const std::vector<int>& exit_keys, const FormHooks& hooks) {
    const bool mouse = mouse_reset();
    if (mouse) show_mouse(true);
    for (;;) {
        std::string& value = values[current];
        const SetupField& field = at(layout, current);
        // The stricter of the two limits holds, and a negative max_length counts as 0.
        const std::size_t limit =
            std::min(static_cast<std::size_t>(std::max(field.max_length, 0)), layout.edit_limit);
        bool first_key = true;
        int next = current;
        int exit_key = 0;
        draw_form_value(layout, current, value, true);
        // A move that ends on the same field, or a click on it, keeps this loop going: left_field
        // does not run and first_key keeps its state.
        while (exit_key == 0 && next == current) {
            if (!key_available()) {
                if (mouse && mouse_presses(0) > 0) {
                    int x = 0, y = 0;
                    mouse_state(x, y);
                    // Pixels become 1-based cells of 8 by 8: x = 79 is column 10, x = 80 column
                    // 11.
                    const int f = form_field_at(layout, x / 8 + 1, y / 8 + 1);
                    if (f >= 0) next = f;
                    continue;
                }
                // One tick between looks keeps the idle loop from spinning.
                pause_ticks(1);
                continue;
            }
            const int key = read_form_key();
            // Tested before editing, so an exit key is never typed into the value, even a
            // printable one.
            if (std::find(exit_keys.begin(), exit_keys.end(), key) != exit_keys.end()) {
                exit_key = key;
                break;
            }
            if (edit_form_value(value, limit, first_key, key)) {
                draw_form_value(layout, current, value, true);
                continue;
            }
            switch (key) {
                case keys::extended(keys::left):
                    next = form_field_left(layout, current);
                    break;
                case keys::extended(keys::right):
                    next = form_field_right(layout, current);
                    break;
                case keys::extended(keys::up):
                    next = form_field_up(layout, current);
                    break;
                case keys::extended(keys::down):
                    next = form_field_down(layout, current);
                    break;
                case keys::enter:
                    next = form_field_next(layout, current);
                    break;
                default:
                    if (hooks.other_key) hooks.other_key(key);
                    // Drawn again in case the hook has written over the field.
                    draw_form_value(layout, current, value, true);
                    break;
            }
        }
        // This order matters: the hook may change any value, the redraw then shows the result, and
        // `leaving` runs on the values in their final form.
        if (hooks.left_field) hooks.left_field();
        draw_form_values(layout, values);
        if (exit_key != 0) {
            if (hooks.leaving) hooks.leaving(exit_key);
            if (mouse) show_mouse(false);
            return exit_key;
        }
        current = next;
    }
}

}  // namespace zota::console
