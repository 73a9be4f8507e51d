#pragma once
// The run as the user watches it: the 640 x 480 graphics screen with text rows of 80 columns
// (30 rows of 8 x 16 cells). The progress block of four rows drifts down one row every five
// seconds so that no row burns in, and returns to row 2 when it would pass row 20; operator
// messages stand eight rows below its top; DSP and DSPR pictures show one point per resolution
// cell in a frame; PAUSE waits for its keys; "Completed ... Press a Key!" drifts the same way
// at the end.
//
// Operator messages do not hold the run up: each stays until the next message or until 9
// ticks have passed at the next refresh. Syntax errors are held 72 ticks, as they need reading.
#include <cstddef>
#include <string>

#include "drc/run.h"

namespace zota::drc {

class ScreenDisplay : public RunDisplay {
  public:
    // In a headless session the graphics screen takes its keys from the session's script
    // after those of the setup screen, and Space for every key it waits for once the script
    // has run out.
    bool watched() const override { return true; }
    void begin_check() override;
    void status(const RunStatus& status) override;
    void operator_message(const std::string& text) override;
    void syntax_error(const std::string& line) override;
    void flag(const std::string&) override {}
    void refused(const std::string& text) override;
    bool poll_abort() override;
    void show_map(const Map& map, int colour, int step, const TileWindow& window,
                  const CheckQuantities& q, const std::string& unit_name) override;
    PauseChoice pause(bool enabled) override;  // virtual: tests take pictures at a pause
    void hardcopy(const std::string& command_line, const std::string& check_text,
                  const std::string& cell_text) override;
    void fatal(const std::string& message) override;
    // "Unable to Write %s!", held 72 ticks like a syntax error.
    void write_failed(const std::string& file) override;
    void completed() override;

    // Leaves the graphics screen (back to the setup screen).
    void close();
    // The screen is open and shows the run.
    bool open() const { return open_; }

  private:
    bool ensure_open();
    void centred(int row, const std::string& text);
    void clear_row(int row);
    void wait_ticks(long ticks);
    void drift();

    bool open_ = false;
    bool map_drawn = false;      // a picture was drawn since the last progress message
    bool abort_pending = false;  // Esc seen while a message was held
    // Keys typed while the run went on (other than Esc), kept for the next pause or the
    // completed message, at most type_ahead of them.
    static constexpr std::size_t type_ahead = 16;
    std::string typed;
    int next_key();
    int block_row = 10;
    long last_move = 0;
    long message_shown = -1;  // tick of the operator message on screen, -1 none
};

}  // namespace zota::drc
