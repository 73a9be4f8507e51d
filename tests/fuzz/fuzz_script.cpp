// Input scripts on any bytes: the parser must refuse or accept without crashing, every key it
// accepts must have a name that reads back as the same key, and the player must hand over a
// parsed script in order, ending in the end-of-script keys.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/keymap.h"
#include "platform/script.h"
#include "platform/script_player.h"

namespace {

// Takes the place of the program that the player drives. It aborts on arguments outside their
// range and counts the keys, while the queued flag links it to the replay loop: key() sets it and
// the loop clears it, as if the key had been read.
class Sink : public zota::platform::ScriptTarget {
  public:
    void key(int k, unsigned shift) override {
        if (k < 1 || k > 511) std::abort();
        last_key = zota::platform::fold_key(k, shift);
        queued = true;
        ++keys;
    }
    void pointer(long x, long y) override { check(x >= 0 && y >= 0); }
    void cell(long c, long r) override { check(c >= 1 && r >= 1); }
    void world(long, long, int line) override { check(line >= 1); }
    void button(int b, bool) override { check(b == 0 || b == 1); }
    void shot(const std::string& file, int line) override { check(!file.empty() && line >= 1); }
    bool keys_waiting() override { return queued; }
    bool mouse_unread() override { return false; }

    bool queued = false;
    int last_key = 0;
    long keys = 0;

  private:
    static void check(bool ok) {
        if (!ok) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<zota::platform::ScriptEvent> events;
    std::string error;
    if (!zota::platform::parse_script(text, "fuzz", events, error)) {
        // A refused script must leave no events behind, and its message must begin with the source
        // name passed in, here "fuzz:".
        if (error.rfind("fuzz:", 0) != 0 || !events.empty()) std::abort();
        return 0;
    }
    long keys = 0;
    for (const auto& e : events) {
        if (e.op != zota::platform::ScriptOp::key) continue;
        ++keys;
        // Folding merges key and shift into one code, so the name is asked for with shift 0. The
        // codes are compared after folding because the name may read back as another key and shift
        // pair.
        const int folded = zota::platform::fold_key(e.key, e.shift);
        const std::string name = zota::platform::name_of_key(folded, 0);
        if (name.empty()) std::abort();
        std::vector<zota::platform::ScriptEvent> again;
        if (!zota::platform::parse_script("key " + name, "again", again, error) ||
            again.size() != 1)
            std::abort();
        if (zota::platform::fold_key(again[0].key, again[0].shift) != folded) std::abort();
    }
    zota::platform::ScriptPlayer player;
    player.start(events, "fuzz");
    Sink sink;
    for (int i = 0; i < 4096 && !player.finished(); ++i) {
        player.wait_for_key(sink);
        sink.queued = false;
    }
    // The loop gives up after 4096 waits, so the count means something only for a finished player.
    // More keys than the script holds are fine, since the end-of-script keys are added.
    if (player.finished() && sink.keys < keys) std::abort();
    return 0;
}
