/*
 * Turns key codes into menu command codes and keeps this run's copy of the menus' flag words.
 * command_for_key tries the fixed keys, then takes the slot from fkey_slot, cuts its text with
 * split_binding and looks up the first word with find_command_by_label. MenuFlags copies the words
 * out of the constant menus, so apply_onecmd_rescmd changes the copy alone. Both label searches
 * compare through label_matches.
 */
#include "editor/shell/bindings.h"

#include "db/text_lines.h"
#include "platform/keys.h"

namespace zota::editor {

namespace {

struct FixedKey {
    int key;
    int code;
};
constexpr FixedKey fixed_keys[] = {
    {keys::enter, code_draw},
    {keys::extended(keys::left), code_left_arrow},
    {keys::extended(keys::right), code_right_arrow},
    {keys::extended(keys::up), code_up_arrow},
    {keys::extended(keys::down), code_down_arrow},
};

struct SlotRange {
    int first_scan;
    int first_slot;
};
// Each range stands for ten consecutive scan codes; the third key from shift_f1 gives slot 10 + 2
// = 12.
constexpr SlotRange slot_ranges[] = {
    {keys::f1, 0}, {keys::shift_f1, 10}, {keys::ctrl_f1, 20}, {keys::alt_f1, 30}};

// Entries 55 and 56 of both menus are handled by the drawing-level loop and cannot be bound.
constexpr int bindable_entries = 55;

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

}  // namespace

MenuFlags::MenuFlags() {
    for (int m = 0; m < drawing_menu_count; ++m)
        for (int e = 0; e < drawing_menu_entries; ++e)
            words[m][e] = drawing_menus[m][e].cmd_flags;
}

std::uint16_t MenuFlags::of(int code) const {
    // A code outside the drawing menus has no flags; the test also keeps it from indexing the
    // table.
    if (!drawing_entry(code)) return 0;
    return words[menu_of(code)][entry_of(code)];
}

bool label_matches(const char* label, std::size_t field, std::string_view word) {
    std::string_view l = trim(std::string_view(label, label_length(label, field)));
    std::string_view w = trim(word);
    // A blank label matches nothing, so an empty binding word cannot choose a blank menu entry.
    if (l.empty() || l.size() != w.size()) return false;
    for (std::size_t i = 0; i < l.size(); ++i)
        if (ascii_upper(l[i]) != ascii_upper(w[i])) return false;
    return true;
}

void apply_onecmd_rescmd(MenuFlags& flags, std::string_view label, bool rescmd) {
    for (int m = 0; m < drawing_menu_count; ++m) {
        for (int e = 0; e < drawing_menu_entries; ++e) {
            const MenuEntry& entry = drawing_menus[m][e];
            if (!label_matches(entry.label, sizeof entry.label, label)) continue;
            std::uint16_t& word = flags.words[m][e];
            // The complement is computed as an int, hence the cast back to 16 bits.
            if (!rescmd && (word & may_onecmd)) word &= static_cast<std::uint16_t>(~repeating);
            if (rescmd && (word & may_rescmd)) word |= repeating;
        }
    }
}

int find_command_by_label(std::string_view word) {
    for (int m = 0; m < drawing_menu_count; ++m)
        for (int e = 0; e < bindable_entries; ++e)
            if (label_matches(drawing_menus[m][e].label, sizeof drawing_menus[m][e].label, word))
                return command_code(m, e);
    return -1;
}

std::vector<std::string> split_binding(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    // At least one word comes back, even for an empty text, so words[0] can be used unchecked.
    // Empty words keep their place: "A,,B" gives "A", "" and "B", and a trailing comma adds an
    // empty last word.
    while (words.size() < static_cast<std::size_t>(binding_word_limit)) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            words.emplace_back(text.substr(start));
            break;
        }
        words.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return words;
}

int fkey_slot(int key) {
    for (const SlotRange& r : slot_ranges)
        if (key >= keys::extended(r.first_scan) && key < keys::extended(r.first_scan + 10))
            return r.first_slot + key - keys::extended(r.first_scan);
    return -1;
}

bool command_for_key(const std::array<std::string, 40>& fkey_texts, int key, KeyChoice& choice) {
    choice = KeyChoice{};
    for (const FixedKey& f : fixed_keys) {
        if (f.key == key) {
            choice.code = f.code;
            return true;
        }
    }
    int slot = fkey_slot(key);
    if (slot < 0 || fkey_texts[slot].empty()) return false;
    std::vector<std::string> words = split_binding(fkey_texts[slot]);
    int code = find_command_by_label(words[0]);
    if (code < 0) return false;
    choice.code = code;
    // Answers are passed on with their blanks; trimming happens only in the label comparison.
    choice.answers.assign(words.begin() + 1, words.end());
    return true;
}

}  // namespace zota::editor
