#include "db/constants.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "db/atomic_file.h"
#include "db/text_lines.h"

namespace zota {

namespace {

constexpr int version_chars = 41;
constexpr const char* version_text = "5.0";
constexpr const char* reserved_word = "reserved";
constexpr const char* end_word = "end";

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <class T>
T saturate(long long value) {
    if (value < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (value > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

template <class T>
void limit_to(T& value, int low, int high) {
    if (value < low) value = static_cast<T>(low);
    if (value > high) value = static_cast<T>(high);
}

// A finite real at the front of `text` after blanks, as the C library's conversions take it
// ("+" allowed, trailing characters left). False when there is none.
bool parse_real(std::string_view text, std::size_t& position, double& value) {
    while (position < text.size() && is_space(text[position]))
        ++position;
    std::size_t start = position;
    if (start < text.size() && text[start] == '+') ++start;
    // A second sign after "+" is no number for the C library either.
    if (start > position && start < text.size() && text[start] == '-') return false;
    double parsed = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), parsed);
    if (error != std::errc() || !std::isfinite(parsed)) return false;
    position = static_cast<std::size_t>(end - text.data());
    value = parsed;
    return true;
}

bool parse_integer(std::string_view text, std::size_t& position, long long& value) {
    while (position < text.size() && is_space(text[position]))
        ++position;
    std::size_t start = position;
    bool negative = false;
    if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
        negative = text[start] == '-';
        ++start;
    }
    std::size_t digits = start;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == start) return false;
    unsigned long long magnitude = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + digits, magnitude);
    (void)end;
    // Beyond any field's range: saturate, the fields limit further.
    if (error != std::errc() || magnitude > (1ull << 62)) magnitude = 1ull << 62;
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    position = digits;
    return true;
}

// The value part after line 4, read as formatted input: numbers and words are separated by
// any white space; a text is the rest of a line. The first value that does not convert stops the
// reading, since a valid file needs every one of them.
class ValueReader {
  public:
    ValueReader(std::string_view text, std::size_t position) : text_(text), position_(position) {}

    int converted() const { return converted_; }
    bool ended_right() const { return ended_right_; }

    void begin_line(bool) {}
    void end_line() {}

    template <class T>
    void integer(T& field) {
        long long value = 0;
        if (!ok_ || !(ok_ = parse_integer(text_, position_, value))) return;
        field = saturate<T>(value);
        ++converted_;
    }
    template <class T>
    void fixed_integer(T) {
        T dropped{};
        integer(dropped);
    }
    template <class T>
    void real(T& field) {
        double value = 0;
        if (!ok_ || !(ok_ = parse_real(text_, position_, value))) return;
        if (std::fabs(value) > std::numeric_limits<T>::max()) {
            ok_ = false;
            return;
        }
        field = static_cast<T>(value);
        ++converted_;
    }
    void fixed_real(float) {
        float dropped = 0;
        real(dropped);
    }

    // The rest of a line. Where only blanks are left of the line holding the value before,
    // that line end is passed first and the text is the whole next line, so a text may be
    // empty or begin with blanks. Anything else left there is the text: a stray value then
    // shifts the texts, and the closing words show the file as invalid.
    void text(std::string& field) {
        if (!ok_) return;
        std::size_t rest = position_;
        while (rest < text_.size() && (text_[rest] == ' ' || text_[rest] == '\t'))
            ++rest;
        bool at_line_start = position_ == 0 || text_[position_ - 1] == '\n';
        if (!at_line_start) {
            if (rest < text_.size() && text_[rest] == '\r') ++rest;
            if (rest >= text_.size() || text_[rest] == '\n') {
                position_ = rest < text_.size() ? rest + 1 : rest;
            } else {
                position_ = rest;
            }
        }
        LineReader lines(text_.substr(position_));
        std::string_view line;
        if (!(ok_ = lines.next(line, Constants::text_chars))) return;
        position_ += lines.position();
        field.assign(line);
        ++converted_;
    }

    void word(std::string& field) {
        if (!ok_) return;
        while (position_ < text_.size() && is_space(text_[position_]))
            ++position_;
        std::size_t start = position_;
        while (position_ < text_.size() && !is_space(text_[position_]))
            ++position_;
        if (!(ok_ = position_ > start)) return;
        std::string_view word = text_.substr(start, position_ - start);
        word = word.substr(0, word.find('\0'));
        field.assign(word.substr(0, Constants::text_chars));
        ++converted_;
    }
    void fixed_word(const char*) {
        std::string dropped;
        word(dropped);
    }
    void end_mark() {
        std::string mark;
        word(mark);
        ended_right_ = ok_ && mark == end_word;
    }

  private:
    std::string_view text_;
    std::size_t position_;
    int converted_ = 0;
    bool ok_ = true;
    bool ended_right_ = false;
};

// printf's "%g" as the C locale gives it, whatever locale the program runs in: a decimal comma
// would make the file unreadable.
std::string general_format(double value) {
    char buffer[40];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    (void)error;  // 40 characters hold any double in this format
    return std::string(buffer, end);
}

