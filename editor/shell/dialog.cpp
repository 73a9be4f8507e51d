/*
 * Draws messages, questions and progress figures as coloured character cells, and turns typed or
 * queued words into answers. Messages go through put_text, which draws at the position held in the
 * Dialog and moves its column on; the callers either put that position back or step to the next
 * row. Every question ends in ask, which takes a queued word or edits a field and then fills the
 * one shared Answer. A caller must therefore read the Answer before the next question overwrites
 * it.
 */
#include "editor/shell/dialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "db/text_lines.h"
#include "editor/shell/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

// Draws exactly `count` cells: longer text is cut, shorter text is followed by NUL cells, which
// show as blanks in the background colour.
void draw_cells(int column, int row, std::string_view text, int count, std::uint16_t a) {
    // Must come before the conversion to size_t, where a negative count would become a huge
    // length.
    if (count <= 0) return;
    std::string cells(static_cast<std::size_t>(count), '\0');
    cells.replace(0, std::min(text.size(), cells.size()), text.substr(0, cells.size()));
    screen::draw_text_cells(column, row, cells.c_str(), count, a & 0xff, a >> 8);
}

long round_limited(double value, long limit) {
    // The negated tests also catch NaN, which compares false and so gives `limit`. Infinities stop
    // here too, so lround only sees values that fit.
    if (!(value < static_cast<double>(limit))) return limit;
    if (!(value > -static_cast<double>(limit))) return -limit;
    return std::lround(value);  // halves away from zero
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::size_t words_left(const Dialog& d) {
    // The sizes are unsigned, so the comparison keeps the subtraction from wrapping below zero.
    return d.next_word < d.queued_words.size() ? d.queued_words.size() - d.next_word : 0;
}

bool take_word(Dialog& d, std::string& word) {
    if (words_left(d) == 0) return false;
    word = d.queued_words[d.next_word++];
    return true;
}

void set_queued_words(Dialog& d, std::vector<std::string> words) {
    d.queued_words = std::move(words);
    d.next_word = 0;
}

void clear_queued_words(Dialog& d) {
    d.queued_words.clear();
    d.next_word = 0;
}

void put_text(Dialog& d, std::string_view text, std::uint16_t attribute) {
    int length = static_cast<int>(text.size());
    // The larger of the two, so text past text_right is not cut here. At column 5 with text_right
    // 10, "abc" draws 5 cells (5 to 9) and leaves the column at 8.
    int count = std::max(length, d.text_right - d.column);
    draw_cells(d.column, d.text_row, text, count, attribute);
    d.column += length;
}

void say(Dialog& d, std::string_view text, std::uint16_t attribute) {
    int room = std::max(0, d.text_right - d.column);
    // The cut happens here because put_text would write the whole text past the area.
    if (static_cast<int>(text.size()) > room) text = text.substr(0, room);
    put_text(d, text, attribute);
    ++d.text_row;
    d.column = d.text_left;
}

void say_on_dialog_line(Dialog& d, std::string_view text, std::uint16_t attribute) {
    if (!d.dialog_line_live) return;
    say_at(d, d.line_left, d.dialog_row, d.line_right, text, attribute);
}

void say_at(Dialog& d, int column, int row, int right, std::string_view text,
            std::uint16_t attribute) {
    // put_text reads its position and limit from the Dialog, so they are lent to it and put back;
    // the column advance it makes is dropped. text_left is not saved because put_text doesn't use
    // it.
    int keep_row = d.text_row, keep_column = d.column, keep_right = d.text_right;
    d.text_row = row;
    d.column = column;
    d.text_right = right;
    put_text(d, text, attribute);
    d.text_row = keep_row;
    d.column = keep_column;
    d.text_right = keep_right;
}

void say_on_status_row(Dialog& d, int which, int column, int right, std::string_view text,
                       std::uint16_t attribute) {
    int row = which == 3 ? d.status_command_row : which;
    say_at(d, column, row, right, text, attribute);
}

void say_centred(Dialog& d, std::string_view text, std::uint16_t attribute) {
    int length = static_cast<int>(text.size());
    // In an area from 1 to 81, a 10-character text starts at 1 + 70 / 2 = 36. Text wider than the
    // area would start left of it, hence the limit below.
    int start = d.text_left + (d.text_right - d.text_left - length) / 2;
    if (start < d.text_left) start = d.text_left;
    d.column = start;
    put_text(d, text, attribute);
    ++d.text_row;
    d.column = d.text_left;
}

void clear_dialog_area(Dialog& d) {
    for (int r = d.dialog_area_first; r <= d.dialog_area_last; ++r) {
        int count = d.text_right - d.text_left;
        draw_cells(d.text_left, r, "", count, attr::clear);
    }
    d.text_row = d.dialog_area_first;
    d.column = d.text_left;
}

void clear_dialog_line(Dialog& d) {
    say_on_dialog_line(d, "", attr::clear);
}

// Finds the extent of the number by hand and gives strtod only that part, so its other forms, such
// as hex or "inf", are not accepted. "12abc" gives 12, "-.5" gives -0.5 and "." gives 0.
double answer_number(std::string_view text) {
    text = text.substr(0, std::min<std::size_t>(text.size(), 31));
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0) return 0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t exp_digits = 0;
        while (j < text.size() && is_digit(text[j]))
            ++j, ++exp_digits;
        // An exponent counts only when it has digits: "2e+" is read as 2.
        if (exp_digits > 0) end = j;
    }
    std::string number(text.substr(start, end - start));
    double value = std::strtod(number.c_str(), nullptr);
    // Overflow such as "1e999" stays infinite with its sign; set_answer_numbers then brings the
    // integer fields to their limits.
    return std::isfinite(value) ? value : (value > 0 ? HUGE_VAL : -HUGE_VAL);
}

