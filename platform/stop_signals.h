#pragma once
// For a program that changes several files as one piece of work (the importer): Ctrl+C
// (SIGINT), SIGTERM, SIGHUP and SIGQUIT ask it to stop instead of ending it at once, so that it
// can stop between two steps and leave the files as they were; and while it puts its files in
// place, those signals are held off until it is done.
namespace zota::sys {

// From now on the four signals set stop_requested() instead of ending the program. False when
// a signal setting could not be changed.
bool catch_stop_signals();
// True once one of them came since catch_stop_signals().
bool stop_requested();

// Blocks the four signals for its lifetime; one that came meanwhile is delivered when it ends.
class HeldSignals {
  public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

  private:
    unsigned long long saved_[16];  // the previous signal mask (a sigset_t fits)
};

}  // namespace zota::sys
