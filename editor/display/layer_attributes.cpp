/*
 * Edits the dash, fill and colour of layers in a frame over the drawing. Each command paints the
 * frame, lets a PromptArea borrow the dialog's text area, and loops: rewrite the numbers, ask for
 * a layer, ask for its value. Dash and fill share run_pattern_command, steered by a PatternCommand
 * table, while colour has a loop of its own because its value is a letter. Answers are stored at
 * once, so Esc ends the loop without undoing earlier ones, and close_frame_screen then redraws the
 * picture with them.
 */
#include "editor/display/layer_attributes.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string>

#include "editor/display/frame_screen.h"
#include "editor/display/pixels.h"
#include "editor/shell/editor.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

constexpr std::uint16_t numbers_colour = attr::make(colour::white, colour::dark_grey);
constexpr int sample_pixels = 17;

CellScreen frame_of(const Editor& e) {
    return cell_screen(e.geometry);
}

// The dialog's text area while the screen asks its questions: the prompt rows of the frame.
// The area in force before comes back when the command ends.
class PromptArea {
  public:
    explicit PromptArea(Editor& e)
        : d_(e.dialog),
          row_(d_.text_row),
          column_(d_.column),
          left_(d_.text_left),
          right_(d_.text_right),
          s_(frame_of(e)) {}
    ~PromptArea() {
        d_.text_row = row_;
        d_.column = column_;
        d_.text_left = left_;
        d_.text_right = right_;
    }
    // A copy would put the saved text area back a second time, at the end of its own life.
    PromptArea(const PromptArea&) = delete;
    PromptArea& operator=(const PromptArea&) = delete;

    // The first question of a round, at column C + 4 of row R + 25.
    void ask_first(const char* prompt, int width) {
        d_.text_left = s_.C + 4;
        d_.text_right = s_.C + 67;
        d_.text_row = s_.R + 25;
        d_.column = d_.text_left;
        ask(d_, prompt, "", attr::prompt, width);
    }
    // The second question, further right on the same row.
    void ask_second(const char* prompt, int width) { ask(d_, prompt, "", attr::prompt, width); }
    // This refers to the dialog's single answer, which the next question overwrites, so the layer
    // must be taken out before ask_second.
    const Answer& answer() const { return d_.answer; }

  private:
    // Declared first because the saved values below are read through it during construction.
    Dialog& d_;
    const int row_, column_, left_, right_;
    CellScreen s_;
};

// A number answer within lo..hi; false for an empty or cancelled answer and any other value.
bool answered_number(const Answer& a, int lo, int hi, int& value) {
    if (a.escaped || a.answer_text.empty()) return false;
    // Written before the range test, so callers may use value only when the result is true.
    value = a.answer_int;
    return value >= lo && value <= hi;
}

void write_hint(Editor& e, const char* hint) {
    const CellScreen s = frame_of(e);
    say_at(e.dialog, s.C + 4, s.R + 28, 0, hint, numbers_colour);
}

void draw_samples(Editor& e) {
    const CellScreen s = frame_of(e);
    const screen::ClipRect all = screen::whole_screen();
    char label[16];
    for (int i = 0; i < fill_pattern_count; ++i) {
        // With C = R = 1, sample 0 has its label in column 15 of row 4 and its box right below,
        // from pixel 112, 64 to 128, 80.
        int column = s.C + 14 + 4 * i;
        std::snprintf(label, sizeof label, "%d", i);
        say_at(e.dialog, column, s.R + 3, 0, label, numbers_colour);
        int x0 = 8 * (column - 1), y0 = 16 * (s.R + 3);
        draw_bevel_box(x0, y0, x0 + sample_pixels - 1, y0 + sample_pixels - 1, colour::light_grey,
                       BevelStyle::flat);
        // Inset by one pixel on each side, so the 15 by 15 fill leaves the 17 by 17 outline whole.
        fill_rectangle(x0 + 1, y0 + 1, x0 + sample_pixels - 2, y0 + sample_pixels - 2,
                       colour::light_grey, fill_bytes(i), all);
    }
    for (int i = 0; i < dash_pattern_count; ++i) {
        int column = s.C + 28 + 4 * i;
        std::snprintf(label, sizeof label, "%d", i);
        say_at(e.dialog, column, s.R + 6, 0, label, numbers_colour);
        int x0 = 8 * (column - 1), y = 16 * (s.R + 6);
        draw_line(x0, y, x0 + sample_pixels - 1, y, colour::light_grey, dash_byte(i), all);
    }
    say_at(e.dialog, s.C + 69, s.R + 28, 0, "ESC=Exit", numbers_colour);
}

// The loop shared by "Dash" and "Fill": ask a layer, then its pattern number, until Esc at the
// layer question or one of the two letter answers. `letters` gives the answer letters and
// what each does; `start_round` runs before each question.
struct LetterAnswer {
    const char* text;
    void (*apply)(Editor&);
};

struct PatternCommand {
    const char* hint;
    const char* layer_prompt;
    int layer_chars;
    const char* pattern_prompt;
    int highest;
    // A pointer to member picks the array the answers go into, so one loop can serve both pattern
    // tables.
    std::array<std::int16_t, Constants::layers> Constants::*patterns;
    void (*start_round)(Editor&);
    LetterAnswer letters[2];
};

