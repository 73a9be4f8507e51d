#include "drc/setup_screen.h"

#include <cstdio>

#include "db/named_file.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/setup_form.h"
#include "platform/system.h"

namespace zota::drc {

namespace {

console::FormLayout form_layout() {
    return {setup_fields.data(), setup_field_count, setup_edit_limit};
}

struct ExitKey {
    int key;
    SetupExit exit;
};
constexpr ExitKey exit_keys[] = {
    {keys::escape, SetupExit::exit},
    {keys::extended(keys::f1), SetupExit::help},
    {keys::extended(keys::f1 + 1), SetupExit::read},   // F2
    {keys::extended(keys::f1 + 2), SetupExit::shell},  // F3
    {keys::extended(keys::f1 + 3), SetupExit::reset},  // F4
    {keys::extended(keys::f10), SetupExit::go},
};
constexpr int f8 = keys::extended(keys::f1 + 7);

}  // namespace

void draw_setup_screen(const Setup& setup) {
    console::draw_form_frame(setup_banner);
    console::draw_form_title(7, 4, " Checking Setup ");
    const console::FormLayout layout = form_layout();
    console::draw_form_labels(layout);
    console::draw_form_values(layout, setup.values.data());
    console::draw_form_status(setup_status);
}

SetupExit run_setup_screen(Checker& checker) {
    console::show_cursor(false);
    draw_setup_screen(checker.setup);
    std::vector<int> keys;
    for (const ExitKey& k : exit_keys)
        keys.push_back(k.key);
    const SetupContext context = setup_context(checker);
    int current = 0;
    console::FormHooks hooks;
    hooks.left_field = [&] { normalise_setup(checker.setup, checker.q, context); };
    hooks.other_key = [&](int other) {
        if (other == f8) console::show_form_memory_line(checker.store.status_text(), setup_status);
    };
    hooks.leaving = [&](int) {
        if (!write_setup_file(setup_file_name, checker.setup)) {
            console::draw_form_status("Unable to Write ZOTADRC.SET!");
            console::pause_ticks(36);
        }
    };
    const int key =
        console::run_form(form_layout(), checker.setup.values.data(), current, keys, hooks);
    for (const ExitKey& k : exit_keys)
        if (k.key == key) return k.exit;
    return SetupExit::exit;
}

void reset_setup(Setup& setup) {
    for (const Field f : {resolution_field, distance_field, area_left_field, area_bottom_field})
        setup[f].clear();
}

namespace {

// Waits for SPACE (true) or ESC (false); other keys are passed over.
bool wait_space_or_escape() {
    for (;;) {
        const int key = console::read_form_key();
        if (key == keys::space) return true;
        if (key == keys::escape) return false;
    }
}

void listing_page(int check_number, const CheckDefinition& check, const CheckQuantities& q,
                  std::size_t first_line) {
    console::draw_form_frame(setup_banner);
    const std::uint8_t text = console::attr(15, console::form_panel_background);
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "Check No. %d", check_number);
    console::put_text(10, 5, buffer, text);
    console::put_text(10, 6, "Title= " + check.title, text);
    std::snprintf(buffer, sizeof buffer, "Resolution= %g", q.res);
    console::put_text(10, 7, buffer, text);
    std::snprintf(buffer, sizeof buffer, "Distance= %g", q.dst);
    console::put_text(10, 8, buffer, text);
    console::put_text(10, 9, "Operators=", text);
    for (std::size_t i = 0; i < 11 && first_line + i < check.operators.size(); ++i)
        console::put_text(10, 10 + static_cast<int>(i), check.operators[first_line + i], text);
    console::draw_form_status("SPACE=Next  ESC=Return");
}

// F2 with a check file that cannot be read says so on the status line for a moment, instead
// of showing nothing.
void show_unreadable_check_file(const std::string& name, NamedOpen opened) {
    const std::string text = opened == NamedOpen::refused ? last_named_file_problem()
                             : opened == NamedOpen::missing
                                 ? "Check File " + name + " Not Found!"
                                 : "Check File " + name + " Cannot be Read!";
    console::draw_form_status(text.substr(0, 76));
    console::pause_ticks(36);
    console::draw_form_status(setup_status);
}

}  // namespace

void list_checks(const Checker& checker) {
    NamedOpen opened = NamedOpen::ok;
    std::FILE* file = open_named_file(checker.setup[check_file_field], opened);
    if (!file) {
        show_unreadable_check_file(checker.setup[check_file_field], opened);
        return;
    }
    CheckReader reader(file);
    // The listing carries resolution and distance from check to check as a run would, on a
    // copy: looking at the checks must not change the next run.
    CheckQuantities q = checker.q;
    CheckDefinition check;
    for (int number = 1;; ++number) {
        parse_next_check(reader, check);
        if (check.title.empty()) break;
        if (check.has_resolution) q.res = check.resolution;
        if (check.has_distance) q.dst = check.distance;
        std::size_t first = 0;
        bool go_on = true;
        do {
            listing_page(number, check, q, first);
            go_on = wait_space_or_escape();
            first += 11;
        } while (go_on && first < check.operators.size());
        if (!go_on) break;
    }
    std::fclose(file);
}

void run_shell_command() {
    console::set_window(1, 1, console::columns, console::rows);
    console::set_colour(console::attr(7, 0));
    console::clear_window();
    console::show_cursor(true);
    console::printf("%ldK Available ... DOS Command ? ", sys::free_memory_k());
    std::string command;
    for (;;) {
        const int key = console::read_form_key();
        if (key == keys::enter) break;
        if (key == keys::escape) {
            command.clear();
            break;
        }
        if (key == keys::backspace) {
            if (!command.empty()) {
                command.pop_back();
                console::print("\b \b");
            }
            continue;
        }
        if (key >= 32 && key <= 126 && command.size() < 127) {
            command += static_cast<char>(key);
            console::print(std::string(1, static_cast<char>(key)));
        }
    }
    console::print("\n");
    if (!command.empty()) {
        // The command the user typed is run as typed: running it is the job. What it writes
        // is shown here, where the user looks until the key below; left to the terminal it
        // would be behind the screen, or wiped when the screen comes back.
        std::string output;
        // Its status is the command's own affair: what it wrote, failures included, is shown.
        static_cast<void>(
            sys::run_command_captured(command, sys::Capture::output_and_errors, output));
        console::print(platform::printable_output(output));
    }
    console::print("\nPress any key to Return to DRC ...");
    console::read_form_key();
    console::show_cursor(false);
}

}  // namespace zota::drc
