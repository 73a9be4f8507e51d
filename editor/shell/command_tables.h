#pragma once
// The editor's three fixed command tables: the cell menu shown at the cell level and the two
// drawing menus shown one at a time at the drawing level. A command code is menu * 256 +
// entry (menu 0 or 1) at the drawing level and the bare entry number at the cell level.
//
// The tables hold only what is shown and how the main loop treats a command; the handlers are
// bound to command codes in editor/shell/command_dispatch.cpp, so this header depends on
// nothing and any program or test can walk the labels.
//
// The flag words here are the built-in ones. The running editor keeps its own copy of them
// (ONECMD= and RESCMD= of the form file change `repeating` once at start-up, and
// `highlighted` follows the pointer), so these tables never change.
#include <cstdint>
#include <cstring>

namespace zota::editor {

// Bits of a drawing-menu entry's flag word.
constexpr std::uint16_t exclusive = 1u << 0;        // cannot run inside another command
constexpr std::uint16_t repeating = 1u << 1;        // becomes the repeated command when run
constexpr std::uint16_t may_onecmd = 1u << 2;       // ONECMD= may clear `repeating`
constexpr std::uint16_t may_rescmd = 1u << 3;       // RESCMD= may set `repeating`
constexpr std::uint16_t rubber_line = 1u << 4;      // second point shown with a rubber line
constexpr std::uint16_t rubber_box = 1u << 5;       // second point shown with a rubber box
constexpr std::uint16_t line_for_moves = 1u << 6;   // class 6: rubber line when no window pick
constexpr std::uint16_t count_selection = 1u << 7;  // status line recounts the selection after
constexpr std::uint16_t command_class_mask = 0x7fu << 8;  // bits 8..14
constexpr std::uint16_t highlighted = 1u << 15;           // drawn as the entry under the pointer

// The class number the shared point-input and selection code tests (0 for most commands).
constexpr int command_class(std::uint16_t flags) {
    return (flags & command_class_mask) >> 8;
}
// A command with neither `exclusive` nor `repeating` may run while another waits for a
// point; the waiting command then goes on waiting.
constexpr bool is_transparent(std::uint16_t flags) {
    return (flags & (exclusive | repeating)) == 0;
}

// Colour indices of the standard 16-colour text palette.
namespace colour {
constexpr std::uint8_t black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6,
                       light_grey = 7, dark_grey = 8, light_blue = 9, light_green = 10,
                       light_cyan = 11, light_red = 12, light_magenta = 13, yellow = 14, white = 15;
}  // namespace colour

struct MenuEntry {
    char label[7];  // up to 6 characters, NUL-padded; shown and matched by key bindings
    std::uint8_t colour;
    std::uint8_t background;  // dark grey in every entry
    std::uint16_t cmd_flags;
};

struct CellMenuEntry {
    char label[13];  // up to 12 characters with leading blanks so that the labels line up
    std::uint8_t colour;
    std::uint8_t background;
    std::uint16_t flags;  // bit 15 `highlighted`; 0 in the table
};

constexpr int drawing_menu_count = 2;
constexpr int drawing_menu_entries = 57;  // entry 0 "Help" is reached by F1 only
constexpr int cell_menu_entries = 18;

constexpr int command_code(int menu, int entry) {
    return menu * 256 + entry;
}
constexpr int menu_of(int code) {
    return code / 256;
}
constexpr int entry_of(int code) {
    return code % 256;
}

// Codes the drawing-level loop handles itself.
constexpr int code_help = command_code(0, 0);
constexpr int code_sort = command_code(0, 9);  // also the automatic backup
constexpr int code_text = command_code(0, 32);
constexpr int code_draw = command_code(0, 25);
constexpr int code_get = command_code(0, 35);  // the repeated command at start
constexpr int code_list = command_code(0, 55);
constexpr int code_cell = command_code(0, 56);
constexpr int code_sys = command_code(1, 55);
constexpr int code_undo = command_code(1, 56);
constexpr int code_left_arrow = command_code(0, 19);
constexpr int code_right_arrow = command_code(0, 20);
constexpr int code_up_arrow = command_code(0, 21);
constexpr int code_down_arrow = command_code(0, 22);

// Cell-menu entries the cell-level loop handles itself.
constexpr int cell_entry_cell = 0;
constexpr int cell_entry_list = 1;
constexpr int cell_entry_quit = 17;

constexpr std::uint8_t menu_background = colour::dark_grey;

// clang-format off
constexpr CellMenuEntry cell_menu[cell_menu_entries] = {
    {"  Cell",   10, 8, 0},
    {"  List",    9, 8, 0},
    {" Attach",   5, 8, 0},
    {" Import",  10, 8, 0},
    {"  Copy",    9, 8, 0},
    {"  Plot",   12, 8, 0},
    {"  Form",   13, 8, 0},
    {"  Scale",  10, 8, 0},
    {"  Show",   14, 8, 0},
    {"  Kill",   12, 8, 0},
    {" ReName",   5, 8, 0},
    {" ReSize",  14, 8, 0},
    {" ReRank",   9, 8, 0},
    {" CelSort", 14, 8, 0},
    {" XFR-In",  13, 8, 0},
    {" XFR-Out", 13, 8, 0},
    {"  DOS",     9, 8, 0},
    {"  Quit",   12, 8, 0},
};

// Entries 19..22 are a blank and the screen font's arrow: left 27, right 26, up 24, down 25.
// Entries 15..31 are the same commands in both menus.
constexpr MenuEntry drawing_menus[drawing_menu_count][drawing_menu_entries] = {
    {
        {"Help", 12, 8, 0x0001},
        {"sDrw", 12, 8, 0x0001},
        {"lDrw", 14, 8, 0x0001},
        {"Info", 14, 8, 0x0001},
        {"Show", 10, 8, 0x0001},
        {"Fill", 11, 8, 0x0001},
        {"Clrs", 12, 8, 0x0001},
        {"Dash", 10, 8, 0x0001},
        {"Hcpy", 13, 8, 0x0001},
        {"Sort", 12, 8, 0x0081},
        {"cCel", 14, 8, 0x0001},
        {"cLyr", 10, 8, 0x0001},
        {"cWSz",  9, 8, 0x0001},
        {"Layr", 14, 8, 0x0001},
        {"Wdth", 11, 8, 0x0001},
        {"Save",  9, 8, 0x0000},
        {"Rstr", 10, 8, 0x0000},
        {"Fit",  11, 8, 0x0000},
        {"Xpnd", 14, 8, 0x0000},
        {" \x1b", 10, 8, 0x0000},
        {" \x1a", 12, 8, 0x0000},
        {" \x18", 14, 8, 0x0000},
        {" \x19",  9, 8, 0x0000},
        {"Zoom",  9, 8, 0x0020},
        {"Cntr", 10, 8, 0x0000},
        {"Draw", 12, 8, 0x0000},
        {"Grid",  7, 8, 0x0000},
        {"wGrd",  5, 8, 0x0000},
        {"dGrd", 10, 8, 0x0000},
        {"View", 11, 8, 0x0000},
        {"Open", 14, 8, 0x0000},
        {"Obj",   9, 8, 0x0001},
        {"Text",  5, 8, 0x0f0f},
        {"Add",  10, 8, 0x010f},
        {"Del",  12, 8, 0x0081},
        {"Get",  11, 8, 0x02ab},
        {"Put",  11, 8, 0x03af},
        {"fGet", 10, 8, 0x0aaf},
        {"fPut", 10, 8, 0x09af},
        {"tGet",  5, 8, 0x13af},
        {"tPut",  5, 8, 0x14af},
        {"cGet", 14, 8, 0x07af},
        {"cPut", 14, 8, 0x08af},
        {"aPut", 12, 8, 0x0081},
        {"wGet", 10, 8, 0x0eaf},
        {"qMov",  9, 8, 0x066f},
        {"wMov", 11, 8, 0x066f},
        {"Mov",  10, 8, 0x041f},
        {"cMov", 14, 8, 0x066f},
        {"Cpy",  10, 8, 0x051f},
        {"pRev", 11, 8, 0x0001},
        {"pBeg", 11, 8, 0x0daf},
        {"pEnd", 11, 8, 0x0caf},
        {"Cut",   5, 8, 0x0081},
        {"Join",  5, 8, 0x0081},
        {"List",  9, 8, 0x0001},
        {"Cell", 10, 8, 0x0001},
    },
    {
        {"Help", 12, 8, 0x0001},
        {"rDrw", 14, 8, 0x0000},
        {"DOS",   9, 8, 0x0001},
        {"Outl", 10, 8, 0x102f},
        {"Full", 14, 8, 0x102f},
        {"Set ",  5, 8, 0x0001},
        {"Form", 13, 8, 0x0001},
        {"Make", 10, 8, 0x0001},
        {"Smsh", 12, 8, 0x0081},
        {"Arc",  11, 8, 0x0001},
        {"Res",   9, 8, 0x0001},
        {"Step",  5, 8, 0x0001},
        {"Cap",   9, 8, 0x0001},
        {"tLyr", 14, 8, 0x0001},
        {"tSiz", 11, 8, 0x0001},
        {"Save",  9, 8, 0x0000},
        {"Rstr", 10, 8, 0x0000},
        {"Fit",  11, 8, 0x0000},
        {"Xpnd", 14, 8, 0x0000},
        {" \x1b", 10, 8, 0x0000},
        {" \x1a", 12, 8, 0x0000},
        {" \x18", 14, 8, 0x0000},
        {" \x19",  9, 8, 0x0000},
        {"Zoom",  9, 8, 0x0020},
        {"Cntr", 10, 8, 0x0000},
        {"Draw", 12, 8, 0x0000},
        {"Grid",  7, 8, 0x0000},
        {"wGrd",  5, 8, 0x0000},
        {"dGrd", 10, 8, 0x0000},
        {"View", 11, 8, 0x0000},
        {"Open", 14, 8, 0x0000},
        {"Obj",   9, 8, 0x0001},
        {"Text",  5, 8, 0x0f0f},
        {"Add",  10, 8, 0x010f},
        {"Del",  12, 8, 0x0081},
        {"Get",  11, 8, 0x02ab},
        {"Put",  11, 8, 0x03af},
        {"fGet", 10, 8, 0x0aaf},
        {"fPut", 10, 8, 0x09af},
        {"tGet",  5, 8, 0x13af},
        {"tPut",  5, 8, 0x14af},
        {"cGet", 14, 8, 0x07af},
        {"cPut", 14, 8, 0x08af},
        {"aPut", 12, 8, 0x0081},
        {"aGet",  9, 8, 0x0eaf},
        {"qMov",  9, 8, 0x066f},
        {"wMov", 11, 8, 0x066f},
        {"Mov",  10, 8, 0x041f},
        {"uDup", 14, 8, 0x0081},
        {"Rot",  10, 8, 0x110d},
        {"Flp",  10, 8, 0x121d},
        {"pSiz", 11, 8, 0x0001},
        {"Snap",  9, 8, 0x0001},
        {"OvSz", 10, 8, 0x0001},
        {"Orig", 14, 8, 0x0001},
        {"Sys",  14, 8, 0x0001},
        {"UnDo", 12, 8, 0x0001},
    },
};
// clang-format on

// The entry of a drawing-menu command code; null when the code names no entry.
constexpr const MenuEntry* drawing_entry(int code) {
    if (code < 0) return nullptr;
    int menu = menu_of(code), entry = entry_of(code);
    if (menu >= drawing_menu_count || entry >= drawing_menu_entries) return nullptr;
    return &drawing_menus[menu][entry];
}

// The label as shown: the text up to its NUL.
inline std::size_t label_length(const char* label, std::size_t field) {
    std::size_t n = 0;
    while (n < field && label[n] != '\0')
        ++n;
    return n;
}

}  // namespace zota::editor
