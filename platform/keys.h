#pragma once
// Key codes as the programs read them: a plain key is its character code (Enter 13,
// Ctrl+Enter 10, Tab 9, Backspace 8, Esc 27); an extended key is read as 0 (or 224 on the
// text console's grey keys) followed by its PC scan code on the next read.
#include <cstdint>

namespace zota::keys {

constexpr int enter = 13;
constexpr int ctrl_enter = 10;
constexpr int tab = 9;
constexpr int backspace = 8;
constexpr int escape = 27;
constexpr int space = 32;

// Scan codes of extended keys (the byte after the leading 0).
constexpr int f1 = 59;  // F1..F10 are 59..68
constexpr int f10 = 68;
constexpr int shift_f1 = 84;  // Shift+F1..F10 are 84..93
constexpr int ctrl_f1 = 94;   // Ctrl+F1..F10 are 94..103
constexpr int alt_f1 = 104;   // Alt+F1..F10 are 104..113
constexpr int f11 = 133;
constexpr int f12 = 134;
constexpr int shift_tab = 15;
constexpr int home = 71;
constexpr int up = 72;
constexpr int page_up = 73;
constexpr int left = 75;
constexpr int right = 77;
constexpr int end = 79;
constexpr int down = 80;
constexpr int page_down = 81;
constexpr int insert = 82;
constexpr int del = 83;
constexpr int ctrl_left = 115;
constexpr int ctrl_right = 116;
constexpr int ctrl_end = 117;
constexpr int ctrl_page_down = 118;
constexpr int ctrl_home = 119;
constexpr int ctrl_page_up = 132;

// Bits of shift_state().
constexpr unsigned shift_right = 1u << 0;
constexpr unsigned shift_left = 1u << 1;
constexpr unsigned ctrl = 1u << 2;
constexpr unsigned alt = 1u << 3;

// A key as one number for tables and scripts: plain keys are their code 1..255, extended keys
// are 256 + scan code.
constexpr int extended(int scan) {
    return 256 + scan;
}

}  // namespace zota::keys
