#pragma once
// Plays a parsed script into a headless screen or console, on a virtual clock, so a run gives
// the same pictures and files every time.
//
// Events go out in order, each only once the program has taken in the one before: a key once
// it has been read (both bytes of an extended key), a pointer move or a button press once the
// program has looked at the mouse, or, for a program that is not looking at the mouse at the
// moment, after `mouse_patience` ticks. A "wait N" holds the next event until the clock has
// moved N ticks on. The clock moves one tick when the backend says so (the program looked at
// the clock, or found no key waiting) and jumps ahead when the program blocks on a key.
//
// Once every event is out, the program is asked to leave: each time it looks for a key and
// none waits it receives the next of its end-of-script keys, in turn, again and again. A
// program that goes on reading long after that (it ignores those keys, or never looks at the
// keyboard) is ended with a message on standard error and exit status 3, so a test can never
// hang on it.
//
// A process plays one script: its headless pixel screen and its headless console take their
// events from the one session player, on the one clock, so a program that shows both (a setup
// console and a graphics screen for its runs) is driven by one script. Each event goes to the
// screen that looks for input next; each screen keeps its own end-of-script keys.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/script.h"

namespace zota::platform {

// What a backend does with the events it is handed.
class ScriptTarget {
  public:
    virtual ~ScriptTarget() = default;
    // A key by its base number (zota::keys::extended() numbers) and the shift bits held with
    // it; the backend folds them (platform/keymap.h) and queues the bytes read_key gives.
    virtual void key(int key, unsigned shift) = 0;
    // "pointer X Y": a pixel of the pixel screen.
    virtual void pointer(long x, long y) = 0;
    // "cell COLUMN ROW": a text cell, 1-based.
    virtual void cell(long column, long row) = 0;
    // "world X Y": a point of the drawing in basic units; `line` is the script line, for a
    // message when the program cannot place the point.
    virtual void world(long x, long y, int line) = 0;
    virtual void button(int button, bool down) = 0;
    // "shot FILE"; `line` as for world.
    virtual void shot(const std::string& file, int line) = 0;
    // True while a key (or the second byte of one) waits to be read.
    virtual bool keys_waiting() = 0;
    // True while a pointer move or a button press has not been looked at by the program.
    virtual bool mouse_unread() { return false; }

    // The keys this target is given, in turn, once the script has run out, in
    // zota::keys::extended() numbers (may be already folded, as 256 + 117 for Ctrl+End);
    // numbers outside 1..511, and 256, are passed over. Escape until the program names them.
    void set_end_keys(const std::vector<int>& keys);

  private:
    friend class ScriptPlayer;
    std::vector<int> end_keys_{27};
    std::size_t next_end_key_ = 0;
};

class ScriptPlayer {
  public:
    // Ticks a mouse event waits to be looked at before the script goes on without it.
    static constexpr long mouse_patience = 8;
    // End-of-script keys a program may take before it is ended for not leaving.
    static constexpr long end_key_limit = 10000;
    // Looks for input after the script ran out, before the program is ended for not leaving
    // (for a program that never reads a key).
    static constexpr long idle_read_limit = 10000000;

    // Starts playing `events` from tick 0; `name` (the script's file) is used in messages.
    void start(std::vector<ScriptEvent> events, std::string name);
    // Reads, parses and starts a script file; false with `error` set when it cannot be used.
    [[nodiscard]] bool load(const std::string& path, std::string& error);

    long now() const { return now_; }
    // True once every event has been delivered.
    bool finished() const { return next_ >= events_.size(); }
    const std::string& name() const { return name_; }

    // The program looked for input without waiting: hands over what is due now.
    void poll(ScriptTarget& target);
    // One tick passes.
    void tick() { ++now_; }
    // The program waits for a key and none waits: the clock moves on to each next event, and
    // events are handed over, until a key has been delivered (an end-of-script key once the
    // script has run out).
    void wait_for_key(ScriptTarget& target);
    // `count` ticks pass, as in a pause, with what falls due meanwhile handed over.
    void pass(long count, ScriptTarget& target);

  private:
    enum class Gate { none, key, mouse };
    // Whether the event before the next one has been taken in; false to wait.
    bool gate_open(ScriptTarget& target) const;
    void deliver(const ScriptEvent& e, ScriptTarget& target);
    void deliver_end_key(ScriptTarget& target);
    [[noreturn]] void give_up(const char* why) const;

    std::vector<ScriptEvent> events_;
    std::string name_;
    std::size_t next_ = 0;
    long now_ = 0;
    bool waiting_ = false;  // a wait event has started and ends at due_
    long due_ = 0;
    Gate gate_ = Gate::none;
    long gate_tick_ = 0;  // when the last mouse event went out
    long end_keys_given_ = 0;
    long idle_reads_ = 0;
};

// The session player for a headless backend that opens. When no other headless backend of
// the process is open, the session starts: the script of this run (script_path()) is read and
// played from tick 0; without a script there are no events, so the program is asked to leave
// at its first key. Otherwise the backend joins the session as it stands (events, clock and
// guard go on). nullptr, with `error` set ("FILE:LINE: message", "FILE: cannot be read"), when
// the script cannot be used; the backend then does not open.
ScriptPlayer* join_script_session(std::string& error);
// A headless backend that joined has closed; the session ends with the last of them.
void leave_script_session();

}  // namespace zota::platform
