#include "fontgen/font_maker.h"

#include "db/atomic_file.h"
#include "db/named_file.h"
#include "fontgen/character_cell.h"
#include "platform/console.h"
#include "platform/keys.h"

namespace zota::fontgen {

FontLoad load_font_table(const std::string& path, TextFont& font) {
    const int result = load_font(path, font);
    if (result == 1) return FontLoad::loaded;
    if (result < 0) return FontLoad::wrong_length;
    font.bytes.fill(font_end_byte);
    return FontLoad::missing;
}

void install_character(TextFont& font, int code, const std::vector<GridPolygon>& polygons) {
    const int offset = font_record_offset(code);
    if (offset < 0) return;
    encode_character(polygons, font.bytes.data() + offset);
}

bool save_font_table(const std::string& path, const TextFont& font) {
    return write_file_atomically(path, std::string(font.bytes.begin(), font.bytes.end()));
}

namespace {

constexpr int prompt_row = 12;
constexpr int prompt_lines = 10;
constexpr int prompt_width = 50;
constexpr int longest_answer = 64;
constexpr long error_pause = 36;  // about two seconds
constexpr long done_pause = 18;   // about one second

void print(const std::string& text) {
    console::print(text);
}

// A typed line with echo; Backspace takes back a character. Ctrl+Z or Ctrl+D on an empty
// line is the end of input, as is the end of a script; both give an empty line.
std::string read_line() {
    std::string line;
    for (;;) {
        int key = console::read_key();
        if (key == 0 || key == 224) {
            console::read_key();
            continue;
        }
        if (key == keys::enter) return line;
        if ((key == 26 || key == 4) && line.empty()) return line;
        if (key == keys::backspace) {
            if (!line.empty()) {
                line.pop_back();
                print("\b \b");
            }
            continue;
        }
        if (key < 32 || static_cast<int>(line.size()) >= longest_answer) continue;
        line += static_cast<char>(key);
        print(std::string(1, static_cast<char>(key)));
    }
}

std::string cell_file_name(const std::string& typed) {
    std::size_t first = typed.find_first_not_of(' ');
    std::size_t last = typed.find_last_not_of(' ');
    std::string name = first == std::string::npos ? "" : typed.substr(first, last - first + 1);
    // Cell names are upper case, as the editor writes their files.
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name + ".BP5";
}

// The key question: 0 for Enter, else the character 32..127. Extended keys (their scan code
// is read too), control characters and codes above 127 are passed over and the question is
// asked again.
int ask_character_key() {
    for (;;) {
        print("\nPress Character Key ... ");
        const int key = console::read_key();
        if (key == 0 || key == 224) {
            console::read_key();
            continue;
        }
        if (key == keys::enter) return 0;
        if (key >= 32 && key <= 127) return key;
    }
}

}  // namespace

int run_font_maker(const std::vector<std::string>& words) {
    if (!console::console_is_open()) return font_maker_no_console;
    const std::string font_path = words.empty() ? "TFF.DBD" : words[0];
    console::set_end_of_script_keys({keys::enter});
    console::set_window(1, 1, console::columns, console::rows);
    console::set_colour(console::attr(7, 0));
    console::clear_window();
    print("\n             *** ZOTA Text Font File Maker  Version 5.0 ***\n\n");
    print("This program installs Character Cells in a Text Font File. All files should\n");
    print("be in the current directory. Press ENTER only to exit program.\n\n");
    print("  Command Line:\n\n");
    print("    fontgen [fontfile]       default: fontfile= TFF.DBD\n\n");

    TextFont font;
    switch (load_font_table(font_path, font)) {
        case FontLoad::loaded:
            break;
        case FontLoad::missing:
            print("Font File is Missing ... New File Created!\n");
            break;
        case FontLoad::wrong_length:
            print("Font File is the Wrong Length!");
            print("\n");
            // The screen is given back when the program ends, so the message stays up a while
            // (and main repeats it on standard error).
            console::pause_ticks(error_pause);
            return font_maker_wrong_length;
    }

    for (;;) {
        for (int row = prompt_row; row < prompt_row + prompt_lines; ++row)
            console::put_text(1, row, std::string(prompt_width, ' '), console::attr(7, 0));
        console::go_to(1, prompt_row);
        print("Character Cellname ? ");
        const std::string name = read_line();
        if (name.find_first_not_of(' ') == std::string::npos) {
            print("\n");
            return font_maker_done;
        }
        print("\n");
        CharacterCell cell;
        if (!read_character_cell(cell_file_name(name), cell)) {
            print("Character BP5 File is Missing or Incorrect!\n");
            if (!last_named_file_problem().empty()) print(last_named_file_problem() + "\n");
            console::pause_ticks(error_pause);
            continue;
        }
        console::printf("%d Polygons with %d Vertices!\n", static_cast<int>(cell.paths.size()),
                        static_cast<int>(cell.vertices.size()));
        const int code = ask_character_key();
        if (code == 0) {
            print("\n");
            return font_maker_done;
        }
        console::printf("%c (%d)", code, code);
        install_character(font, code, cell_polygons(cell));
        if (save_font_table(font_path, font)) {
            print("\nOK!\n");
            console::pause_ticks(done_pause);
        } else {
            // The table stays in memory; the next character's write tries again.
            print("\nFont File could not be Written!\n");
            console::pause_ticks(error_pause);
        }
    }
}

}  // namespace zota::fontgen
