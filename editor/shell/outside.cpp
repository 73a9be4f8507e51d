#include "editor/shell/outside.h"

#include <algorithm>
#include <cstdio>

#include "db/named_file.h"

#include "editor/display/redraw.h"
#include "editor/shell/cell_menu.h"
#include "editor/shell/editor.h"
#include "editor/shell/keyboard.h"
#include "editor/shell/loops.h"
#include "editor/shell/menus.h"
#include "editor/shell/status.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/system.h"

namespace zota::editor {

namespace {

constexpr const char* not_available = "Not Available! ";
constexpr const char* press_any_key = "Press any key to Return to ZOTA ... ";

std::string trimmed(const char* label, std::size_t field) {
    std::string s(label, label_length(label, field));
    std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// The typed names, each its own quoted word.
std::string quoted_words(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (i > start) out += " " + sys::quote_argument(text.substr(start, i - start));
    }
    return out;
}

void print_on_both(int row, const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
    screen::draw_text_cells(1, row, text, static_cast<int>(std::char_traits<char>::length(text)),
                            15, 0);
    screen::present();
}

// A program's captured output as screen lines, each at most `columns` wide (longer lines go
// on in the next), only the last `room` of them: what was written last is what the user
// wants to read.
std::vector<std::string> screen_lines(const std::string& output, int columns, int room) {
    std::vector<std::string> lines;
    const std::string text = platform::printable_output(output, 127);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::size_t width = static_cast<std::size_t>(columns);
        std::size_t piece = at;
        do {
            lines.push_back(text.substr(piece, std::min(width, end - piece)));
            piece += width;
        } while (piece < end);
        at = end + 1;
    }
    if (room < 0) room = 0;
    if (lines.size() > static_cast<std::size_t>(room))
        lines.erase(lines.begin(), lines.end() - room);
    return lines;
}

// Shows lines from `row` on, white on black; returns the row after them.
int show_lines(const std::vector<std::string>& lines, int row) {
    for (const std::string& line : lines) {
        screen::draw_text_cells(1, row++, line.c_str(), static_cast<int>(line.size()), 15, 0);
    }
    screen::present();
    return row;
}

// The reason of a failure stays up this long unless a key is pressed.
constexpr long reason_ticks = 91;

}  // namespace

std::string product_command(const std::string& program_and_arguments) {
    return sys::host_command(sys::drive_prefix() + "\\ZOTA5\\" + program_and_arguments);
}

std::string help_command_line(const std::string& topic) {
    std::string line = "ZHI.EXE";
    if (!topic.empty()) line += " " + sys::quote_argument(topic);
    return product_command(line);
}

std::string xfr_in_command_line(const std::string& path, const std::string& names) {
    return product_command("XFRIN " + sys::quote_argument(path) + " ." + quoted_words(names));
}

std::string xfr_out_command_line(const std::string& path, const std::string& names) {
    return product_command("XFROUT . " + sys::quote_argument(path) + quoted_words(names));
}

std::string plot_command_line(const std::string& program, const std::string& cell, double cx,
                              double cy, double size) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " %g %g %g", cx, cy, size);
    return product_command(program + " " + sys::quote_argument(cell) + numbers);
}

std::string help_topic(const Editor& e) {
    const int x = e.pointer.pointer_x, y = e.pointer.pointer_y;
    const int column = x / 8 + 1, row = y / 16 + 1;
    if (e.active_cell != 0) {
        int right_limit = e.geometry.menu_left - 1;
        if (row == 2 && column >= right_limit - 15 && column < right_limit) return "Key Assignment";
    }
    int code = command_at_pointer(e, x, y);
    if (code >= 0) {
        if (e.active_cell == 0) return trimmed(cell_menu[code].label, sizeof cell_menu[code].label);
        const MenuEntry* m = drawing_entry(code);
        return trimmed(m->label, sizeof m->label);
    }
    if (e.active_cell != 0 && e.help_command >= 0) {
        if (const MenuEntry* m = drawing_entry(e.help_command))
            return trimmed(m->label, sizeof m->label);
    }
    return "";
}

