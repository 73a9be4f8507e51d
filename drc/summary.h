#pragma once
// The flag summary of a run and its texts. A summary goes to a file (appended to what the file
// already holds), a printer, or nowhere. Lines end in CR LF.
//
// Appending is done on a copy: the old content and everything the run writes go to a temporary
// file beside the summary, which replaces it when the run ends (completed, aborted or stopped by
// a fatal error). A crash or a full disk therefore leaves the old summary whole; a summary is
// never left half-written.
#include <cstdint>
#include <string>

#include "db/atomic_file.h"
#include "drc/tiling.h"
#include "platform/system.h"

namespace zota::drc {

class SummaryOutput {
  public:
    SummaryOutput() = default;
    ~SummaryOutput();  // an open file summary is committed, as close() would
    SummaryOutput(const SummaryOutput&) = delete;
    SummaryOutput& operator=(const SummaryOutput&) = delete;

    // Starts appending to `path`. False when the old file exists but cannot be read, or the
    // replacement cannot be made.
    [[nodiscard]] bool open_file(const std::string& path);
    // A print job on printer `port` (0 PRN, 1..3 LPT1..LPT3); false when it cannot be opened.
    [[nodiscard]] bool open_printer(int port);
    // Everything written is dropped.
    void open_null();

    bool is_open() const { return kind_ != Kind::closed; }
    bool to_printer() const { return kind_ == Kind::printer; }
    void write(const std::string& text);
    // Ends the summary: the file replaces the old one, the print job ends. False when any
    // write, the replacement or the print job failed (the old file then stays as it was).
    [[nodiscard]] bool close();

  private:
    enum class Kind { closed, file, printer, null };
    Kind kind_ = Kind::closed;
    AtomicFile file_;
    sys::Printer printer_;
    bool failed_ = false;
};

// "month/day/two-digit year" and "hours:minutes:seconds", two digits each.
std::string date_text(const sys::DateTime& when);
std::string time_text(const sys::DateTime& when);

// The header written at the start of each check.
std::string summary_header(const std::string& cell, int check_number, const std::string& title,
                           const sys::DateTime& when, const CheckQuantities& q,
                           const std::string& unit_name);
// "L=%g%s B=%g%s R=%g%s T=%g%s" CR LF: the flagged tile window in physical units.
std::string flag_line(const TileWindow& w, double scale, const std::string& unit_name);
// "%s  %d Flags" CR LF with "Completed!" or "Aborted!".
std::string end_line(const char* how, long flags);

}  // namespace zota::drc
