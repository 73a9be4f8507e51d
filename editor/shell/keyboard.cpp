#include "editor/shell/keyboard.h"

#include <chrono>
#include <thread>

#include "platform/keys.h"
#include "platform/screen.h"

namespace zota::editor {

int read_key_code() {
    int c = screen::read_key();
    if (c == 0) return keys::extended(screen::read_key());
    return c;
}

int poll_key_code() {
    if (!screen::key_available()) return 0;
    return read_key_code();
}

void idle_step() {
    screen::present();
    if (!screen::headless()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    (void)screen::tick_count();
}

}  // namespace zota::editor
