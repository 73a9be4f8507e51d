#pragma once
// Between the pixel screen's shared state (screen.cpp) and its backends (screen_sdl.cpp,
// screen_headless.cpp). The framebuffer, the key queue and the mouse counters live in
// screen.cpp; a backend shows the framebuffer and feeds input through the calls below, so the
// key protocol and the mouse arithmetic are the same whichever backend runs.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace zota::screen::detail {

struct QueuedByte {
    int byte;        // what read_key returns
    unsigned shift;  // shift bits held with the key
};

struct Input {
    std::deque<QueuedByte> keys;
    unsigned shift = 0;   // bits of the key read last (headless shift_state)
    int x = 0, y = 0;     // pointer, screen pixels
    int dx = 0, dy = 0;   // motion not yet read
    int presses[2] = {};  // presses not yet read
    bool down[2] = {};
    bool looked = true;  // the program has looked at the mouse since it last changed
    std::vector<int> end_keys{27};
    std::function<bool(long, long, int&, int&)> world_mapper;
};
extern Input input;

// Queues a key: `key` in zota::keys::extended() numbers with the shift bits held; modifiers
// are folded as the keyboard folds them, and an extended key queues 0 then its scan code.
void push_key(int key, unsigned shift);
// Moves the pointer to (x, y), clamped to the screen, counting the motion.
void move_pointer_to(int x, int y);
void set_button(int button, bool down);
// The 36 characters of the built-in message, unscrambled.
void builtin_message(char out[36]);

// What the input calls ask of the backend before they look at the shared state.
enum class Need : std::uint8_t { keys, mouse, clock };

class Backend {
  public:
    virtual ~Backend() = default;
    [[nodiscard]] virtual bool open(int width, int height) = 0;
    virtual void close() = 0;
    // The framebuffer has taken a new size: show it at that size from now on. False when the
    // backend cannot (it then shows nothing until it is resized back or closed).
    virtual bool resize(int width, int height) = 0;
    // Shows the framebuffer now.
    virtual void present() = 0;
    // Brings input up to date without waiting (and, in a window, shows pending drawing now
    // and then).
    virtual void gather(Need need) = 0;
    // Returns once a key waits in the queue.
    virtual void wait_for_key() = 0;
    virtual long ticks() = 0;
    // The picture as shown, one RGB triple (0..255) per screen pixel, row by row.
    [[nodiscard]] virtual bool capture(std::vector<std::uint8_t>& rgb) = 0;
    virtual bool is_headless() const = 0;
    // The shift bits held now (a window), or those of the key read last (a script).
    virtual unsigned shift_state() { return input.shift; }
    virtual bool script_finished() const { return false; }
    virtual void end_keys_changed() {}
    virtual void suspend() {}
    virtual void resume() {}
};

std::unique_ptr<Backend> make_sdl_backend();
// Plays the script of this run (platform/script.h script_path()), possibly none; its open()
// fails after printing the script's error when the script cannot be used.
std::unique_ptr<Backend> make_headless_backend();

}  // namespace zota::screen::detail
