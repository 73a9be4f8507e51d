#include "drc/parallel.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "drc/check_language.h"
#include "platform/system.h"

namespace zota::drc {

namespace {

// A tile's host on a worker: what would be shown is dropped (these checks show nothing), what
// is reported is kept for the calling thread.
class RecordingHost : public TileHost {
  public:
    RecordingHost(std::atomic<bool>& stop, TileOutcome& outcome) : stop_(stop), outcome_(outcome) {}
    void operator_message(const std::string&) override {}
    bool poll_abort() override { return stop_.load(std::memory_order_relaxed); }
    void flag() override { outcome_.events.push_back({TileEvent::Kind::flag, {}}); }
    void show_map(const Map&, int, int) override {}
    bool pause() override { return true; }
    void hardcopy() override {}
    void syntax_error(const std::string& line) override {
        outcome_.events.push_back({TileEvent::Kind::syntax_error, line});
    }

  private:
    std::atomic<bool>& stop_;
    TileOutcome& outcome_;
};

// Waking a sleeping thread costs a system call and, on a virtual machine, an interrupt of
// another processor: more than a tile's own work when it happens for every tile. So workers
// are woken only when there is room for all of them to go on, and the taking thread only when
// the tile it waits for is finished.
struct Shared {
    std::mutex mutex;
    std::condition_variable finished;  // the tile being waited for was finished
    std::condition_variable room;      // tiles were taken, so workers may run further ahead
    TileWindow next_window;
    bool windows_left = true;
    long next_index = 0;
    long taken = 0;  // tiles handed to emit
    long ahead = 1;
    int threads = 1;
    int waiting_for_room = 0;
    bool waiting_for_tile = false;
    std::map<long, TileWindow> issued;  // windows of tiles started and not yet taken
    std::map<long, TileOutcome> ready;
    std::atomic<bool> stop{false};
    MapPool pool;
};

std::unique_ptr<Registers> copy_registers(const Registers& from) {
    auto to = std::make_unique<Registers>();
    if (!to->allocate()) return nullptr;
    copy_map(*to->r, *from.r);
    copy_map(*to->s, *from.s);
    copy_map(*to->m, *from.m);
    copy_map(*to->x, *from.x);
    copy_map(*to->y, *from.y);
    return to;
}

void worker(const ParallelJob& job, Shared& shared) {
    Registers registers;
    const bool have_maps = registers.allocate();
    for (;;) {
        long index = 0;
        TileWindow window;
        bool last = false;
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            while (!(shared.stop.load() || !shared.windows_left ||
                     shared.next_index < shared.taken + shared.ahead)) {
                ++shared.waiting_for_room;
                shared.room.wait(lock);
                --shared.waiting_for_room;
            }
            if (shared.stop.load() || !shared.windows_left) return;
            index = shared.next_index++;
            window = shared.next_window;
            shared.issued[index] = window;
            shared.windows_left = next_tile(*job.q, job.area, shared.next_window);
            last = !shared.windows_left;
            if (last) shared.room.notify_all();
        }
        TileOutcome outcome;
        outcome.index = index;
        outcome.window = window;
        outcome.files = std::make_unique<TileMapFiles>(*job.maps, &shared.pool);
        if (!have_maps) {
            outcome.end = TileEnd::fatal;
            outcome.fatal = FatalError::maps_memory;
        } else {
            RecordingHost host(shared.stop, outcome);
            TileContext context{registers, *outcome.files, *job.hierarchy, host,
                                job.cell,  *job.q,         window};
            outcome.end = run_tile(*job.operators, context);
            outcome.fatal = context.fatal;
            if (last && outcome.end == TileEnd::done) outcome.registers = copy_registers(registers);
        }
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.ready.emplace(index, std::move(outcome));
        if (shared.waiting_for_tile && index == shared.taken) shared.finished.notify_one();
    }
}

}  // namespace

TilesEnd run_tiles_parallel(const ParallelJob& job, const std::function<bool()>& poll_abort,
                            const std::function<bool(TileOutcome&)>& emit, TileWindow& resume) {
    sys::keep_freed_memory();
    Shared shared;
    shared.next_window = job.first;
    const int threads = job.threads < 1 ? 1 : job.threads;
    shared.ahead = 8L * threads;
    shared.threads = threads;
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        workers.emplace_back(worker, std::cref(job), std::ref(shared));

    TilesEnd end = TilesEnd::done;
    std::unique_lock<std::mutex> lock(shared.mutex);
    // Asks whether the user aborts, without holding the lock; on an abort the resume point is
    // the first tile not yet taken.
    auto aborted = [&] {
        lock.unlock();
        const bool abort = poll_abort && poll_abort();
        lock.lock();
        if (!abort) return false;
        end = TilesEnd::aborted;
        const auto pending = shared.issued.find(shared.taken);
        resume = pending != shared.issued.end() ? pending->second : shared.next_window;
        return true;
    };
    for (;;) {
        if (shared.ready.count(shared.taken)) {
            TileOutcome outcome = std::move(shared.ready.at(shared.taken));
            shared.ready.erase(shared.taken);
            shared.issued.erase(shared.taken);
            ++shared.taken;
            if (shared.waiting_for_room > 0 &&
                shared.next_index + shared.threads <= shared.taken + shared.ahead)
                shared.room.notify_all();
            lock.unlock();
            const bool go_on = emit(outcome);
            lock.lock();
            if (!go_on) {
                end = TilesEnd::stopped;
                break;
            }
            if (shared.taken == shared.next_index && !shared.windows_left) break;
            // Between taken tiles as well as while waiting: tiles may come faster than the
            // user can be listened to otherwise.
            if (aborted()) break;
            continue;
        }
        if (!shared.windows_left && shared.taken == shared.next_index) break;
        shared.waiting_for_tile = true;
        shared.finished.wait_for(lock, std::chrono::milliseconds(20));
        shared.waiting_for_tile = false;
        if (aborted()) break;
    }
    shared.stop.store(true);
    shared.room.notify_all();
    lock.unlock();
    for (std::thread& t : workers)
        t.join();
    return end;
}

int default_thread_count() {
    return sys::default_thread_count("ZOTADRC_THREADS");
}

}  // namespace zota::drc
