#pragma once
// The one place where the editor talks to the user: the dialog area of the environment screen
// at the cell level and the one-line dialog line under the drawing at the drawing level. Text
// goes out in 8 x 16 character cells; positions are text columns and rows counted from 1.
//
// A colour pair is a 16-bit attribute: foreground in the low byte, background in the high byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zota::editor {

namespace attr {
constexpr std::uint16_t prompt = 0x080f;    // white on dark grey
constexpr std::uint16_t warning = 0x080e;   // errors and warnings: yellow
constexpr std::uint16_t info = 0x080a;      // confirmations and information: light green
constexpr std::uint16_t progress = 0x0809;  // "... " messages: light blue
constexpr std::uint16_t input = 0x0700;     // the field while typing: black on light grey
constexpr std::uint16_t clear = 0x0800;     // a cleared row
constexpr std::uint16_t clock = 0x060f;     // clock and date: white on brown
constexpr std::uint16_t make(int foreground, int background) {
    return static_cast<std::uint16_t>((foreground & 0xff) | ((background & 0xff) << 8));
}
}  // namespace attr

// The result of the last question, shared by every command.
struct Answer {
    std::string answer_text;  // as typed (or the default), at most the field's usable width
    std::string answer_name;  // its first 8 characters (a cell name)
    double answer_real = 0;   // 0 when empty or not a decimal number
    int answer_int = 0;       // answer_real rounded half away from zero, within -32767..32767
    long answer_long = 0;     // the same within the coordinate range -8388608..8388608
    bool escaped = false;     // Esc ended the question (text is then empty)
    bool keep_case = false;   // set before a question whose answer keeps its case; cleared after
    std::string prompt;       // the question this answers (also when a binding answered it)
};

struct Dialog {
    // Where the next text goes, and the current text area: text shorter than the area is
    // padded with blanks up to column right - 1; a `right` at or left of the column writes
    // exactly the text.
    int text_row = 1, column = 1;
    int text_left = 1, text_right = 81;
    // The dialog line of the drawing level: row and its column range [line_left, line_right).
    int dialog_row = 30, line_left = 2, line_right = 67;
    // The third status row (current command and point prompt), above the dialog line.
    int status_command_row = 29;
    // The rows of the dialog area of the cell level.
    int dialog_area_first = 1, dialog_area_last = 1;
    // The drawing screen is up: dialog-line messages may be shown.
    bool dialog_line_live = false;
    Answer answer;
    // Words of a function-key binding still to be used as answers, from `next_word` on.
    std::vector<std::string> queued_words;
    std::size_t next_word = 0;
};

// Binding answers: the queue that point requests and questions take their input from.
std::size_t words_left(const Dialog& d);
// Takes the next queued word; false when none is left.
bool take_word(Dialog& d, std::string& word);
void set_queued_words(Dialog& d, std::vector<std::string> words);
void clear_queued_words(Dialog& d);

// Draws `text` at (row, column), then blanks up to column right - 1 when it ends before it;
// cells beyond the screen's right edge are skipped; the column advances by the text's length.
void put_text(Dialog& d, std::string_view text, std::uint16_t attribute);
// put_text cut at the area's right limit, then to the start of the next row (dialog area).
void say(Dialog& d, std::string_view text, std::uint16_t attribute);
// put_text on the dialog line from its left edge, when the drawing screen is up.
void say_on_dialog_line(Dialog& d, std::string_view text, std::uint16_t attribute);
// put_text at (column, row) with the limit `right`; the area settings are kept.
void say_at(Dialog& d, int column, int row, int right, std::string_view text,
            std::uint16_t attribute);
// put_text on status row 1, 2 or 3 (the command row) from `column` with the limit `right`.
void say_on_status_row(Dialog& d, int which, int column, int right, std::string_view text,
                       std::uint16_t attribute);
// The text centred between left and right on the current row, then the next row.
void say_centred(Dialog& d, std::string_view text, std::uint16_t attribute);
// Clears every row of the dialog area; the next text goes to its first row.
void clear_dialog_area(Dialog& d);
// Clears the dialog line (when it is live).
void clear_dialog_line(Dialog& d);

// The input editor. Takes the next queued binding word without showing anything when there
// is one. Otherwise draws the prompt at the current position, shows the default in the input
// field and edits: Backspace removes the last character, Del empties the answer, other
// extended keys and control characters are ignored, a printable character is appended (the
// first key typed replaces the whole default, unless it is a space; a full field has its last
// character replaced), until Enter or Esc. Then fills the numeric fields, upper-cases the text
// unless keep_case was set, and clears keep_case. On Esc the text is empty and `escaped` set.
// The field starts one column after the prompt and ends at the area's right limit or width + 1
// columns after its start, whichever comes first; one column of it is kept for the cursor.
void ask(Dialog& d, std::string_view prompt, std::string_view default_text, std::uint16_t attribute,
         int width);
// ask, then an empty answer becomes the default.
void ask_with_default(Dialog& d, std::string_view prompt, std::string_view default_text,
                      std::uint16_t attribute, int width);
// ask, then to the start of the next row.
void ask_next_line(Dialog& d, std::string_view prompt, std::string_view default_text,
                   std::uint16_t attribute, int width);
// ask on the dialog line with an empty default.
void ask_on_dialog_line(Dialog& d, std::string_view prompt, std::uint16_t attribute, int width);
// ask on the dialog line offering `default_text`: Enter takes it, and an answer emptied with
// Del stays empty.
void ask_on_dialog_line(Dialog& d, std::string_view prompt, std::string_view default_text,
                        std::uint16_t attribute, int width);
// ask_with_default on the dialog line in prompt colours.
void ask_text_on_dialog_line(Dialog& d, std::string_view prompt, std::string_view default_text,
                             int width);
// Asks with the current value as default (six significant digits, shortest form) and
// keep_case. An answer emptied with Del leaves the numeric fields at exactly `current`.
void ask_number(Dialog& d, std::string_view prompt, double current, int width);
// ask_number on the dialog line.
void ask_number_on_dialog_line(Dialog& d, std::string_view prompt, double current, int width);
// A yes/no question (its prompt ends in "(y or n)"): width 1, default "n", warning colours.
// True only for "Y" after the conversion to upper case. Moves to the next row when `next_line`.
bool ask_yes_no(Dialog& d, std::string_view prompt, bool next_line = true);
// ask_yes_no on the dialog line.
bool ask_yes_no_on_dialog_line(Dialog& d, std::string_view prompt);

// "%5.1f%%" of done x 100 / total in prompt colours, six columns before the right end of the
// dialog line (of the current dialog-area row at the cell level); nothing when total is 0.
void show_percentage(Dialog& d, long done, long total);
// Waits n clock ticks (18.2 per second).
void pause_ticks(long n);

// The numeric value of an answer: a decimal real with an optional exponent, after leading
// blanks, from the first 31 characters; 0 when the text is empty or no number.
double answer_number(std::string_view text);
// Fills the numeric fields of `a` from a real value.
void set_answer_numbers(Answer& a, double value);
// The default text ask_number shows for a value.
std::string number_default(double value);

}  // namespace zota::editor
