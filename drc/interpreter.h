#pragma once
// The operator interpreter: one operator line of a check run against the current tile, on the
// five map registers (R main, S second operand, M mapped layer and picture, X and Y work), with
// the map files it names, the layout hierarchy it maps from, and the run around it for what
// an operator shows, asks or reports.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drc/check_language.h"
#include "drc/hierarchy.h"
#include "drc/map.h"
#include "drc/tiling.h"

namespace zota::drc {

struct Registers {
    std::unique_ptr<Map> r, s, m, x, y;
    // All five zeroed, allocated when missing. False when memory cannot be had ("Not Enough
    // Memory for Maps!").
    [[nodiscard]] bool allocate();
    bool allocated() const { return r && s && m && x && y; }
};

// The map files "ZOTADR%s.MAP" as the operators see them. Names are as written in the check.
class MapFiles {
  public:
    virtual ~MapFiles() = default;
    // Stores `map` under `name` (a file that cannot be made is skipped silently).
    virtual void write(std::string_view name, const Map& map) = 0;
    // The map of `name` into `map`; false (map unchanged) when there is none.
    [[nodiscard]] virtual bool read(std::string_view name, Map& map) = 0;
};

// What an operator needs of the run around it.
class TileHost {
  public:
    virtual ~TileHost() = default;
    // The progress text of an operator, shown before it runs.
    virtual void operator_message(const std::string& text) = 0;
    // Polled between the passes of long operations; true when the run is to stop.
    virtual bool poll_abort() = 0;
    // TESTR found set pixels in R: the flag report of the current tile.
    virtual void flag() = 0;
    // DSP and DSPR: a picture of `map` in screen colour `colour`, one point every `step`
    // resolution cells.
    virtual void show_map(const Map& map, int colour, int step) = 0;
    // PAUSE; false when the user chose to abort.
    virtual bool pause() = 0;
    // HCPY.
    virtual void hardcopy() = 0;
    // An operator line with a syntax error; it ends the tile's list.
    virtual void syntax_error(const std::string& line) = 0;
};

// One tile's run of a check's operators.
struct TileContext {
    Registers& registers;
    MapFiles& files;
    Hierarchy& hierarchy;
    TileHost& host;
    int cell = 0;  // the checked cell's directory number
    const CheckQuantities& q;
    TileWindow window;
    bool aborted = false;  // set by an operator that saw the abort
    FatalError fatal = FatalError::none;
};

// Runs one operator line: 1 done (go on with the next line), 0 stop this tile's list (TESTR
// found nothing), -1 syntax error. After 1, `aborted` or `fatal` may be set.
int run_operator(std::string_view line, TileContext& context);

enum class TileEnd { done, aborted, fatal };

// Runs a check's operator lines on the tile of `context` in order, polling for an abort
// between them, until the list ends, an operator returns 0 (TESTR found nothing) or -1 (a
// syntax error, reported to the host), or the run is aborted or meets a fatal error (then in
// context.fatal).
TileEnd run_tile(const std::vector<std::string>& operators, TileContext& context);

// The layers an OVRLAP line names, each limited to 1..64 (none: layer 0), and the text its
// progress message shows them by ("1+2+5").
std::vector<int> overlap_layers(const OperatorLine& line);

// Whether the tiles of a check are independent of one another, so that they may run on several
// threads and give, in tile order, what a run in order gives: every register an operator reads
// and every map file it reads got its value earlier in the same tile's list. With `screen`
// (an interactive run) a check that shows, waits or prints (DSP, DSPR, PAUSE, HCPY) runs in
// order as well.
bool tiles_independent(const std::vector<std::string>& operators, bool screen);

}  // namespace zota::drc