// Only the integer fields are limited: 40000 gives answer_int 32767 but answer_long 40000, and
// -2.5 gives -3 in both.
void set_answer_numbers(Answer& a, double value) {
    a.answer_real = value;
    a.answer_int = static_cast<int>(round_limited(value, 32767));
    a.answer_long = round_limited(value, 8388608);
}

std::string number_default(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    std::string text = buffer;
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

void ask(Dialog& d, std::string_view prompt, std::string_view default_text, std::uint16_t attribute,
         int width) {
    Answer& a = d.answer;
    a.escaped = false;
    a.prompt = std::string(prompt);
    std::string word;
    // A queued word skips the drawing and editing, and is not cut to the field width, but still
    // goes through the conversions at the end.
    if (take_word(d, word)) {
        a.answer_text = word;
    } else {
        put_text(d, prompt, attribute);
        int field_start = d.column + 1;
        // With the column at 20 after the prompt, width 8 and text_right 81, the field covers
        // columns 21 to 29: 8 usable characters and one for the cursor.
        int field_end = std::min(d.text_right, field_start + width + 1);
        int usable = std::max(0, field_end - field_start - 1);
        a.answer_text = std::string(default_text.substr(0, usable));
        auto show = [&](std::uint16_t colours, char cursor) {
            std::string shown = a.answer_text;
            shown.push_back(cursor);
            // Draws at least the whole field each time, so characters removed by editing are
            // blanked.
            int count = std::max(static_cast<int>(shown.size()), field_end - field_start);
            draw_cells(field_start, d.text_row, shown, count, colours);
        };
        show(attr::input, '_');
        bool first_key = true;
        for (;;) {
            int key = read_key_code();
            if (key == keys::enter) break;
            if (key == keys::escape) {
                a.escaped = true;
                break;
            }
            if (key == keys::backspace) {
                if (!a.answer_text.empty()) a.answer_text.pop_back();
            } else if (key == keys::extended(keys::del)) {
                a.answer_text.clear();
            } else if (key >= 32 && key <= 126) {
                // Backspace as the first key also ends this state, so it edits the default instead
                // of replacing it.
                if (first_key && key != ' ') a.answer_text.clear();
                if (usable > 0) {
                    // With 3 usable columns, typing D after "ABC" gives "ABD".
                    if (static_cast<int>(a.answer_text.size()) >= usable) a.answer_text.pop_back();
                    a.answer_text.push_back(static_cast<char>(key));
                }
            } else {
                // Skips the first_key reset, so after an ignored key the next character still
                // replaces the default.
                continue;
            }
            first_key = false;
            show(attr::input, '_');
        }
        // Cleared before the last drawing, so Esc leaves an empty field on screen.
        if (a.escaped) a.answer_text.clear();
        show(attribute, ' ');
        d.column = field_start + static_cast<int>(a.answer_text.size()) + 1;
    }
    set_answer_numbers(a, a.answer_text.empty() ? 0.0 : answer_number(a.answer_text));
    if (!a.keep_case) a.answer_text = ascii_upper(a.answer_text);
    a.answer_name = a.answer_text.substr(0, std::min<std::size_t>(a.answer_text.size(), 8));
    a.keep_case = false;
}

void ask_with_default(Dialog& d, std::string_view prompt, std::string_view default_text,
                      std::uint16_t attribute, int width) {
    // Read before ask, which resets keep_case on its way out.
    bool keep = d.answer.keep_case;
    ask(d, prompt, default_text, attribute, width);
    if (d.answer.answer_text.empty() && !d.answer.escaped) {
        Answer& a = d.answer;
        // The full default is used here, even where the field could show only part of it. After
        // Esc the answer stays empty.
        a.answer_text = std::string(default_text);
        set_answer_numbers(a, answer_number(a.answer_text));
        if (!keep) a.answer_text = ascii_upper(a.answer_text);
        a.answer_name = a.answer_text.substr(0, std::min<std::size_t>(a.answer_text.size(), 8));
    }
}

void ask_next_line(Dialog& d, std::string_view prompt, std::string_view default_text,
                   std::uint16_t attribute, int width) {
    ask(d, prompt, default_text, attribute, width);
    ++d.text_row;
    d.column = d.text_left;
}

namespace {
// Runs `question` with the text position on the dialog line, then puts the area back.
template <typename F>
void on_dialog_line(Dialog& d, F question) {
    // Unlike say_at this also moves text_left, so a question that steps to the next row stays
    // within the borrowed limits. The answer itself survives in d.answer.
    int keep_row = d.text_row, keep_column = d.column, keep_left = d.text_left,
        keep_right = d.text_right;
    d.text_row = d.dialog_row;
    d.column = d.line_left;
    d.text_left = d.line_left;
    d.text_right = d.line_right;
    question();
    d.text_row = keep_row;
    d.column = keep_column;
    d.text_left = keep_left;
    d.text_right = keep_right;
}
}  // namespace

void ask_on_dialog_line(Dialog& d, std::string_view prompt, std::uint16_t attribute, int width) {
    on_dialog_line(d, [&] { ask(d, prompt, "", attribute, width); });
}

void ask_on_dialog_line(Dialog& d, std::string_view prompt, std::string_view default_text,
                        std::uint16_t attribute, int width) {
    on_dialog_line(d, [&] { ask(d, prompt, default_text, attribute, width); });
}

void ask_text_on_dialog_line(Dialog& d, std::string_view prompt, std::string_view default_text,
                             int width) {
    on_dialog_line(d, [&] { ask_with_default(d, prompt, default_text, attr::prompt, width); });
}

void ask_number(Dialog& d, std::string_view prompt, double current, int width) {
    d.answer.keep_case = true;
    ask(d, prompt, number_default(current), attr::prompt, width);
    // Uses `current` itself, not its six-digit text, so no precision is lost; answer_text stays
    // empty.
    if (d.answer.answer_text.empty() && !d.answer.escaped) set_answer_numbers(d.answer, current);
}

void ask_number_on_dialog_line(Dialog& d, std::string_view prompt, double current, int width) {
    on_dialog_line(d, [&] { ask_number(d, prompt, current, width); });
}

bool ask_yes_no_on_dialog_line(Dialog& d, std::string_view prompt) {
    bool yes = false;
    // No row step is asked for, since the position is put back afterwards anyway.
    on_dialog_line(d, [&] { yes = ask_yes_no(d, prompt, false); });
    return yes;
}

bool ask_yes_no(Dialog& d, std::string_view prompt, bool next_line) {
    if (next_line)
        ask_next_line(d, prompt, "n", attr::warning, 1);
    else
        ask(d, prompt, "n", attr::warning, 1);
    // Esc empties the text and so counts as no. A queued word must be a single y in either case:
    // "yes" is also no.
    return d.answer.answer_text == "Y";
}

void show_percentage(Dialog& d, long done, long total) {
    if (total == 0) return;
    if (done > total) done = total;
    if (done < 0) done = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f%%", static_cast<double>(done) * 100.0 / total);
    // 100% prints as "100.0%", six characters, which fits the offset of 6. The right limit 0 turns
    // off padding, so only the figure is drawn.
    if (d.dialog_line_live)
        say_at(d, d.line_right - 6, d.dialog_row, 0, text, attr::prompt);
    else
        say_at(d, d.text_right - 6, d.text_row, 0, text, attr::prompt);
    screen::present();
}

void pause_ticks(long n) {
    if (!screen::screen_is_open()) return;  // no clock to wait on
    long start = screen::tick_count();
    // Compares elapsed ticks, and calls idle_step each round while waiting.
    while (screen::tick_count() - start < n)
        idle_step();
}

}  // namespace zota::editor
