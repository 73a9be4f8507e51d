/*
 * Turns the bytes of a check file into CheckDefinition records and splits their operator lines for
 * the run. CheckReader supplies bytes with line ends made uniform; parse_next_check collects the
 * kept characters of a line until an "=" and lets their first two letters decide how the value is
 * read. An operators keyword hands the same reader to read_operators, which ends the check, so
 * repeated calls on one reader walk through the file. The number readers and the operator table
 * serve the texts found this way.
 */
#include "drc/check_language.h"

#include <cmath>
#include <cstdlib>

#include "db/text_lines.h"

namespace zota::drc {

// The number of rows must equal operator_count: spare elements would compile, but find_operator
// would then compare with a null keyword. Keywords are in upper case because the comparison is
// exact. A progress text with %d or %s needs an argument of that type.
const std::array<OperatorEntry, operator_count> operator_entries = {{
    {"MAP", Operator::map, "Mapping %d ...", sets_all | writes_file},
    {"TESTR", Operator::testr, "Testing R ...", reads_r},
    {"PUSH", Operator::push, "Pushing %s ...", reads_r | sets_s | reads_file},
    {"EXPR", Operator::expr, "Expanding R ...", reads_r | sets_r | sets_m | sets_x},
    {"EXPRS", Operator::exprs, "Expanding R and S ...", reads_r | reads_s | sets_all},
    {"NOTR", Operator::notr, "NOTing R ...", reads_r},
    {"ANDRS", Operator::andrs, "ANDing R and S...", reads_r | reads_s},
    {"ORRS", Operator::orrs, "ORing R and S...", reads_r | reads_s},
    {"XORRS", Operator::xorrs, "XORing R and S...", reads_r | reads_s},
    {"CLRR", Operator::clrr, "Clearing R ...", sets_r},
    {"SETR", Operator::setr, "Setting R ...", sets_r},
    {"DSP", Operator::dsp, nullptr, sets_m | shows | reads_file},
    {"DSPR", Operator::dspr, nullptr, reads_r | shows},
    {"DBLR", Operator::dblr, "Doubling R ...", reads_r},
    {"PAUSE", Operator::pause, nullptr, shows},
    {"HCPY", Operator::hcpy, nullptr, shows},
    {"OVRLAP", Operator::ovrlap, "OverLapping %s ...", sets_all | writes_file},
}};

// Plain ASCII ranges keep the result independent of the locale; bytes from 128 up and a lone CR
// are "other".
CharClass char_class(int c) {
    if (c < 0 || c == '\n') return CharClass::newline;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return CharClass::letter;
    if (c >= '0' && c <= '9') return CharClass::digit;
    switch (c) {
        case ',':
            return CharClass::comma;
        case ';':
            return CharClass::semicolon;
        case '=':
            return CharClass::equals;
        case '{':
            return CharClass::open_brace;
        case '}':
            return CharClass::close_brace;
        default:
            return CharClass::other;
    }
}

bool is_kept(CharClass cls) {
    return cls == CharClass::letter || cls == CharClass::digit || cls == CharClass::comma ||
           cls == CharClass::semicolon;
}

int CheckReader::raw() {
    if (file_) return std::getc(file_);
    if (position_ >= bytes_.size()) return -1;
    // Without the cast a byte such as 0xFF could come out negative and pass for the end of the
    // file.
    return static_cast<unsigned char>(bytes_[position_++]);
}

// Takes back the byte raw() has just returned, one at most. The end of the file is not put back,
// as raw() did not move for it.
void CheckReader::unget_raw(int c) {
    if (c < 0) return;
    if (file_)
        std::ungetc(c, file_);
    else
        --position_;
}

// Looks one byte ahead after a CR. "A", CR, LF, "B" reads as "A", "\n", "B"; a CR before anything
// else is returned itself and the byte after it is read next.
int CheckReader::get() {
    const int c = raw();
    if (c != '\r') return c < 0 ? -1 : c;
    const int next = raw();
    if (next == '\n') return '\n';
    unget_raw(next);
    return '\r';
}

namespace {

// The rest of the line after an "=": at most raw_value_capacity characters with the line end
// counted, the line end itself not returned. Whatever a longer line holds beyond that belongs to
// this value and is passed over, so that a long remark is never read as keywords.
std::string read_raw_value(CheckReader& reader) {
    std::string text;
    for (;;) {
        const int c = reader.get();
        if (c < 0 || c == '\n') break;
        // One place is counted for the line end, so 78 characters are kept. The loop still runs on
        // to the line end, which leaves the reader at the start of the next line.
        if (text.size() + 1 < raw_value_capacity) text += static_cast<char>(c);
    }
    return text;
}

enum class Keyword { none, title, resolution, distance, location, operators };

// Two letters in either case are enough: "TITLE", "title" and "Ti" are the same keyword, and so is
// any other word that begins with them.
Keyword keyword_of(const std::string& word) {
    struct Entry {
        const char* prefix;
        Keyword keyword;
    };
    static constexpr Entry keywords[] = {
        {"TI", Keyword::title},    {"RE", Keyword::resolution}, {"DI", Keyword::distance},
        {"LO", Keyword::location}, {"OP", Keyword::operators},
    };
    if (word.size() < 2) return Keyword::none;
    for (const Entry& entry : keywords)
        if (starts_with_no_case(word, entry.prefix)) return entry.keyword;
    return Keyword::none;
}

// The operator lines of a block, up to its "}" or the end of the file. Returns false at the end
// of the file.
bool read_operators(CheckReader& reader, CheckDefinition& check) {
    std::string line;
    auto store = [&] {
        // A blank line takes none of the 50 places. A line that begins with ";" does: it is cut to
        // an empty string and stored.
        if (line.empty()) return;
        const std::size_t semicolon = line.find(';');
        if (semicolon != std::string::npos) line.resize(semicolon);
        if (check.operators.size() < operator_line_limit)
            check.operators.push_back(line);
        else
            check.too_many_operators = true;
        line.clear();
    };
    for (;;) {
        const int c = reader.get();
        const CharClass cls = char_class(c);
        // Stores first, so that the last operator counts even when "}" or the end of the file
        // follows it on the same line.
        if (c < 0 || cls == CharClass::close_brace) {
            store();
            return c >= 0;
        }
        if (cls == CharClass::newline) {
            store();
            continue;
        }
        if (!is_kept(cls)) continue;
        line += static_cast<char>(c);
        // A full line is stored at once and the rest begins a new entry: 100 kept characters
        // without a line end give entries of 80 and 20.
        if (line.size() == operator_line_capacity) store();
    }
}

}  // namespace

int parse_next_check(CheckReader& reader, CheckDefinition& check) {
    check = CheckDefinition{};
    std::string word;
    for (;;) {
        const int c = reader.get();
        const CharClass cls = char_class(c);
        // Must come before the newline test: char_class gives the end of the file as a newline,
        // and the loop would never end.
        if (c < 0) return 2;
        if (cls == CharClass::newline) {
            word.clear();
            continue;
        }
        if (is_kept(cls)) {
            if (word.size() < keyword_capacity) word += static_cast<char>(c);
            continue;
        }
        // Blanks and other dropped characters do not end the word, so "TI TLE =" is a title, while
        // "My title =" gives "Mytitle" and matches nothing.
        if (cls != CharClass::equals) continue;
        const Keyword keyword = keyword_of(word);
        // A later "=" on the same line starts with an empty word: in "A=TITLE=x" the "A" is passed
        // over and the title is "x".
        word.clear();
        // The "{" needs no step of its own, since read_operators drops it like other characters
        // that are not kept.
        if (keyword == Keyword::operators) return read_operators(reader, check) ? 1 : 2;
        if (keyword == Keyword::none) continue;
        const std::string text = read_raw_value(reader);
        switch (keyword) {
            case Keyword::title:
                check.title = text.substr(0, title_capacity);
                break;
            case Keyword::resolution:
                check.has_resolution = true;
                check.resolution = read_real(text);
                check.resolution_text = text;
                break;
            case Keyword::distance:
                check.has_distance = true;
                check.distance = read_real(text);
                check.distance_text = text;
                break;
            case Keyword::location: {
                check.has_location = true;
                const std::size_t first = text.find(',');
                // "10.5,20,remark" gives "10.5" and "20". Without a comma the whole text is the
                // left value, cut to 12 characters, and the bottom is not touched.
                check.location_left = text.substr(0, first).substr(0, location_capacity);
                if (first != std::string::npos) {
                    const std::string rest = text.substr(first + 1);
                    check.location_bottom =
                        rest.substr(0, rest.find(',')).substr(0, location_capacity);
                }
                break;
            }
            default:
                break;
        }
    }
}

// Finds the extent of the number by hand and gives strtod only that part, so that forms strtod
// would also take are shut out: "0x10" reads as 0 and "1.5um" as 1.5.
double read_real(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    auto take_digits = [&] {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    };
    take_digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        take_digits();
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // An "e" belongs to the number only when a digit follows it, after a sign or not: "2em"
        // reads as 2 and "2e3m" as 2000.
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            i = j;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                ++i;
        }
    }
    const std::string number(text.substr(start, i - start));
    const double value = std::strtod(number.c_str(), nullptr);
    // "1e999" becomes infinite in strtod and therefore reads as 0.
    return std::isfinite(value) ? value : 0;
}

// Neither blanks nor a sign are skipped, so " 7" and "-7" give 0, while "12um" gives 12.
long read_count(std::string_view text) {
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > 999999999) return 999999999;
    }
    return value;
}

// Empty parts are kept so that arguments hold their positions: "push,a,,3" gives the keyword
// "PUSH" and the arguments "a", "" and "3". An empty line gives an empty keyword and no arguments.
OperatorLine split_operator_line(std::string_view line) {
    OperatorLine result;
    std::size_t start = 0;
    bool first = true;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        const std::string_view part = line.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (first)
            result.keyword = ascii_upper(part);
        else
            result.arguments.emplace_back(part);
        first = false;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return result;
}

const OperatorEntry* find_operator(std::string_view keyword) {
    for (const OperatorEntry& entry : operator_entries)
        if (keyword == entry.keyword) return &entry;
    return nullptr;
}

}  // namespace zota::drc