int run_pattern_command(Editor& e, const PatternCommand& c) {
    show_layer_attributes(e);
    {
        // The enclosing block ends before close_frame_screen, so the dialog has its former text
        // area back when the drawing screen is redrawn.
        PromptArea prompts(e);
        for (;;) {
            refresh_layer_numbers(e);
            write_hint(e, c.hint);
            // Resets the command's switches before every question. A letter's change survives
            // because the loop ends right after it is applied.
            c.start_round(e);
            prompts.ask_first(c.layer_prompt, c.layer_chars);
            const Answer& a = prompts.answer();
            if (a.escaped) break;
            const LetterAnswer* letter = nullptr;
            // A command with one letter leaves the second slot null, and comparing a string with a
            // null pointer is undefined, hence the test of text first.
            for (const LetterAnswer& l : c.letters)
                if (l.text && a.answer_text == l.text) letter = &l;
            if (letter) {
                letter->apply(e);
                break;
            }
            int layer = 0, pattern = 0;
            // An empty answer, a number out of range or an unknown letter starts a new round.
            if (!answered_number(a, 1, Constants::layers, layer)) continue;
            prompts.ask_second(c.pattern_prompt, 2);
            // Layers count from 1 and the array from 0, so layer 5 is stored at index 4. A
            // cancelled, empty or out-of-range pattern leaves the old number, and the loop asks
            // for a layer again.
            if (answered_number(prompts.answer(), 0, c.highest, pattern))
                (e.constants.*(c.patterns))[static_cast<std::size_t>(layer - 1)] =
                    static_cast<std::int16_t>(pattern);
        }
    }
    close_frame_screen(e);
    return 0;
}

}  // namespace

void show_layer_attributes(Editor& e) {
    open_frame_screen(e, "Layer Attributes");
    draw_samples(e);
    refresh_layer_numbers(e);
}

void refresh_layer_numbers(Editor& e) {
    const CellScreen s = frame_of(e);
    char text[16];
    for (int n = 1; n <= Constants::layers; ++n) {
        // Layer 18 gives b = 1 and j = 1: column C + 20, with its fill number on row R + 13, its
        // dash number on R + 14 and its own number on R + 15.
        int b = (n - 1) / 16, j = (n - 1) % 16;
        int column = s.C + 17 + 3 * j, row = s.R + 9 + 4 * b;
        // The pattern arrays start at layer 1, but layer_colour is indexed by the layer number
        // itself: layer 1 reads pattern slot 0 and colour slot 1.
        std::size_t k = static_cast<std::size_t>(n - 1);
        std::snprintf(text, sizeof text, "%d", e.constants.fill_pattern[k]);
        say_at(e.dialog, column, row, column + 2, text, numbers_colour);
        std::snprintf(text, sizeof text, "%d", e.constants.dash_pattern[k]);
        say_at(e.dialog, column, row + 1, column + 2, text, numbers_colour);
        std::snprintf(text, sizeof text, "%d", n);
        say_at(e.dialog, column, row + 2, column + 2, text,
               attr::make(e.layer_colour[static_cast<std::size_t>(n)], colour::dark_grey));
    }
    screen::clear_text_window(s.C + 3, s.R + 25, s.C + 67, s.R + 26, colour::dark_grey);
}

int dash_command(Editor& e) {
    static const PatternCommand dash = {
        "N=None",
        "Dash Layer ?",
        2,
        " ... Dash No.?",
        dash_pattern_count - 1,
        &Constants::dash_pattern,
        [](Editor& x) { x.drawing.dashes_off = false; },
        {{"N", [](Editor& x) { x.drawing.dashes_off = true; }}, {nullptr, nullptr}},
    };
    return run_pattern_command(e, dash);
}

int fill_command(Editor& e) {
    static const PatternCommand fill = {
        "N=None S=Solid",
        "Fill Layer ?",
        3,
        " ... Fill No.?",
        fill_pattern_count - 1,
        &Constants::fill_pattern,
        [](Editor& x) {
            // This has run before any answer is read, so S ends with filling on and solid, and N
            // with filling off and solid cleared.
            x.drawing.fill_enabled = true;
            x.drawing.fill_solid = false;
        },
        {{"N", [](Editor& x) { x.drawing.fill_enabled = false; }},
         {"S", [](Editor& x) { x.drawing.fill_solid = true; }}},
    };
    return run_pattern_command(e, fill);
}

int colour_command(Editor& e) {
    show_layer_attributes(e);
    {
        PromptArea prompts(e);
        for (;;) {
            refresh_layer_numbers(e);
            prompts.ask_first("Color Layer ?", 2);
            if (prompts.answer().escaped) break;
            int layer = 0;
            if (!answered_number(prompts.answer(), 1, Constants::layers, layer)) continue;
            prompts.ask_second(" ... Color (r,o,y,g,c,b,m,w)", 1);
            const std::string& text = prompts.answer().answer_text;
            if (text.empty()) continue;
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF, which a signed char can hold.
            char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
            // colour_for_letter reads any other character as white: only the eight change it.
            if (letter_for_colour(colour_for_letter(letter)) == letter)
                e.layer_colour[static_cast<std::size_t>(layer)] =
                    static_cast<std::uint8_t>(colour_for_letter(letter));
        }
    }
    close_frame_screen(e);
    return 0;
}

}  // namespace zota::editor
