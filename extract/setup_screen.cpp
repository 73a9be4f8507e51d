/*
 * Runs the compiler's setup form and turns the key that ended it into a SetupExit. The shared form
 * editor works directly on the setup's values and calls back through hooks, which normalise the
 * setup, answer F8 and write the setup file. The exit key table serves twice, as the editor's list
 * of ending keys and for the lookup of the result.
 */
#include "extract/setup_screen.h"

#include <vector>

#include "platform/console.h"
#include "platform/keys.h"

namespace zota::extract {

namespace {

constexpr const char* status_text =
    "F1=Help  F8=Mem  F10=Go  \x18\x19\x1b\x1a ENTER=Move  ESC=Exit";

struct ExitKey {
    int key;  // zota::keys::extended() numbering
    SetupExit exit;
};
constexpr ExitKey exit_keys[] = {
    {keys::extended(keys::f1), SetupExit::help},
    {keys::extended(keys::f10), SetupExit::go},
    {keys::escape, SetupExit::exit},
};
// Function keys have consecutive codes, so F8 is F1 plus 7.
constexpr int f8 = keys::extended(keys::f1 + 7);

}  // namespace

console::FormLayout setup_form_layout() {
    return {setup_fields.data(), setup_field_count, setup_value_capacity};
}

void draw_setup_screen(const Setup& setup) {
    const console::FormLayout layout = setup_form_layout();
    console::draw_form_frame(setup_banner);
    console::draw_form_title(7, 4, " Compiler Setup ");
    console::draw_form_labels(layout);
    console::draw_form_values(layout, setup.values.data());
    console::draw_form_status(status_text);
}

SetupExit run_setup_screen(Setup& setup, const std::function<std::string()>& memory_line) {
    console::show_cursor(false);
    draw_setup_screen(setup);
    std::vector<int> keys;
    for (const ExitKey& k : exit_keys)
        keys.push_back(k.key);
    console::FormHooks hooks;
    hooks.left_field = [&] { normalise_setup(setup); };
    hooks.other_key = [&](int key) {
        if (key == f8)
            console::show_form_memory_line(memory_line ? memory_line() : std::string(),
                                           status_text);
    };
    // A failed write does not cancel the exit: the message stands for 36 ticks and the caller goes
    // on with the values in memory.
    hooks.leaving = [&](int) {
        if (!write_setup_file(setup_file_name, setup)) {
            console::draw_form_status("Unable to Write ZOTACIR.SET!");
            console::pause_ticks(36);
        }
    };
    int current = 0;
    const int key =
        console::run_form(setup_form_layout(), setup.values.data(), current, keys, hooks);
    for (const ExitKey& k : exit_keys)
        if (k.key == key) return k.exit;
    // A key outside the table counts as a plain exit, not as go.
    return SetupExit::exit;
}

}  // namespace zota::extract
