// The help viewer's file work: opening the editor's help text with its index, reading every
// topic page, and the menu layout. Target: opening and indexing ZHI50.HLP well under a
// millisecond, so the viewer is up at once when the editor starts it.
#include <benchmark/benchmark.h>

#include "help/help_file.h"
#include "help/menu_layout.h"
#include "platform/system.h"

namespace {

const std::string& help_path() {
    static const std::string path = zota::sys::product_dir() + "/ZHI50.HLP";
    return path;
}

void OpenAndIndex(benchmark::State& state) {
    for (auto _ : state) {
        zota::help::HelpFile file;
        if (file.open(help_path()) != zota::help::HelpOpen::ok) {
            state.SkipWithError("ZHI50.HLP not found in the product folder");
            return;
        }
        benchmark::DoNotOptimize(file.index().secondary_count());
    }
}
BENCHMARK(OpenAndIndex);

void ReadEveryTopic(benchmark::State& state) {
    zota::help::HelpFile file;
    if (file.open(help_path()) != zota::help::HelpOpen::ok) {
        state.SkipWithError("ZHI50.HLP not found in the product folder");
        return;
    }
    zota::help::TopicPage page;
    for (auto _ : state)
        for (int s = 1; s <= file.index().secondary_count(); ++s)
            benchmark::DoNotOptimize(file.read_topic(s, page));
    state.SetItemsProcessed(state.iterations() * file.index().secondary_count());
}
BENCHMARK(ReadEveryTopic);

void MenuLayout(benchmark::State& state) {
    for (auto _ : state)
        for (int n = 0; n < 98; ++n)
            benchmark::DoNotOptimize(zota::help::layout_menu(n, 10, n & 1).entry_at(40, 12));
}
BENCHMARK(MenuLayout);

}  // namespace
