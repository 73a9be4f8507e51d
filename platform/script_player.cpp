/*
 * Hands parsed events to a ScriptTarget whenever the program looks for input, timed by a tick
 * counter instead of a real clock. poll() is the centre: pass() and wait_for_key() move the clock
 * and call it, and it sends events until an unfinished wait or a closed gate stops it, then turns
 * to the end-of-script keys. The gate records what kind of event went out last and is judged
 * against the target's own unread state. One process-wide session holds the player, and a member
 * count decides when a script is loaded afresh.
 */
#include "platform/script_player.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/keymap.h"

namespace zota::platform {

void ScriptPlayer::start(std::vector<ScriptEvent> events, std::string name) {
    events_ = std::move(events);
    name_ = std::move(name);
    next_ = 0;
    now_ = 0;
    waiting_ = false;
    due_ = 0;
    gate_ = Gate::none;
    gate_tick_ = 0;
    end_keys_given_ = 0;
    idle_reads_ = 0;
}

bool ScriptPlayer::load(const std::string& path, std::string& error) {
    std::vector<ScriptEvent> events;
    if (!load_script(path, events, error)) return false;
    start(std::move(events), path);
    return true;
}

void ScriptTarget::set_end_keys(const std::vector<int>& keys) {
    // If every number is passed over the list stays empty: deliver_end_key() then sends nothing,
    // and wait_for_key() ends the program once the script is out.
    end_keys_.clear();
    for (int k : keys)
        if (k > 0 && k <= 511 && k != 256) end_keys_.push_back(k);
    next_end_key_ = 0;
}

bool ScriptPlayer::gate_open(ScriptTarget& target) const {
    // A key still waiting holds everything: whatever follows it in the script is meant to
    // happen after the program has acted on it.
    if (target.keys_waiting()) return false;
    // A mouse event sent at tick 10 and never looked at holds the script through tick 17; at 18
    // the difference is 8 and the gate opens.
    if (gate_ == Gate::mouse && target.mouse_unread() && now_ - gate_tick_ < mouse_patience)
        return false;
    return true;
}

void ScriptPlayer::deliver(const ScriptEvent& e, ScriptTarget& target) {
    // A shot leaves the gate at none, so the next event can follow in the same poll; the mouse
    // events break out of the switch to the mouse gate below it.
    gate_ = Gate::none;
    switch (e.op) {
        case ScriptOp::key:
            target.key(e.key, e.shift);
            gate_ = Gate::key;
            return;
        case ScriptOp::pointer:
            target.pointer(e.x, e.y);
            break;
        case ScriptOp::cell:
            target.cell(e.x, e.y);
            break;
        case ScriptOp::world:
            target.world(e.x, e.y, e.line);
            break;
        case ScriptOp::press:
            target.button(e.button, true);
            break;
        case ScriptOp::release:
            target.button(e.button, false);
            break;
        case ScriptOp::shot:
            target.shot(e.text, e.line);
            return;
        case ScriptOp::wait:
            return;
    }
    gate_ = Gate::mouse;
    gate_tick_ = now_;
}

void ScriptPlayer::poll(ScriptTarget& target) {
    while (!finished()) {
        const ScriptEvent& e = events_[next_];
        if (e.op == ScriptOp::wait) {
            // The wait is timed from the poll that first reaches it, without asking the gate:
            // reached at tick 5, "wait 3" sets due_ to 8.
            if (!waiting_) {
                waiting_ = true;
                due_ = now_ + e.x;
            }
            if (now_ < due_) return;
            waiting_ = false;
            ++next_;
            continue;
        }
        if (!gate_open(target)) return;
        ++next_;
        deliver(e, target);
    }
    // Polls made by pass() and wait_for_key() count here too.
    if (++idle_reads_ > idle_read_limit) give_up("it has gone on reading input");
    // Keeps end keys to one at a time: the next goes out only after the last has been read.
    if (!gate_open(target)) return;
    deliver_end_key(target);
}

void ScriptPlayer::deliver_end_key(ScriptTarget& target) {
    if (target.end_keys_.empty()) return;
    if (++end_keys_given_ > end_key_limit) give_up("it has been given its end-of-script keys");
    const int key = target.end_keys_[target.next_end_key_];
    target.next_end_key_ = (target.next_end_key_ + 1) % target.end_keys_.size();
    int base = key;
    unsigned modifier = 0;
    unfold_key(key, base, modifier);
    target.key(base, modifier);
    gate_ = Gate::key;
}

void ScriptPlayer::wait_for_key(ScriptTarget& target) {
    for (;;) {
        poll(target);
        if (target.keys_waiting()) return;
        if (finished() && target.end_keys_.empty())
            give_up("it waits for a key and has no end-of-script keys");
        // Nothing can arrive before the next due time, so the clock goes straight there;
        // otherwise one tick lets a mouse event the program is not reading lapse.
        if (!finished() && waiting_ && due_ > now_)
            now_ = due_;
        else
            ++now_;
    }
}

// The clock moves before each poll, so an event due on the last tick still goes out; a count of
// zero does not poll at all.
void ScriptPlayer::pass(long count, ScriptTarget& target) {
    for (long i = 0; i < count; ++i) {
        tick();
        poll(target);
    }
}

namespace {

// The one session of the process; `members` counts the headless backends playing it. It is
// never destroyed: a backend still open at exit leaves it during static destruction.
struct Session {
    ScriptPlayer player;
    int members = 0;
};

Session& session() {
    static Session* const s = new Session;
    return *s;
}

}  // namespace

ScriptPlayer* join_script_session(std::string& error) {
    Session& s = session();
    // Only the first member loads the script. A failed load returns before the count rises, so the
    // next join tries again and no leave is owed.
    if (s.members == 0) {
        const std::string path = script_path();
        if (path.empty())
            s.player.start({}, "(none)");
        else if (!s.player.load(path, error))
            return nullptr;
    }
    ++s.members;
    return &s.player;
}

void leave_script_session() {
    Session& s = session();
    if (s.members > 0) --s.members;
}

void ScriptPlayer::give_up(const char* why) const {
    // Brings out the program's buffered output ahead of the message.
    std::fflush(stdout);
    std::fprintf(stderr,
                 "%s: the script %s has run out, but the program has not left although %s\n",
                 program_invocation_short_name, name_.c_str(), why);
    std::exit(3);
}

}  // namespace zota::platform
