/*
 * Records a run's events as text and raises the abort flag at a chosen tile, for the run to find
 * when it polls.
 */
#include "run_fixture.h"

#include <gtest/gtest.h>

#include "drc/program.h"

namespace zota::drc::test {

void RecordingDisplay::status(const RunStatus& s) {
    // Tiles are counted within one check, so a new number restarts the count.
    if (s.check_number != check_) {
        check_ = s.check_number;
        tiles_ = 0;
    }
    ++tiles_;
    events.push_back("status " + std::to_string(s.check_number) + " " + std::to_string(s.done) +
                     "/" + std::to_string(s.total));
    if (s.check_number == abort_check && tiles_ == abort_tile) aborting_ = true;
}

std::string RecordingDisplay::of(const std::string& kind) const {
    std::string out;
    for (const std::string& e : events)
        if (e.rfind(kind + " ", 0) == 0 || e == kind) out += (out.empty() ? "" : "\n") + e;
    return out;
}

void start(Checker& checker, int threads) {
    ASSERT_EQ(start_up(checker), StartupStatus::ok);
    checker.threads = threads;
}

}  // namespace zota::drc::test
