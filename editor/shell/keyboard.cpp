/*
 * Serves keys kept during a drawing before fresh ones from the screen, in the order they were
 * typed.
 */
#include "editor/shell/keyboard.h"

#include <chrono>
#include <deque>
#include <thread>

#include "platform/keys.h"
#include "platform/screen.h"

namespace zota::editor {

namespace {

constexpr std::size_t typed_ahead_capacity = 16;
std::deque<int> typed_ahead;

}  // namespace

void keep_typed_ahead(int key) {
    if (typed_ahead.size() < typed_ahead_capacity) typed_ahead.push_back(key);
}

int read_key_code() {
    if (!typed_ahead.empty()) {
        const int key = typed_ahead.front();
        typed_ahead.pop_front();
        return key;
    }
    int c = screen::read_key();
    // A 0 announces an extended key; its scan code must be taken in the same call, or the next
    // read would return it as a character.
    if (c == 0) return keys::extended(screen::read_key());
    return c;
}

int poll_key_code() {
    if (typed_ahead.empty() && !screen::key_available()) return 0;
    return read_key_code();
}

void idle_step() {
    screen::present();
    if (!screen::headless()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    (void)screen::tick_count();
}

}  // namespace zota::editor
