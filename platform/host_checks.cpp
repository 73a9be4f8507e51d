/*
 * Reads SIGINT settings, the environment and the headless state to answer start-up questions; the
 * two SIGINT setters replace each other's action, so the later call decides.
 */
#include "platform/host_checks.h"

#include <csignal>
#include <cstdlib>

#include "platform/system.h"

namespace zota::sys {

namespace {

bool set(const char* name) {
    // An empty value counts as unset.
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The flag type the C++ standard lets a signal handler write.
volatile std::sig_atomic_t interrupted = 0;

void on_interrupt(int) {
    interrupted = 1;
}

}  // namespace

bool ignore_interrupt_key() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0;
}

bool catch_interrupt_key() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0;
}

bool interrupt_requested() {
    return interrupted != 0;
}

bool graphics_adapter_present() {
    return headless_run() || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// Tests presence alone, so even an empty ZOTA_NO_MOUSE counts.
bool mouse_present() {
    return !(headless_run() && std::getenv("ZOTA_NO_MOUSE"));
}

}  // namespace zota::sys