// A text as the reader will take it back: up to the first line-end or NUL character, cut to
// the reader's length.
std::string_view as_line(std::string_view text, std::size_t limit) {
    std::size_t end = text.find_first_of(std::string_view("\r\n\0", 3));
    return text.substr(0, end).substr(0, limit);
}

std::string_view as_word(std::string_view text, std::string_view fallback) {
    std::size_t start = 0;
    while (start < text.size() && is_space(text[start]))
        ++start;
    std::size_t end = start;
    while (end < text.size() && !is_space(text[end]) && text[end] != '\0')
        ++end;
    std::string_view word = text.substr(start, end - start).substr(0, Constants::text_chars);
    return word.empty() ? fallback : word;
}

class ValueWriter {
  public:
    explicit ValueWriter(std::string& out) : out_(out) {}

    // Lines 5, 6, 8 and 9 put a blank after every value; the others only between values.
    void begin_line(bool trailing_blanks) {
        trailing_ = trailing_blanks;
        first_ = true;
    }
    void end_line() { out_ += '\n'; }

    template <class T>
    void integer(const T& field) {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(field));
        put(buffer);
    }
    template <class T>
    void fixed_integer(T value) {
        integer(value);
    }
    template <class T>
    void real(const T& field) {
        put(general_format(static_cast<double>(field)).c_str());
    }
    void fixed_real(float value) { real(value); }

    void text(const std::string& field) {
        out_ += as_line(field, Constants::text_chars);
        out_ += '\n';
    }
    void word(const std::string& field) = delete;
    void word_or(const std::string& field, const char* fallback) {
        out_ += as_word(field, fallback);
        out_ += '\n';
    }
    void fixed_word(const char* word) {
        out_ += word;
        out_ += '\n';
    }
    void end_mark() { fixed_word(end_word); }

  private:
    void put(const char* value) {
        if (!trailing_ && !first_) out_ += ' ';
        out_ += value;
        if (trailing_) out_ += ' ';
        first_ = false;
    }

    std::string& out_;
    bool trailing_ = false;
    bool first_ = true;
};

void word_field(ValueReader& reader, std::string& field, const char*) {
    reader.word(field);
}
void word_field(ValueWriter& writer, const std::string& field, const char* fallback) {
    writer.word_or(field, fallback);
}

// Lines 5 to 91 in file order, for the reader and the writer alike, so the two cannot
// disagree on the layout. C is Constants or const Constants.
template <class Visitor, class C>
void walk_values(Visitor& v, C& c) {
    for (auto* patterns : {&c.fill_pattern, &c.dash_pattern}) {
        v.begin_line(true);
        for (auto& value : *patterns)
            v.integer(value);
        v.end_line();
    }
    v.begin_line(false);
    v.integer(c.working_grid_count);
    v.integer(c.dot_grid_count);
    v.end_line();
    for (auto* grids : {&c.working_grids, &c.dot_grids}) {
        v.begin_line(true);
        for (auto& value : *grids)
            v.integer(value);
        v.end_line();
    }
    v.begin_line(false);
    v.fixed_integer(std::int16_t{Constants::ranks});
    v.end_line();
    for (auto& rank : c.rank_view) {
        v.begin_line(false);
        v.integer(rank.grid_choice);
        v.integer(rank.dot_grid_choice);
        v.integer(rank.draw_switch);
        v.integer(rank.view_scale);
        v.integer(rank.view_centre_x);
        v.integer(rank.view_centre_y);
        v.end_line();
    }
    v.begin_line(false);
    v.integer(c.path_width);
    v.integer(c.text_size);
    for (int i = 0; i < 6; ++i)
        v.fixed_integer(std::int32_t{0});
    v.end_line();
    v.begin_line(false);
    for (auto* field : {&c.box_layer, &c.text_layer, &c.drawing_resolution, &c.arc_segments,
                        &c.double_click_ticks, &c.position_report_ticks, &c.auto_backup_minutes,
                        &c.switch_o, &c.switch_n, &c.switch_c, &c.switch_t, &c.switch_d,
                        &c.layer_table_mode, &c.switch_i, &c.switch_r}) {
        v.integer(*field);
    }
    v.fixed_integer(std::int16_t{0});
    v.end_line();
    v.begin_line(false);
    v.fixed_integer(std::int16_t{Constants::windows - 1});
    v.end_line();
    for (auto& window : c.saved_windows) {
        v.begin_line(false);
        v.real(window.view_size);
        v.real(window.view_cx);
        v.real(window.view_cy);
        v.end_line();
    }
    v.begin_line(false);
    v.real(c.text_spacing_ratio);
    v.real(c.size_multiplier);
    v.fixed_real(0);
    for (auto* field : {&c.oversize_distance, &c.sheet_resistance, &c.unit_capacitance,
                        &c.end_correction, &c.x_mickey_multiplier, &c.y_mickey_multiplier}) {
        v.real(*field);
    }
    for (int i = 0; i < 7; ++i)
        v.fixed_real(0);
    v.end_line();
    for (int rank = 0; rank < Constants::ranks; ++rank) {
        v.text(c.view_text[rank]);
        v.text(c.open_text[rank]);
    }
    for (int rank = 0; rank < Constants::ranks; ++rank) {
        v.begin_line(false);
        v.integer(c.view_menu_mask[rank]);
        v.integer(c.open_menu_mask[rank]);
        v.end_line();
    }
    word_field(v, c.object_text, "B");
    word_field(v, c.arc_direction, "ccw");
    for (int i = 0; i < 4; ++i)
        v.fixed_word(reserved_word);
    v.end_mark();
}

