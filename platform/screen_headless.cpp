// The pixel screen without a window: the framebuffer stays in memory, input comes from the
// process's script session on the virtual clock, and "shot FILE" saves the picture as PNG.
#include <cstdio>

#include "platform/png_writer.h"
#include "platform/screen.h"
#include "platform/screen_backend.h"
#include "platform/script.h"
#include "platform/script_player.h"

namespace zota::screen::detail {

namespace {

class HeadlessBackend final : public Backend, private platform::ScriptTarget {
  public:
    ~HeadlessBackend() override { close(); }
    bool open(int, int) override {
        std::string error;
        player_ = platform::join_script_session(error);
        if (!player_) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        end_keys_changed();
        return true;
    }
    void close() override {
        if (player_) platform::leave_script_session();
        player_ = nullptr;
    }
    bool resize(int, int) override { return true; }
    void present() override { framebuffer.dirty = false; }

    void gather(Need need) override {
        // Looking at the mouse hands over nothing, so that a program reading buttons, motion
        // and position one after another sees them as one state; only a program that does
        // nothing but watch the mouse for a while (a drag loop) lets the script go on.
        if (need == Need::mouse) {
            if (++mouse_only_reads_ < mouse_only_limit) return;
        }
        mouse_only_reads_ = 0;
        player_->poll(*this);
        // Looking at the clock, or finding no key, lets one tick pass.
        if (need != Need::keys || input.keys.empty()) {
            player_->tick();
            player_->poll(*this);
        }
    }
    void wait_for_key() override { player_->wait_for_key(*this); }
    long ticks() override { return player_->now(); }

    bool capture(std::vector<std::uint8_t>& rgb) override {
        rgb.resize(framebuffer.pixels.size() * 3);
        std::size_t i = 0;
        for (std::uint8_t p : framebuffer.pixels)
            for (int c = 0; c < 3; ++c)
                rgb[i++] = platform::palette_to_8bit(framebuffer.palette[p & 15][c]);
        return true;
    }
    bool is_headless() const override { return true; }
    bool script_finished() const override { return player_->finished(); }
    void end_keys_changed() override { set_end_keys(input.end_keys); }

  private:
    // ScriptTarget
    void key(int k, unsigned shift) override { push_key(k, shift); }
    void pointer(long x, long y) override { move_pointer_to(clamp_int(x), clamp_int(y)); }
    void cell(long column, long row) override {
        move_pointer_to(clamp_int((column - 1) * 8 + 4), clamp_int((row - 1) * 16 + 8));
    }
    void world(long x, long y, int line) override {
        int px = 0, py = 0;
        if (input.world_mapper && input.world_mapper(x, y, px, py)) {
            move_pointer_to(px, py);
            return;
        }
        std::fprintf(stderr, "%s:%d: the point %ld %ld is not on the screen\n",
                     player_->name().c_str(), line, x, y);
    }
    void button(int b, bool down) override { set_button(b, down); }
    void shot(const std::string& file, int line) override {
        if (!save_png(file))
            std::fprintf(stderr, "%s:%d: %s cannot be written\n", player_->name().c_str(), line,
                         file.c_str());
    }
    bool keys_waiting() override { return !input.keys.empty(); }
    bool mouse_unread() override { return !input.looked; }

    static int clamp_int(long v) {
        return static_cast<int>(v < -1000000 ? -1000000 : (v > 1000000 ? 1000000 : v));
    }

    static constexpr int mouse_only_limit = 16;

    platform::ScriptPlayer* player_ = nullptr;  // the session's, while open
    int mouse_only_reads_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace zota::screen::detail
