#pragma once
// Pieces the viewer's screens share: clipped cell writes, the key read with extended keys
// folded into one number, and the mouse read in text cells.
#include <cstdint>
#include <string>

namespace zota::help {

constexpr std::uint8_t shade_character = 0xB0;
constexpr std::uint8_t bar_character = 0xB3;
constexpr std::uint8_t block_character = 0xDB;
constexpr std::uint8_t up_arrow_character = 0x18;
constexpr std::uint8_t down_arrow_character = 0x19;
constexpr std::uint8_t right_arrow_character = 0x1A;
constexpr std::uint8_t left_arrow_character = 0x1B;

// Cells outside the screen are skipped, so layouts near their limits never write elsewhere.
void put_clipped(int column, int row, std::uint8_t character, std::uint8_t attribute);
void put_text_clipped(int column, int row, const std::string& text, std::uint8_t attribute);
void fill_row(int row, std::uint8_t character, std::uint8_t attribute);

// A key: a plain key is its code; an extended key (0 or 224, then its scan code) is 256 + the
// scan code, as zota::keys::extended() numbers it.
int read_viewer_key();
// A key when one waits, else 0.
int poll_viewer_key();

// The mouse in text cells (1-based). Presses of either button since the last call, with the
// pointer's cell now.
bool mouse_pressed(int& column, int& row);
// Whether a button is held now, with the pointer's cell.
bool mouse_held(int& column, int& row);
// Waits until no button is held (presses made meanwhile are kept).
void wait_for_mouse_release();
// Forgets the presses counted so far.
void forget_mouse_presses();

}  // namespace zota::help
