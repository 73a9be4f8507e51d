// Any bytes as a help text file: building the index, reading every topic, the start topics
// and the printed form must neither crash nor hang.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "help/menu_layout.h"
#include "help/printout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb")
                               : std::fopen("/dev/null", "rb");
    if (!file) return 0;
    zota::help::HelpFile help;
    if (help.adopt(file) != zota::help::HelpOpen::ok) return 0;
    const zota::help::HelpIndex& index = help.index();
    for (int p = 1; p <= index.primary_count(); ++p) {
        const int topics = index.topics_under(p);
        zota::help::layout_menu(topics > 0 ? topics : 0, 40, true);
        const std::string& name = index.primary(p).name;
        zota::help::find_start(index, {name});
        zota::help::find_start(index, {name, name});
    }
    for (int s = 1; s <= index.secondary_count(); ++s) {
        zota::help::TopicPage page;
        if (help.read_topic(s, page)) zota::help::format_printout(page);
        index.primary_of(s);
        zota::help::find_start(index, {index.secondary(s).name});
    }
    return 0;
}