// Values that index the callers' tables (fill and dash patterns, grid lists, the arc's point
// buffer) are kept inside those tables whatever the file holds.
void limit_indexes(Constants& c) {
    for (auto& value : c.fill_pattern)
        limit_to(value, 0, 13);
    for (auto& value : c.dash_pattern)
        limit_to(value, 0, 6);
    limit_to(c.working_grid_count, 1, Constants::grids);
    limit_to(c.dot_grid_count, 1, Constants::grids);
    for (auto& rank : c.rank_view) {
        limit_to(rank.grid_choice, 1, Constants::grids);
        limit_to(rank.dot_grid_choice, 1, Constants::grids);
    }
    limit_to(c.arc_segments, 0, 500);
}

// Line 2: a positive finite number at its front; what follows it on the line is ignored.
bool parse_scale(std::string_view line, double& scale) {
    std::size_t position = 0;
    double value = 0;
    if (!parse_real(line, position, value) || !(value > 0)) return false;
    scale = value;
    return true;
}

}  // namespace

Constants::Constants() {
    colour_letters.clear();
    for (int i = 0; i < layers / 8; ++i)
        colour_letters += "roygcbmw";
    for (int k = 0; k < grids; ++k) {
        working_grids[k] = static_cast<std::int32_t>((k + 1) * units_per_physical);
        dot_grids[k] = working_grids[k];
    }
    view_text.fill("-");
    open_text.fill("-");
    view_menu_mask.fill(-1);
    open_menu_mask.fill(0);
}

void set_constant_defaults(Constants& constants) {
    constants = Constants();
}

int parse_constants(std::string_view bytes, Constants& constants) {
    LineReader lines(bytes);
    std::string_view line;
    lines.next(line, version_chars);
    bool scale_ok = lines.next(line, 512) && parse_scale(line, constants.units_per_physical);
    if (lines.next(line, Constants::unit_name_chars)) constants.unit_name.assign(line);
    if (lines.next(line, Constants::colour_letter_chars)) constants.colour_letters.assign(line);
    ValueReader reader(bytes, lines.position());
    walk_values(reader, constants);
    limit_indexes(constants);
    bool valid = scale_ok && reader.converted() == Constants::value_count && reader.ended_right();
    return valid ? 1 : -1;
}

int read_constants(Constants& constants, const std::string& path) {
    std::string bytes;
    switch (read_text_file(path, bytes)) {
        case TextFileStatus::missing:
            return 0;
        case TextFileStatus::ok:
            return parse_constants(bytes, constants);
        case TextFileStatus::too_long:
        case TextFileStatus::unreadable:
            return -1;
    }
    return -1;
}

std::string format_constants(const Constants& constants) {
    std::string out;
    out.reserve(4096);
    out += version_text;
    out += '\n';
    out += general_format(constants.units_per_physical);
    out += '\n';
    out += as_line(constants.unit_name, Constants::unit_name_chars);
    out += '\n';
    out += as_line(constants.colour_letters, Constants::colour_letter_chars);
    out += '\n';
    ValueWriter writer(out);
    walk_values(writer, constants);
    return out;
}

int write_constants(const Constants& constants, const std::string& path) {
    return write_file_atomically(path, format_constants(constants)) ? 1 : 0;
}

int parse_constants_scale(std::string_view bytes, ScaleReader reader, ConstantsScale& scale) {
    std::size_t limit = reader == ScaleReader::extractor ? 39 : 41;
    LineReader lines(bytes);
    std::string_view line;
    lines.next(line, limit);
    double units = 0;
    if (!lines.next(line, limit) || !parse_scale(line, units)) return -1;
    scale.units_per_physical = units;
    scale.unit_name.assign(lines.next(line, limit) ? line : std::string_view());
    return 1;
}

int read_constants_scale(ConstantsScale& scale, ScaleReader reader, const std::string& path) {
    std::string bytes;
    switch (read_text_file(path, bytes)) {
        case TextFileStatus::missing:
            return 0;
        case TextFileStatus::ok:
        case TextFileStatus::too_long:
            return parse_constants_scale(bytes, reader, scale);
        case TextFileStatus::unreadable:
            return -1;
    }
    return -1;
}

}  // namespace zota