int run_outside_program(Editor& e, const std::string& command_line, bool dos_pause) {
    hide_pointer(e);
    clear_screen(e.geometry);
    e.dialog.dialog_line_live = false;
    screen::present();
    // What the program writes goes to the screen the user is looking at: for "DOS" all of its
    // output, read during the pause; for the others their errors, the reason of a failure.
    // It is passed on to the editor's own streams too, where it went before.
    std::string output;
    const int status = sys::run_command_captured(
        command_line, dos_pause ? sys::Capture::output_and_errors : sys::Capture::errors, output);
    std::fputs(output.c_str(), dos_pause ? stdout : stderr);
    const int prompt_rows = (status != 0) + (dos_pause ? 1 : 0);
    int row = 1;
    if (dos_pause || status != 0) {
        std::vector<std::string> lines =
            screen_lines(output, e.geometry.columns, e.geometry.rows - prompt_rows);
        if (dos_pause) row = show_lines(lines, row);
        if (status != 0) print_on_both(row++, not_available);
        if (!dos_pause) row = show_lines(lines, row);
        if (status != 0 && !dos_pause) {
            // Readable before the screen comes back; a reason to read stays longer, until a
            // key ends it.
            if (lines.empty()) {
                pause_ticks(18);
            } else {
                const long start = screen::tick_count();
                while (screen::tick_count() - start < reason_ticks && poll_key_code() == 0)
                    idle_step();
            }
        }
    }
    if (dos_pause) {
        print_on_both(row, press_any_key);
        read_key_code();
    }
    if (status != 0 || dos_pause) {
        std::fputs("\n", stdout);
        std::fflush(stdout);
    }
    resume_editor_screen(e);
    return status;
}

void resume_editor_screen(Editor& e) {
    e.files.cache.clear();
    set_editor_palette(e.video.mono);
    clear_screen(e.geometry);
    // The mouse was there before the program ran; a reset that fails now leaves its state as
    // it was, which the pointer tracking copes with.
    static_cast<void>(screen::mouse_reset());
    int dx = 0, dy = 0;
    screen::mouse_motion(dx, dy);
    screen::mouse_presses(0);
    screen::mouse_presses(1);
}

bool release_active_cell(Editor& e) {
    // A cell that could not be saved keeps its pages: freeing them would lose it.
    if (!save_active_cell(e)) return false;
    e.store.reset_store();
    e.store.box_count = e.store.path_count = e.store.vertex_count = 0;
    e.store.instance_count.fill(0);
    e.store.level_cell.fill(0);
    e.files.state.resident_cell = 0;
    return true;
}

void return_to_active_cell(Editor& e, bool released) {
    bool loaded = true;
    if (released) {
        e.files.start_cell();
        loaded = e.files.load_geometry(e.active_cell) == 0;
        if (loaded && e.active_rank >= 2 &&
            named_file_exists(instances_file_name("", e.active_name)))
            loaded = e.files.load_instances(e.active_cell, 0) == 0;
    }
    redraw(e, frame::drawing_area | frame::menu_column | frame::status_rows | frame::status_fields);
    // After the redraw, which makes the dialog line live again: shown before it, a message
    // would never reach the screen (a hardcopy saves while its picture is shown).
    const char* message =
        !released ? "File Error!" : (!loaded ? "Unable to Load File(s)!" : nullptr);
    if (message) {
        say_on_dialog_line(e.dialog, message, attr::warning);
        pause_ticks(10);
        e.keep_dialog_line = true;
        if (released && !loaded) {
            // The store holds part of the cell at most: the cell is left without saving (its
            // files hold it as it was saved before the program ran).
            e.cell_lost = true;
            e.cancelled = true;
            e.current_command = code_sys;
        }
    }
}

int dos_command(Editor& e) {
    e.dialog.answer.keep_case = true;
    ask_on_dialog_line(e.dialog, "DOS Command ?", attr::prompt, 40);
    if (e.dialog.answer.escaped) {
        refresh_status(e, status::command_row);
        return 0;
    }
    std::string command = e.dialog.answer.answer_text;
    const bool released = release_active_cell(e);
    run_outside_program(e, command, true);
    return_to_active_cell(e, released);
    return 0;
}

int form_command(Editor& e) {
    list_form_and_keys(e);
    redraw(e, frame::drawing_area | frame::menu_column | frame::status_rows | frame::status_fields);
    return 0;
}

void show_help(Editor& e) {
    std::string line = help_command_line(help_topic(e));
    e.help_command = -1;
    run_outside_program(e, line, false);
    if (e.active_cell != 0)
        redraw(e, frame::drawing_area | frame::menu_column | frame::status_rows |
                      frame::status_fields);
}

}  // namespace zota::editor
