#pragma once
// The check file: a sequence of checks, each with a title, an optional resolution, distance and
// starting location, and an OPERATORS block of operator lines. The reader is deliberately
// forgiving: only letters, digits, commas and semicolons are kept in keywords and operator
// lines, every other character is dropped, and lines without "=" outside a block are comments.
// It never fails: garbage reads as checks without titles, which end a run.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zota::drc {

enum class CharClass : std::uint8_t {
    letter,
    digit,
    comma,
    semicolon,
    equals,
    open_brace,
    close_brace,
    newline,
    other,  // every other byte, space and tab included
};

// Class of one byte of a check file; `c` is 0..255, or -1 (end of file), which reads as a
// newline since it ends a line just the same.
CharClass char_class(int c);
// Letters, digits, commas and semicolons are kept in keywords and operator lines.
bool is_kept(CharClass cls);

// Limits of the records a check is read into.
inline constexpr std::size_t title_capacity = 80;
inline constexpr std::size_t keyword_capacity = 80;        // kept characters before an "="
inline constexpr std::size_t raw_value_capacity = 79;      // text after "=", line end included
inline constexpr std::size_t operator_line_capacity = 80;  // kept characters of one line
inline constexpr std::size_t operator_line_limit = 50;     // lines of one check
inline constexpr std::size_t location_capacity = 12;

// The bytes of an open check file, as a text-mode reader sees them: CR LF reads as one "\n".
class CheckReader {
  public:
    explicit CheckReader(std::FILE* file) : file_(file) {}
    explicit CheckReader(std::string_view bytes) : bytes_(bytes) {}
    // The next byte 0..255, or -1 at the end (also after a read error).
    int get();

  private:
    int raw();
    void unget_raw(int c);
    std::FILE* file_ = nullptr;
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// One check as read. What a check sets is kept apart from the run's state, so that reading a
// check (for the F2 listing, or when skipping to the starting check) changes nothing until the
// caller applies it.
struct CheckDefinition {
    std::string title;  // empty: no TITLE, or the end of the file
    bool has_resolution = false;
    bool has_distance = false;
    bool has_location = false;
    double resolution = 0;  // physical units, as written
    double distance = 0;
    std::string resolution_text;  // the text after "=", for the listing
    std::string distance_text;
    std::string location_left;  // the texts before and after the first ",", 12 characters each
    std::string location_bottom;
    // Operator lines in file order: kept characters only, cut at the first ";".
    std::vector<std::string> operators;
    // More than operator_line_limit lines were written; only the first ones are kept and the
    // run refuses the check.
    bool too_many_operators = false;
};

// Reads the next check. Returns 1 when an OPERATORS block was read, 2 at the end of the file
// (the check may still have a title then). `check` is emptied first.
int parse_next_check(CheckReader& reader, CheckDefinition& check);

// A real number as the check file and the setup fields write it: optional blanks, an optional
// sign, digits with an optional point and exponent; anything after it (a unit name, a remark)
// is ignored. Text that does not start with such a number, and numbers too large to be a real
// (or written as "inf" or "nan"), read as 0.
double read_real(std::string_view text);
// A whole number of digits at the start of `text` (0 when it starts with none), limited to
// 999,999,999 so that no count taken from a file can overflow.
long read_count(std::string_view text);

// One operator line split at its commas: the keyword and the arguments as written.
struct OperatorLine {
    std::string keyword;  // upper case
    std::vector<std::string> arguments;
};
OperatorLine split_operator_line(std::string_view line);

// The operators of the language. `none` is a keyword not in the table: the line is ignored.
enum class Operator : std::uint8_t {
    none,
    map,
    testr,
    push,
    expr,
    exprs,
    notr,
    andrs,
    orrs,
    xorrs,
    clrr,
    setr,
    dsp,
    dspr,
    dblr,
    pause,
    hcpy,
    ovrlap,
};

// Flag bits of an operator entry: which registers it reads and which it gives a value of the
// current tile, and whether it shows something or uses map files. They decide whether the
// tiles of a check depend on each other (MAP with layer 0 reads R instead of setting all).
constexpr std::uint16_t reads_r = 1u << 0;
constexpr std::uint16_t reads_s = 1u << 1;
constexpr std::uint16_t sets_r = 1u << 2;
constexpr std::uint16_t sets_s = 1u << 3;
constexpr std::uint16_t sets_m = 1u << 4;
constexpr std::uint16_t sets_x = 1u << 5;
constexpr std::uint16_t sets_y = 1u << 6;
constexpr std::uint16_t sets_all = sets_r | sets_s | sets_m | sets_x | sets_y;
constexpr std::uint16_t shows = 1u << 7;        // draws on the screen, waits or prints
constexpr std::uint16_t reads_file = 1u << 8;   // reads the map file its first argument names
constexpr std::uint16_t writes_file = 1u << 9;  // writes a map file

struct OperatorEntry {
    const char* keyword;
    Operator op;
    const char* progress;  // the message shown before it runs, or null
    std::uint16_t flags;
};

inline constexpr std::size_t operator_count = 17;
// Every operator of the language, in the order the language lists them.
extern const std::array<OperatorEntry, operator_count> operator_entries;
// The entry of a keyword (upper case), or null when it is not an operator.
const OperatorEntry* find_operator(std::string_view keyword);

}  // namespace zota::drc
