#pragma once
// The flags of a run as a KLayout report database (zotadrc --lyrdb FILE): one category per check
// of the run, named by its title ("TITLE (check N)" when an earlier check of the run has the
// same title; the description says "Check N"), one item per flagged tile as a box, the checked
// cell as the top cell and the cell of every item. Boxes are in micrometres, the unit of such
// files: the tile window in physical units times the micrometres of the physical unit (as
// they are when the unit is "um"; an unknown unit name is taken as micrometres). Titles are
// code page 437 text and are written as UTF-8; characters XML cannot hold become blanks.
#include <string>
#include <vector>

#include "drc/tiling.h"

namespace zota::drc {

class FlagReport {
  public:
    struct Check {
        int number = 0;
        std::string title;
        std::vector<TileWindow> flags;  // basic units
    };
    void clear() { checks_.clear(); }
    // Starts the category of a check; later flags go to it.
    void begin_check(int number, const std::string& title);
    void add_flag(const TileWindow& window);
    const std::vector<Check>& checks() const { return checks_; }

  private:
    std::vector<Check> checks_;
};

// The file's bytes. `scale`: basic units per physical unit; `unit_name` the physical unit.
std::string format_report_database(const FlagReport& report, const std::string& cell, double scale,
                                   const std::string& unit_name);
// Replaces `path` atomically; false when it cannot be written (the old file then stays).
[[nodiscard]] bool write_report_database(const std::string& path, const FlagReport& report,
                                         const std::string& cell, double scale,
                                         const std::string& unit_name);

// Takes "--lyrdb FILE" or "--lyrdb=FILE" out of `words`, the report file into `path`. False
// (with `problem`) when --lyrdb has no file.
bool take_lyrdb_option(std::vector<std::string>& words, std::string& path, std::string& problem);

}  // namespace zota::drc
