#pragma once
// Whole runs without a screen: a display that writes down what a run shows, and can stop it
// at a chosen tile as Esc would.
#include <string>
#include <vector>

#include "drc/run.h"

namespace zota::drc::test {

class RecordingDisplay : public RunDisplay {
  public:
    std::vector<std::string> events;  // in order: "status C T", "flag ...", "syntax ...", ...
    // Abort when the progress display is asked to show tile `abort_tile` (1-based count of
    // status calls within check `abort_check`).
    int abort_check = 0;
    int abort_tile = 0;
    bool watched_screen = false;

    bool watched() const override { return watched_screen; }
    void begin_check() override { events.push_back("begin"); }
    void status(const RunStatus& s) override;
    void operator_message(const std::string& text) override { events.push_back("op " + text); }
    void syntax_error(const std::string& line) override { events.push_back("syntax " + line); }
    void flag(const std::string& text) override { events.push_back("flag " + text); }
    void refused(const std::string& text) override { events.push_back("refused " + text); }
    bool poll_abort() override { return aborting_; }
    void show_map(const Map&, int colour, int step, const TileWindow&, const CheckQuantities&,
                  const std::string&) override {
        events.push_back("show " + std::to_string(colour) + " " + std::to_string(step));
    }
    PauseChoice pause(bool enabled) override {
        events.push_back(enabled ? "pause" : "wait");
        return PauseChoice::go_on;
    }
    void hardcopy(const std::string& command, const std::string& check_text,
                  const std::string& cell_text) override {
        events.push_back("hardcopy " + command + " | " + check_text + " | " + cell_text);
    }
    void fatal(const std::string& message) override { events.push_back("fatal " + message); }
    void write_failed(const std::string& file) override { events.push_back("unwritten " + file); }
    void completed() override { events.push_back("completed"); }

    // The events of one kind ("flag", "status", ...), joined by "\n".
    std::string of(const std::string& kind) const;

  private:
    int check_ = 0;
    int tiles_ = 0;
    bool aborting_ = false;
};

// A checker started as the program starts in the current folder (which must hold a drawing).
void start(Checker& checker, int threads = 1);

}  // namespace zota::drc::test
