#pragma once
// CONSTS5.DBD: everything about a drawing directory that is not a cell. The file is a fixed
// sequence of text lines; the editor reads it once at start-up and writes it back at every save
// of the active cell and at exit. The extractor and the checker read only the physical scale.
//
// Reading rules shared by every reader here:
// - A line ends at "\n"; a "\r" before it is dropped, so files with CR LF ends read the same.
// - A line longer than its field keeps the field's number of characters; the rest of that line
//   is passed over (it never becomes the next line). A NUL byte ends a line's text.
// - Files are read up to text_file_limit bytes (db/text_lines.h); a longer constants file is
//   invalid.
//
// Integers are 16-bit and longs 32-bit, as the file has always held them: a number outside its
// field's range is limited to that range. Reals are 32-bit unless marked double.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zota {

inline constexpr const char* constants_file_name = "CONSTS5.DBD";

// The view last used for a cell of one rank (1..15).
struct RankView {
    std::int16_t grid_choice = 1;      // working grid number in use, 1..10
    std::int16_t dot_grid_choice = 1;  // dot grid number in use, 1..10
    std::int16_t draw_switch = 0;      // the dot grid's on/off switch
    std::int32_t view_scale = 16000;   // half the view's width, basic units
    std::int32_t view_centre_x = 0;    // basic units
    std::int32_t view_centre_y = 0;
};

// One of the ten saved windows, in basic units.
struct SavedWindow {
    double view_size = 100;  // the window's width
    double view_cx = 0;
    double view_cy = 0;
};

// The loaded contents of CONSTS5.DBD. A default-constructed Constants holds the values of
// set_constant_defaults. Texts hold at most the number of characters the reader keeps; the
// writer cuts longer ones the same way.
struct Constants {
    static constexpr int layers = 64;
    static constexpr int ranks = 15;
    static constexpr int grids = 10;
    static constexpr int windows = 10;
    static constexpr int value_count = 379;     // values converted after line 4 in a valid file
    static constexpr int unit_name_chars = 41;  // also the version line
    static constexpr int colour_letter_chars = 65;
    static constexpr int text_chars = 40;  // view/open texts and the words of lines 85-91

    double units_per_physical = 10;  // basic units per physical unit, finite and > 0
    std::string unit_name = "um";
    // One letter per layer 1..64 from "roygcbmw". The translation to layer colours is the
    // display's: the editor fills its palette from these letters after reading and puts the
    // letters of its layer colours back here before calling write_constants.
    std::string colour_letters;

    std::array<std::int16_t, layers> fill_pattern{};  // 0..13
    std::array<std::int16_t, layers> dash_pattern{};  // 0..6
    std::int16_t working_grid_count = 5;              // 1..10
    std::int16_t dot_grid_count = 5;                  // 1..10
    std::array<std::int32_t, grids> working_grids{};  // basic units, grid k at index k - 1
    std::array<std::int32_t, grids> dot_grids{};
    std::array<RankView, ranks> rank_view{};  // rank r at index r - 1

    std::int32_t path_width = 0;  // basic units
    std::int32_t text_size = 15;  // basic units

    std::int16_t box_layer = 1;  // the layer word of new boxes and paths
    std::int16_t text_layer = 1;
    std::int16_t drawing_resolution = 1000;
    std::int16_t arc_segments = 16;  // 0..500
    std::int16_t double_click_ticks = 10;
    std::int16_t position_report_ticks = 2;
    std::int16_t auto_backup_minutes = 60;
    // Display switches of the keys O, N, C, T, D, Ctrl+Enter, I and R, stored as 0 or 1.
    std::int16_t switch_o = 0;
    std::int16_t switch_n = 0;
    std::int16_t switch_c = 0;
    std::int16_t switch_t = 0;
    std::int16_t switch_d = 0;
    std::int16_t layer_table_mode = 0;
    std::int16_t switch_i = 0;
    std::int16_t switch_r = 0;

    std::array<SavedWindow, windows> saved_windows{};

    float text_spacing_ratio = 0.75f;
    float size_multiplier = 1;
    float oversize_distance = 0;
    float sheet_resistance = 1;
    float unit_capacitance = 1;
    float end_correction = 0;
    float x_mickey_multiplier = 1;
    float y_mickey_multiplier = 1;

    // The View and Open layer lists typed for each rank (rank r at index r - 1). Each is
    // written as a line of its own, so it may hold blanks and may be empty.
    std::array<std::string, ranks> view_text;
    std::array<std::string, ranks> open_text;
    // Bit k: entry k + 1 of the form file's layer table (all bits set: every entry).
    std::array<std::int32_t, ranks> view_menu_mask{};
    std::array<std::int32_t, ranks> open_menu_mask{};

    // Single words of the file: no blanks, never empty.
    std::string object_text = "B";
    std::string arc_direction = "ccw";

    Constants();
};

// Puts every field back to the value used when CONSTS5.DBD is missing.
void set_constant_defaults(Constants& constants);

// Reads `path` (CONSTS5.DBD of the drawing directory by default) into `constants`.
// Returns 0 when the file does not exist (constants untouched), 1 when it was read and is
// valid, -1 when it is invalid: it exists but cannot be read, it is longer than
// text_file_limit, line 2 is not a finite number above 0, fewer than 379 values convert after
// line 4, or the last of the seven closing words is not exactly "end". Values read before the
// fault stay in `constants`. Fields that index tables are brought into their ranges on
// reading (fill 0..13, dash 0..6, grid counts and grid choices 1..10, arc segments 0..500),
// so no value of the file can take a caller outside its tables.
[[nodiscard]] int read_constants(Constants& constants,
                                 const std::string& path = constants_file_name);
// The same on bytes already in memory: 1 valid, -1 invalid.
[[nodiscard]] int parse_constants(std::string_view bytes, Constants& constants);

// The exact bytes of CONSTS5.DBD for `constants`: the 91 lines with their fixed formats
// (trailing blanks after every value of lines 5, 6, 8 and 9; reals in printf's "%g").
// Texts are cut to what the reader keeps and at any line-end or NUL character; a word field
// (object_text, arc_direction) holding blanks is written as its first word, and an empty one
// as its default, so that every file written reads back as valid.
std::string format_constants(const Constants& constants);
// Writes format_constants(constants) to `path`, replacing the old file atomically. Returns 1,
// or 0 when the file cannot be written (the old file is then unchanged). The caller puts the
// letters of the layer colours into colour_letters first.
[[nodiscard]] int write_constants(const Constants& constants,
                                  const std::string& path = constants_file_name);

// What the extractor and the checker take of CONSTS5.DBD: the physical scale and unit name.
struct ConstantsScale {
    double units_per_physical = 10;
    std::string unit_name = "um";
};
// The extractor keeps up to 39 characters of each line it reads, the checker up to 41.
enum class ScaleReader { extractor, checker };

// Reads lines 1 to 3 of `path` only; the rest of the file is not looked at. Returns 0 when
// the file does not exist, 1 when it was read, -1 when it cannot be read or line 2 is not a
// finite number above 0 (`scale` untouched then). A missing line 3 gives an empty unit name.
[[nodiscard]] int read_constants_scale(ConstantsScale& scale, ScaleReader reader,
                                       const std::string& path = constants_file_name);
// The same on bytes in memory: 1 read, -1 no usable scale.
[[nodiscard]] int parse_constants_scale(std::string_view bytes, ScaleReader reader,
                                        ConstantsScale& scale);

}  // namespace zota
