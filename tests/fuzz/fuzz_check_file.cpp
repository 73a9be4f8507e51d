// Check files of any bytes: every check read, every operator line split, judged for threads
// and run against one tile of empty maps.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "db/cell_directory.h"
#include "db/store.h"
#include "drc/check_language.h"
#include "drc/interpreter.h"

namespace {

using namespace zota;
using namespace zota::drc;

// Stands in for the screen and the user: poll_abort() and pause() answer at once, so a run is not
// held up waiting for a person.
class Host : public TileHost {
  public:
    void operator_message(const std::string&) override {}
    bool poll_abort() override { return false; }
    void flag() override {}
    void show_map(const Map&, int, int) override {}
    bool pause() override { return true; }
    void hardcopy() override {}
    void syntax_error(const std::string&) override {}
};

// Keeps maps in memory by name, so a map written by one operator can be read by a later one, even
// in a following check, without touching the disk.
class Files : public MapFiles {
  public:
    void write(std::string_view name, const Map& map) override {
        // The first write under a name makes an empty entry, which is then given a map; later
        // writes copy over that same map.
        auto& held = maps_[std::string(name)];
        if (!held) held = allocate_map();
        copy_map(*held, map);
    }
    bool read(std::string_view name, Map& map) override {
        const auto found = maps_.find(std::string(name));
        if (found == maps_.end()) return false;
        copy_map(map, *found->second);
        return true;
    }

  private:
    std::map<std::string, std::unique_ptr<Map>> maps_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so that the registers are allocated once for the whole run and not for every input.
    static CellDirectory directory;
    static ObjectStore store;
    static Hierarchy hierarchy(directory, store, "");
    static Registers registers;
    static const bool allocated = registers.allocate();
    if (!allocated) return 0;
    CheckReader reader{std::string_view(reinterpret_cast<const char*>(data), size)};
    CheckDefinition check;
    CheckQuantities q = initial_quantities(1000);
    q.xpcnt = 2;
    Host host;
    Files files;
    // At most 64 checks are run, which bounds the work for one input.
    for (int checks = 0; checks < 64; ++checks) {
        const int result = parse_next_check(reader, check);
        tiles_independent(check.operators, true);
        TileContext context{
            registers, files, hierarchy, host, 1, q, TileWindow{0, 0, 32000, 32000}};
        for (const std::string& line : check.operators) {
            split_operator_line(line);
            // A result other than 1 ends this check only; the next one is still read unless the
            // parser returned 2.
            if (run_operator(line, context) != 1) break;
        }
        if (result == 2) break;
    }
    read_real(std::string_view(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
    return 0;
}
