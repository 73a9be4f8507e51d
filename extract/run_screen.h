#pragma once
// The run screen of the interactive extractor: the Operations, Counts and Messages boxes,
// the progress line with its activity mark, errors boxed in the Messages area, and ESC.
#include "extract/run_display.h"

namespace zota::extract {

class ConsoleRunDisplay : public RunDisplay {
  public:
    void begin_run() override;
    void show_progress(const std::string& text) override;
    void show_analyzing(const std::string& cell_name) override;
    void show_counts(const CountsRow& counts) override;
    bool show_error(const std::string& text, ErrorStyle style, bool pause) override;
    bool escape_pending() override;
    void wait(long ticks) override;
    void show_aborted() override;
    void show_failure(const std::string& text) override;
    void end_run() override;

  private:
    void draw_pending_progress();
    void message_box(const std::string& text, std::uint8_t attribute);
    void clear_messages();
    std::string pending_;  // progress text not drawn yet
    bool has_pending_ = false;
    long drawn_at_ = -1;  // clock tick of the last progress drawn
    long mark_at_ = -1;   // tick the activity mark was shown, -1 when it is off
};

}  // namespace zota::extract
