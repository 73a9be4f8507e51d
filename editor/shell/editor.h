#pragma once
// The editor's whole state: one instance for a run, made by run_editor and handed to every
// loop, command and drawing routine. What a run loads once (form, constants, directory, font,
// screen) lives here beside the state of the two loops and of the command being run.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "db/form.h"
#include "db/store.h"
#include "db/text_font.h"
#include "editor/display/draw_state.h"
#include "editor/display/pointer.h"
#include "editor/display/screen_layout.h"
#include "editor/display/view.h"
#include "editor/edit/window_pick.h"
#include "editor/shell/bindings.h"
#include "editor/shell/commands.h"
#include "editor/shell/dialog.h"

namespace zota::editor {

// The part of the state that belongs to the command being run or waited on. A transparent
// command run while another waits saves the waiting command's copy and puts it back after.
struct CommandState {
    int code = code_get;      // current_command of this level
    std::uint16_t flags = 0;  // the flag word it runs with
    int command_class = 0;
    bool chosen_by_key = false;      // never becomes the repeated command
    bool inside = false;             // runs inside a waiting command (transparent)
    std::string prompt_suffix;       // shown after the name on the command row, " (Pt.1)"
    std::vector<WorldPoint> points;  // its points so far (to draw its rubber band again)
    Rubber rubber = Rubber::none;
    bool second_anchor_on = false;
    bool snap_points = true;
    bool snap_inverted = false;
    WorldPoint anchor_world, second_anchor_world;
    // Drawn again after a transparent command ran inside this one (the moves redraw the
    // outline of what they move); null for most commands.
    void (*after_transparent)(struct Editor&) = nullptr;
    // The name on the command row while it differs from the entry's label (the window moves
    // show "win-" and then "-Mov"); empty: the label.
    std::string shown_name;
    // The selection state of one command (editor/edit/): a window pick of this command came
    // as a double click (its second corner soon after the first), the Ctrl key was held
    // during a pick, and the cell-name search matched, which lets every instance pass the
    // window test until the next command starts.
    bool double_pick = false;
    bool ctrl_in_pick = false;
    bool name_match = false;
    // The region of a window move, kept while its displacement is picked.
    Window region;
};

// What the keyboard coordinate entry holds while X or Y is being typed.
struct CoordinateEntry {
    bool active = false;
    bool typing_y = false;
    std::string x_text, y_text;
};

struct Editor {
    // Loaded once.
    FormSettings form;
    Constants constants;
    CellDirectory directory;
    ObjectStore store;
    CellFiles files{store, directory};
    TextFont font;
    VideoOptions video;
    ScreenGeometry geometry = screen_geometries[0];
    MenuFlags menu_flags;
    std::array<std::uint8_t, 65> layer_colour{};  // colour index of layers 1..64

    // Product and memory figures shown on the environment screen.
    int clock_second = -1;  // the second the clock shows, -1 before it is drawn
    std::string memory_mode_name = "DOS";
    long memory_amount_k = 0;
    long dos_free_k = 0;

    Dialog dialog;
    ViewState view;
    PointerState pointer;
    GridState grid;
    DrawingState drawing;
    LayerSet view_layers, open_layers;

    // The two loops.
    int active_cell = 0;  // directory number; 0 at the cell level
    int active_rank = 0;
    std::string active_name;
    int current_command = code_get;
    int repeat_command = code_get;
    bool cancelled = false;
    bool quit_now = false;
    std::string open_next;
    bool open_at_once = false;  // the cell level opens a cell without drawing its screen
    bool rank_error = false, load_error = false;
    // A backup of each kind written since the cell was opened: only such a backup is of this
    // cell (a backup file whose write failed still holds another cell's).
    bool cell_backup_made = false, sort_backup_made = false, dss_backup_made = false;
    // The store no longer holds the active cell (a restore that could neither load the backup
    // nor the cell again): leaving it writes nothing, so its files stay as they are.
    bool cell_lost = false;
    // The save of the active cell at Ctrl+End (or at the end of a script) failed: the
    // program ends with "File Error!" and status 1.
    bool quit_save_failed = false;
    int menu_page = 0;
    long idle_since = 0;
    int auto_backup_minutes = 60;
    bool text_mode = false;
    bool first_display_done = false;
    int highlighted_code = -1;  // the menu entry drawn highlighted, -1 none
    int help_command = -1;      // the command help explains, -1 none
    int depth = 0;              // transparent commands running inside waiting ones
    CommandState command;
    // A command chosen by key while another waited: it runs next, with the binding's answers.
    bool next_by_key = false;
    std::vector<std::string> next_answers;
    std::vector<HandlerBinding> handler_overrides;
    CoordinateEntry coordinates;
    SelectedCounts selection;  // the last count of the selection marks
    // A command left a report on the dialog line ("Info"): the next status refresh leaves the
    // dialog row as it is, once.
    bool keep_dialog_line = false;
    int object_kind = 1;  // 1 boxes, 2 paths, 3 instances of object_cell
    int object_cell = 0;
    // The last answers of "cLyr" and "cWSz" (basic units), offered the next time.
    int change_layer_default = 1;
    long change_width_default = 0;
    // The last answer of "Rot", degrees, kept for the run (not saved).
    float rotation_angle = 0;
    // "Arc" is taking its points: a second start from inside one of its waits is ignored.
    bool arc_in_progress = false;

    // The cell opened last and its view, for the plot program.
    std::string last_cell_name;
    double last_view_cx = 0, last_view_cy = 0, last_view_size = 16000;
};

}  // namespace zota::editor
