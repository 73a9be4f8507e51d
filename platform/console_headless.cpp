// The console without a screen: input from the process's script session on the virtual
// clock, shots as text and colour dumps. Nothing is shown, so a run repeats to the byte.
#include <cstdio>
#include <string>

#include "platform/console_backend.h"
#include "platform/script.h"
#include "platform/script_player.h"

namespace zota::console::detail {

namespace {

class HeadlessBackend final : public Backend, public platform::ScriptTarget {
  public:
    ~HeadlessBackend() override { close(); }
    bool open() override {
        // ZOTA_CONSOLE=headless without a script plays nothing: the program is asked to leave
        // at its first key.
        std::string error;
        player_ = platform::join_script_session(error);
        if (!player_) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        return true;
    }
    void close() override {
        if (player_) platform::leave_script_session();
        player_ = nullptr;
    }
    void show(const Frame&) override {}

    void poll(bool wait, long) override {
        if (wait) {
            player_->wait_for_key(*this);
            return;
        }
        player_->poll(*this);
        if (!keys_waiting()) player_->tick();
    }

    long ticks() override {
        player_->tick();
        return player_->now();
    }
    void pause(long count) override { player_->pass(count, *this); }
    bool start_mouse() override { return true; }
    void mouse_read() override { mouse_unread_ = false; }
    bool is_headless() const override { return true; }
    bool script_finished() const override { return player_->finished(); }
    void set_end_keys(const std::vector<int>& keys) override { ScriptTarget::set_end_keys(keys); }

    // ---- what the script hands over ----
    void key(int key, unsigned shift) override { push_key(key, shift); }
    // On the text console a script's pixel is a point of the 640 x 200 mouse grid.
    void pointer(long x, long y) override { move(x, y); }
    void cell(long column, long row) override { move(8 * (column - 1) + 4, 8 * (row - 1) + 4); }
    void world(long, long, int line) override {
        std::fprintf(stderr, "%s:%d: a drawing point has no place on the text console\n",
                     player_->name().c_str(), line);
    }
    void button(int button, bool down) override {
        set_mouse_button(button, down);
        mouse_unread_ = true;
    }
    void shot(const std::string& file, int line) override {
        if (!write_shot(file))
            std::fprintf(stderr, "%s:%d: cannot write the shot %s\n", player_->name().c_str(), line,
                         file.c_str());
    }
    bool keys_waiting() override { return detail::keys_waiting(); }
    bool mouse_unread() override { return mouse_unread_; }

  private:
    void move(long x, long y) {
        const auto limit = [](long v, long high) {
            return static_cast<int>(v < 0 ? 0 : (v > high ? high : v));
        };
        set_mouse_position(limit(x, columns * 8 - 1), limit(y, rows * 8 - 1));
        mouse_unread_ = true;
    }

    platform::ScriptPlayer* player_ = nullptr;  // the session's, while open
    bool mouse_unread_ = false;
};

}  // namespace

bool script_given() {
    return !platform::script_path().empty();
}

std::unique_ptr<Backend> make_headless_backend() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace zota::console::detail
