/*
 * Cuts a range into runs that threads claim from one atomic counter, so whoever finishes early
 * takes the next. Only the spare count outlives a call: take lowers it before helpers start, give
 * restores it after they join. The caller works too, so no spare thread is needed.
 */
#include "extract/thread_share.h"

#include <thread>
#include <vector>

namespace zota::extract {

int ThreadShare::take(int wanted) {
    int spare = spare_.load();
    for (;;) {
        const int taken = spare < wanted ? spare : wanted;
        if (taken <= 0) return 0;
        // A failed exchange reloads spare, so the next round works out taken from the current
        // count.
        if (spare_.compare_exchange_weak(spare, spare - taken)) return taken;
    }
}

void ThreadShare::run(std::size_t count, std::size_t grain,
                      const std::function<void(std::size_t, std::size_t)>& pieces) {
    if (grain == 0) grain = 1;
    // Rounds up: 10 numbers at grain 4 make 3 runs, the last being 8 and 9.
    const std::size_t runs = (count + grain - 1) / grain;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (;;) {
            const std::size_t k = next.fetch_add(1);
            if (k >= runs) return;
            const std::size_t first = k * grain;
            pieces(first, first + grain < count ? first + grain : count);
        }
    };
    // Capping at 64 before the cast keeps the value within int.
    const int helpers = runs > 1 ? take(static_cast<int>(runs - 1 > 64 ? 64 : runs - 1)) : 0;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(helpers));
    for (int k = 0; k < helpers; ++k)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    give(helpers);
}

void run_pieces(ThreadShare* share, std::size_t count, std::size_t grain,
                const std::function<void(std::size_t, std::size_t)>& pieces) {
    if (grain == 0) grain = 1;
    if (share) {
        share->run(count, grain, pieces);
        return;
    }
    for (std::size_t first = 0; first < count; first += grain)
        pieces(first, first + grain < count ? first + grain : count);
}

}  // namespace zota::extract
