#pragma once
// How commands are chosen by key: the function-key bindings of the form file (40 slots: F1..F10,
// then Shift, Ctrl and Alt with F1..F10), Enter for "Draw" and the arrow keys for the pan
// entries, and the running copy of the drawing menus' flag words that ONECMD= and RESCMD=
// change once at start-up.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/command_tables.h"

namespace zota::editor {

// The drawing menus' flag words as this run uses them (`repeating` after ONECMD=/RESCMD=,
// `highlighted` for the entry under the pointer).
struct MenuFlags {
    std::array<std::array<std::uint16_t, drawing_menu_entries>, drawing_menu_count> words{};
    MenuFlags();
    std::uint16_t of(int code) const;
};

// ONECMD= (rescmd false) clears `repeating` of every entry of both menus with that label that
// has `may_onecmd`; RESCMD= sets it where `may_rescmd` is set. Labels are compared without
// case; a name that matches no label changes nothing.
void apply_onecmd_rescmd(MenuFlags& flags, std::string_view label, bool rescmd);

// Whether a binding word names a label: case ignored, blanks round the word and after the
// label ("Set " is shown with a blank) not counted.
bool label_matches(const char* label, std::size_t field, std::string_view word);

// The command a binding's first word names: entries 0..54 of menu 1, then of menu 2; -1 when
// none. "List", "Cell", "Sys" and "UnDo" (entries 55, 56) are never found.
int find_command_by_label(std::string_view word);

constexpr int binding_word_limit = 16;
// A binding's words, separated by commas; at most 16 (the rest is dropped).
std::vector<std::string> split_binding(std::string_view text);

// The binding slot of a key (F1 0 .. Alt+F10 39), -1 for any other key.
int fkey_slot(int key);

struct KeyChoice {
    int code = -1;                     // the chosen command
    std::vector<std::string> answers;  // the binding's words after the first
};
// The command a key chooses: a bound function key (its first word looked up), Enter ("Draw")
// or an arrow key (the pan entries). False when the key chooses nothing (unbound, or a word
// that names no command).
bool command_for_key(const std::array<std::string, 40>& fkey_texts, int key, KeyChoice& choice);

}  // namespace zota::editor
