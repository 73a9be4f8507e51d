#include "extract/setup_screen.h"

#include "extract/screen_frame.h"
#include "platform/console.h"
#include "platform/keys.h"

namespace zota::extract {

namespace {

const SetupField& field(int f) {
    return setup_fields[static_cast<std::size_t>(f)];
}

constexpr const char* status_text =
    "F1=Help  F8=Mem  F10=Go  \x18\x19\x1b\x1a ENTER=Move  ESC=Exit";

enum class Action { none, left, right, up, down, next, help, go, exit, memory };

struct KeyAction {
    int key;  // zota::keys::extended() numbering
    Action action;
};
constexpr KeyAction setup_keys[] = {
    {keys::extended(keys::left), Action::left},
    {keys::extended(keys::right), Action::right},
    {keys::extended(keys::up), Action::up},
    {keys::extended(keys::down), Action::down},
    {keys::enter, Action::next},
    {keys::extended(keys::f1), Action::help},
    {keys::extended(keys::f10), Action::go},
    {keys::escape, Action::exit},
    {keys::extended(keys::f1 + 7), Action::memory},  // F8
};

Action action_of(int key) {
    for (const KeyAction& k : setup_keys)
        if (k.key == key) return k.action;
    return Action::none;
}

// The next field after f (step +1) or before it (step -1) among those for which `same`
// holds, wrapping round the table.
template <class Same>
int step_field(int f, int step, Same same) {
    for (int k = 1; k <= setup_field_count; ++k) {
        const int g = ((f + step * k) % setup_field_count + setup_field_count) % setup_field_count;
        if (same(field(g))) return g;
    }
    return f;
}

std::uint8_t label_colour(const SetupField& f) {
    return colour(f.colour, panel_background);
}

int value_column(const SetupField& f) {
    return f.column + static_cast<int>(std::string(f.label).size());
}

void draw_value(int f, const std::string& value, bool editing) {
    const SetupField& sf = field(f);
    const int column = value_column(sf);
    // The widest the value may be, plus the cursor mark while editing.
    const int width = std::max<int>(sf.max_length, static_cast<int>(value.size())) + 1;
    console::fill(column, sf.row, std::min(column + width - 1, 77), sf.row, ' ',
                  colour(15, panel_background));
    if (editing) {
        console::put_text(column, sf.row, value, colour(0, 7));
        console::put_cell(column + static_cast<int>(value.size()), sf.row, '_', colour(0, 7));
    } else {
        console::put_text(column, sf.row, value, colour(15, panel_background));
    }
}

void draw_values(const Setup& setup) {
    for (int f = 0; f < setup_field_count; ++f)
        draw_value(f, setup.values[static_cast<std::size_t>(f)], false);
}

// Reads one key as one number: extended keys (0 or 224, then the scan code) as 256 + scan.
int read_one_key() {
    const int key = console::read_key();
    if (key == 0 || key == 224) return keys::extended(console::read_key());
    return key;
}

void show_memory(const std::function<std::string()>& memory_line) {
    const std::string text = memory_line ? memory_line() : std::string();
    const int column = std::max(1, console::columns - static_cast<int>(text.size()));
    console::put_text(column, console::rows, text, colour(15, 1));
    console::pause_ticks(36);
    draw_status(status_text);
}

}  // namespace

int field_left(int f) {
    return step_field(f, -1, [&](const SetupField& g) { return g.row == field(f).row; });
}
int field_right(int f) {
    return step_field(f, 1, [&](const SetupField& g) { return g.row == field(f).row; });
}
int field_up(int f) {
    return step_field(f, -1, [&](const SetupField& g) { return g.column == field(f).column; });
}
int field_down(int f) {
    return step_field(f, 1, [&](const SetupField& g) { return g.column == field(f).column; });
}
int field_next(int f) {
    return (f + 1) % setup_field_count;
}

int field_at(int column, int row) {
    for (int f = 0; f < setup_field_count; ++f) {
        const SetupField& sf = field(f);
        const int end = sf.column + static_cast<int>(std::string(sf.label).size()) + sf.max_length;
        if (sf.row == row && column >= sf.column && column <= end) return f;
    }
    return -1;
}

bool edit_value(std::string& value, int max_length, bool& first_key, int key) {
    const std::size_t limit =
        std::min<std::size_t>(static_cast<std::size_t>(max_length), setup_value_capacity);
    if (key == keys::backspace) {
        if (!value.empty()) value.pop_back();
        first_key = false;
        return true;
    }
    if (key == keys::extended(keys::del)) {
        value.clear();
        first_key = false;
        return true;
    }
    if (key < 32 || key > 126) return false;
    if (first_key && key != ' ') value.clear();
    first_key = false;
    if (value.size() >= limit) value.pop_back();
    if (limit > 0) value += static_cast<char>(key);
    return true;
}

void draw_setup_screen(const Setup& setup) {
    draw_frame();
    draw_title(7, 4, " Compiler Setup ");
    for (int f = 0; f < setup_field_count; ++f)
        console::put_text(field(f).column, field(f).row, field(f).label, label_colour(field(f)));
    draw_values(setup);
    draw_status(status_text);
}

SetupExit run_setup_screen(Setup& setup, const std::function<std::string()>& memory_line) {
    console::show_cursor(false);
    draw_setup_screen(setup);
    const bool mouse = console::mouse_reset();
    if (mouse) console::show_mouse(true);
    int current = 0;
    for (;;) {
        std::string& value = setup.values[static_cast<std::size_t>(current)];
        bool first_key = true;
        int next = current;
        Action action = Action::none;
        draw_value(current, value, true);
        while (action == Action::none && next == current) {
            if (!console::key_available()) {
                if (mouse && console::mouse_presses(0) > 0) {
                    int x = 0, y = 0;
                    console::mouse_state(x, y);
                    const int f = field_at(x / 8 + 1, y / 8 + 1);
                    if (f >= 0) next = f;
                    continue;
                }
                console::pause_ticks(1);
                continue;
            }
            const int key = read_one_key();
            if (edit_value(value, field(current).max_length, first_key, key)) {
                draw_value(current, value, true);
                continue;
            }
            switch (action_of(key)) {
                case Action::left:
                    next = field_left(current);
                    break;
                case Action::right:
                    next = field_right(current);
                    break;
                case Action::up:
                    next = field_up(current);
                    break;
                case Action::down:
                    next = field_down(current);
                    break;
                case Action::next:
                    next = field_next(current);
                    break;
                case Action::memory:
                    show_memory(memory_line);
                    break;
                case Action::help:
                    action = Action::help;
                    break;
                case Action::go:
                    action = Action::go;
                    break;
                case Action::exit:
                    action = Action::exit;
                    break;
                case Action::none:
                    break;
            }
        }
        normalise_setup(setup);
        draw_values(setup);
        if (action != Action::none) {
            if (!write_setup_file(setup_file_name, setup)) {
                draw_status("Unable to Write ZOTACIR.SET!");
                console::pause_ticks(36);
            }
            if (mouse) console::show_mouse(false);
            return action == Action::help ? SetupExit::help
                   : action == Action::go ? SetupExit::go
                                          : SetupExit::exit;
        }
        current = next;
    }
}

}  // namespace zota::extract
