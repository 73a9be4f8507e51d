#pragma once
// The setup screens of the text-screen programs: a banner on row 1, a shaded border round a
// dark grey panel, a title, labelled fields edited one at a time and a status line on row 25.
// The editing and navigation rules are the same on every such screen, so they live here once:
//
// - The first printable key typed in a field replaces the whole value, except a space, which
//   is appended; later keys are appended; a full value has its last character replaced.
//   Backspace removes the last character, Del clears the value.
// - Left and Right go to the previous or next field of the same row, Up and Down to the
//   previous or next field of the same column (all wrapping), Enter to the next field in
//   table order; a click selects the field whose label-and-value span holds the pointer.
// - Leaving a field (by any of these or by an exit key) lets the program normalise the values,
//   and every value is drawn again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/setup_fields.h"

namespace zota::console {

struct FormLayout {
    const platform::SetupField* fields;
    int count;
    std::size_t edit_limit;  // the most characters the editor accepts in any field
};

inline constexpr int form_panel_background = 8;

void draw_form_frame(const std::string& banner);
// A title such as " Checking Setup " at (column, row), black on light grey.
void draw_form_title(int column, int row, const std::string& title);
// A single-line box from (column1, row1) to (column2, row2) on the panel, with its title on
// the top line from column1 + 2.
void draw_form_box(int column1, int row1, int column2, int row2, const std::string& title);
// The single-line frame of such a box alone, in `attribute` (a message box draws its own).
void draw_form_frame_lines(int column1, int row1, int column2, int row2, std::uint8_t attribute);
// Row 25 in white on blue with `text` from column 3 (column 1 may hold a program's mark).
void draw_form_status(const std::string& text);
// F8 on a setup screen: `text` (the memory line) at the right end of row 25, in white on blue,
// for 36 ticks; then the status row `status` again.
void show_form_memory_line(const std::string& text, const std::string& status);
// Text centred on `row` (from column 41 - length / 2) in white on the panel; the row inside
// the border is cleared first.
void draw_form_centred(int row, const std::string& text);
void draw_form_labels(const FormLayout& layout);
void draw_form_value(const FormLayout& layout, int field, const std::string& value, bool editing);
void draw_form_values(const FormLayout& layout, const std::string* values);

int form_field_left(const FormLayout& layout, int field);
int form_field_right(const FormLayout& layout, int field);
int form_field_up(const FormLayout& layout, int field);
int form_field_down(const FormLayout& layout, int field);
int form_field_next(const FormLayout& layout, int field);
// The field whose label-and-value span holds cell (column, row), or -1.
int form_field_at(const FormLayout& layout, int column, int row);
// One key typed into a field being edited (rules above). False for a key that edits nothing.
bool edit_form_value(std::string& value, std::size_t limit, bool& first_key, int key);

// One key as one number: an extended key (0 or 224, then its scan code) as
// zota::keys::extended(scan).
int read_form_key();

// What a program adds to the editing of its form.
struct FormHooks {
    // Runs whenever a field is left (by a move or an exit key), before every value is drawn
    // again: the program's normalisation.
    std::function<void()> left_field;
    // Offered every key that neither edits nor moves nor exits (the program's F8 and the like).
    std::function<void(int key)> other_key;
    // Runs with the exit key once the values are drawn again, while the pointer still shows
    // (saving the setup, with a message when that fails).
    std::function<void(int key)> leaving;
};

// Edits values[] from field `current` until a key of `exit_keys` is read, and returns that key
// (`current` is then the field it was read in).
int run_form(const FormLayout& layout, std::string* values, int& current,
             const std::vector<int>& exit_keys, const FormHooks& hooks);

}  // namespace zota::console
