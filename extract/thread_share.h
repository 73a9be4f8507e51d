#pragma once
// Threads a circuit may borrow for work that splits into independent pieces: the run's worker
// threads that have no circuit left to compile, or, in a run of one circuit, all the threads
// it was given but the one it runs on. However many take part, the result is the same: each
// piece writes only its own part of it.
#include <atomic>
#include <cstddef>
#include <functional>

namespace zota::extract {

class ThreadShare {
  public:
    explicit ThreadShare(int spare = 0) : spare_(spare) {}
    ThreadShare(const ThreadShare&) = delete;
    ThreadShare& operator=(const ThreadShare&) = delete;

    // Threads that have become free.
    void give(int threads) { spare_.fetch_add(threads); }

    // Calls `pieces(first, last)` for consecutive runs of at most `grain` of the numbers
    // 0..count-1, on the calling thread and on the spare threads free now, and returns when
    // all are done. `pieces` must be safe to call on several threads at once.
    void run(std::size_t count, std::size_t grain,
             const std::function<void(std::size_t first, std::size_t last)>& pieces);

  private:
    int take(int wanted);
    std::atomic<int> spare_;
};

// share->run(...), or every piece on the calling thread when there is no share.
void run_pieces(ThreadShare* share, std::size_t count, std::size_t grain,
                const std::function<void(std::size_t first, std::size_t last)>& pieces);

}  // namespace zota::extract
