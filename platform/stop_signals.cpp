/*
 * Turns four termination signals into a flag the program can test between steps, and can block
 * them for the length of a scope.
 */
#include "platform/stop_signals.h"

#include <signal.h>

#include <csignal>
#include <cstring>

namespace zota::sys {

namespace {

volatile std::sig_atomic_t stopping = 0;

void on_stop(int) {
    stopping = 1;
}

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

static_assert(sizeof(sigset_t) <= sizeof(unsigned long long[16]));

}  // namespace

bool catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_stop;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    // The call stands before `ok`, so one failure does not keep the remaining signals from being
    // set.
    for (int s : stop_signals)
        ok = sigaction(s, &action, nullptr) == 0 && ok;
    return ok;
}

bool stop_requested() {
    return stopping != 0;
}

HeldSignals::HeldSignals() {
    sigset_t held, previous;
    sigemptyset(&held);
    for (int s : stop_signals)
        sigaddset(&held, s);
    sigprocmask(SIG_BLOCK, &held, &previous);
    std::memcpy(saved_, &previous, sizeof previous);
}

HeldSignals::~HeldSignals() {
    sigset_t previous;
    std::memcpy(&previous, saved_, sizeof previous);
    // Puts the saved mask back instead of unblocking the four, so holds can nest and signals
    // blocked earlier stay blocked.
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace zota::sys
