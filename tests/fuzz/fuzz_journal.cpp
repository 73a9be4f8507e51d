// The journal of a transaction of files: the reader must survive any bytes, and a journal it
// takes whole names only what recovery may touch: plain names of the folder, plain files of a
// staging folder in it, and replacements of a file by a temporary file of its own name.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "db/atomic_file.h"

using namespace zota;

namespace {

bool plain(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\n\r\t") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// "FOLDER/NAME": one plain file of a folder named by the temporary pattern.
bool staged(const std::string& name) {
    const std::size_t slash = name.find('/');
    return slash != std::string::npos && plain(name.substr(0, slash)) &&
           name.find(".tmp") < slash && plain(name.substr(slash + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pid_t owner = 0;
    std::vector<JournalStep> steps;
    if (!parse_journal(bytes, owner, steps)) return 0;
    if (owner <= 0) __builtin_trap();
    for (const JournalStep& s : steps) {
        switch (s.kind) {
            case 'M':
                if (!(plain(s.from) || staged(s.from)) || !plain(s.to)) __builtin_trap();
                break;
            case 'D':
                if (!plain(s.to)) __builtin_trap();
                break;
            case 'R':
                if (s.from.compare(0, s.to.size(), s.to) != 0 ||
                    s.from.compare(s.to.size(), 4, ".tmp") != 0 || s.to.empty())
                    __builtin_trap();
                break;
            default:
                __builtin_trap();
        }
    }
    return 0;
}
