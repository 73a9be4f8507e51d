#pragma once
// The walk over the instances of the active cell (list 0) that every instance-related command
// shares. Instances are selected as wholes and found by their placed extent: the extent of
// their cell's directory entry turned by the instance's orientation and moved to its place.
//
// The window test passes an instance wholly inside the window (edges included), or, after a
// double pick, one that touches it; an outline-only instance needs the Ctrl key held during
// the pick to be taken by touching. While the name match flag of the command is set (the
// cell-name search found its cell) every instance passes.
#include <cstdint>
#include <functional>

#include "db/cell_directory.h"
#include "editor/edit/window_pick.h"

namespace zota::editor {

struct Editor;

enum class InstanceMode : std::uint8_t {
    select = 0,           // "cGet", "wGet", "aGet": in view, passing, not selected: select
    deselect = 1,         // "cPut": in view, passing, selected: deselect
    move_selected = 2,    // "Mov": selected ones move by (dx, dy)
    copy_selected = 3,    // "Cpy", "Step": selected ones are copied, the copies selected
    rotate_selected = 4,  // "Rot": the caller's action on each selected one
    flip_selected = 5,    // "Flp": the caller's action on each selected one
    move_in_window = 6,   // "wMov", "cMov": passing ones move (the view is not tested)
    outline_or_full = 7,  // "Outl", "Full": passing ones change their outline_only bit
};

// What the caller's action does to list 0's instance k (its position and orientation); the
// walk erases every selected instance before the first action and shows each after its own.
using InstanceAction = std::function<void(Editor& e, int k)>;

struct InstanceWalk {
    InstanceMode mode = InstanceMode::select;
    Window window;                // the window test's window
    std::int32_t dx = 0, dy = 0;  // move and copy modes
    bool outline = true;          // outline_or_full: true for "Outl" (set), false for "Full"
    // Modes 0, 1 and 7: ask for a cell name when nothing was found ("wGet" and "aGet" do not).
    bool ask_name = true;
    InstanceAction action;  // rotate_selected and flip_selected
};

// Placed extent of list 0's instance k; false (and nothing set) for a bad number or a cell the
// directory does not hold.
bool instance_extent(Editor& e, int k, CellExtent& out);
// The placed extent overlaps the view window, edges included.
bool instance_in_view(const Editor& e, const CellExtent& placed);
// The window test (see above); `double_pick` as the walk has it for this instance.
bool instance_window_test(const Editor& e, const CellExtent& placed, const Window& w,
                          bool double_pick);

// Walks instances 1 .. the count at the start, visiting each as the mode says, and returns how
// many the action took (found or changed). Does nothing in a cell of rank 1. In modes 0, 1
// and 7, when nothing was found and `ask_name` is set, runs find_cells_by_name. Afterwards the
// active cell's geometry is in the store again (drawing placed cells may have replaced it).
int for_instances(Editor& e, const InstanceWalk& walk);

// Asks "No Cell Found ... Cell Name ?"; when the answer names a cell of lower rank than the
// active cell, sets the command's name match flag and applies the mode's action (select,
// deselect, outline or full) to every instance of that cell, wherever it lies. Returns the
// instances changed.
int find_cells_by_name(Editor& e, const InstanceWalk& walk);

// One instance: set or clear `selected`, or `outline_only`, and show it. False when it was
// already so (nothing changes then).
bool select_instance(Editor& e, int k);
bool deselect_instance(Editor& e, int k);
bool set_outline(Editor& e, int k, bool outline);

// The commands.
int cell_get_command(Editor& e);  // "cGet"
int cell_put_command(Editor& e);  // "cPut"
int outline_command(Editor& e);   // "Outl"
int full_command(Editor& e);      // "Full"

}  // namespace zota::editor
