/*
 * Paints the status rows of the drawing level from the editor state. refresh_status settles the
 * object kind and, when asked, the selection counts first, because the rows drawn afterwards read
 * both. Each row is built as a list of coloured pieces, which draw_pieces cuts and blanks to a
 * column range. The dialog row and settings_summary share one builder, so the painted and the
 * plain text agree. refresh_status and show_command_row do nothing while the dialog line is not
 * live.
 */
#include "editor/shell/status.h"

#include <cstdio>
#include <vector>

#include "db/text_lines.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

// A piece of a row: its text and foreground colour, all on dark grey.
struct Piece {
    std::string text;
    int colour;
};

// Draws the pieces from `column` on `row`, cut at column `last`, and blanks the rest up to it.
void draw_pieces(Editor& e, int column, int row, int last, const std::vector<Piece>& pieces) {
    for (const Piece& p : pieces) {
        // Both end columns are inclusive, hence the + 1. From column 2 with last 16 there is room
        // for 15 characters: a 20-character piece is cut to 15, column becomes 17, and neither a
        // further piece nor the final blanking is drawn.
        int room = last + 1 - column;
        if (room <= 0) break;
        std::string text = p.text.substr(0, static_cast<std::size_t>(room));
        say_at(e.dialog, column, row, 0, text, attr::make(p.colour, 8));
        column += static_cast<int>(text.size());
    }
    if (column <= last) say_at(e.dialog, column, row, last + 1, "", attr::clear);
}

std::string physical(double basic, const Editor& e) {
    char text[64];
    // Five significant digits: 250 basic units at 100 per physical unit print as 2.5, directly
    // followed by the unit name.
    std::snprintf(text, sizeof text, "%-.5g%s", basic / e.constants.units_per_physical,
                  e.constants.unit_name.c_str());
    return text;
}

std::string format_counts(int instances, int boxes, int paths, unsigned vertices) {
    // Holds the widest values: at most 43 characters of numbers and 28 of fixed text, 71 in all.
    char text[96];
    std::snprintf(text, sizeof text, "%d Cells  %d Boxes  %d Paths  %u Vtx", instances, boxes,
                  paths, vertices);
    return text;
}

bool text_repeated(const Editor& e) {
    return entry_of(e.repeat_command) == entry_of(code_text);
}

std::vector<Piece> summary_pieces(const Editor& e) {
    std::vector<Piece> pieces;
    char text[64];
    pieces.push_back({"wGrd=" + physical(static_cast<double>(working_grid(e)), e), 5});
    pieces.push_back({"  dGrd=" + physical(static_cast<double>(dot_grid(e)), e), 10});
    std::string object;
    // The repeat command decides on TEXT before object_kind is looked at. A path of width 0 is
    // named POLY and gets no Wdth piece below.
    if (text_repeated(e))
        object = "TEXT";
    else if (e.object_kind == 1)
        object = "BOX";
    else if (e.object_kind == 2)
        object = e.constants.path_width != 0 ? "PATH" : "POLY";
    else if (const CellEntry* c = e.directory.entry(e.object_cell))
        object = c->name;
    pieces.push_back({"  Obj=" + object, 9});
    if (e.text_mode) {
        std::snprintf(text, sizeof text, "  Layr=%d", e.constants.text_layer);
        pieces.push_back({text, 14});
        pieces.push_back({"  Size=" + physical(e.constants.text_size, e), 11});
    } else if (e.object_kind == 1 || e.object_kind == 2) {
        std::snprintf(text, sizeof text, "  Layr=%d", e.constants.box_layer);
        pieces.push_back({text, 14});
        if (e.object_kind == 2 && e.constants.path_width != 0)
            pieces.push_back({"  Wdth=" + physical(e.constants.path_width, e), 11});
    }
    return pieces;
}

struct SwitchLetter {
    const char* text;
    std::int16_t Constants::*value;
};
// The first letter has no leading blank, so the row is 1 + 6 * 2 = 13 characters, exactly the
// columns menu_left - 14 to menu_left - 2 that refresh_status gives it.
constexpr SwitchLetter switch_letters[] = {
    {"C", &Constants::switch_c},  {" D", &Constants::switch_d}, {" I", &Constants::switch_i},
    {" N", &Constants::switch_n}, {" O", &Constants::switch_o}, {" R", &Constants::switch_r},
    {" T", &Constants::switch_t},
};

void draw_dialog_row(Editor& e) {
    Dialog& d = e.dialog;
    if (!d.dialog_line_live) return;
    int last = d.line_right - 1;
    // An active coordinate entry takes the place of the summary on this row; a full refresh resets
    // the entry first and so brings the summary back.
    if (e.coordinates.active) {
        std::string text = "X=" + e.coordinates.x_text + "  Y=" + e.coordinates.y_text;
        draw_pieces(e, d.line_left, d.dialog_row, last, {{text, 15}});
        return;
    }
    draw_pieces(e, d.line_left, d.dialog_row, last, summary_pieces(e));
}

}  // namespace

std::string counts_text(const Editor& e, bool& any_selected) {
    const SelectedCounts& s = e.selection;
    any_selected = s.instances + s.boxes + s.paths + s.vertices > 0;
    if (any_selected)
        return "Active: " +
               format_counts(s.instances, s.boxes, s.paths, static_cast<unsigned>(s.vertices));
    return format_counts(e.store.instance_count[0], e.store.box_count, e.store.path_count,
                         static_cast<unsigned>(e.store.vertex_count));
}

std::string settings_summary(const Editor& e) {
    std::string text;
    for (const Piece& p : summary_pieces(e))
        text += p.text;
    return text;
}

void update_object_kind(Editor& e) {
    std::string& text = e.constants.object_text;
    text = ascii_upper(text);
    // Cleared first so that a box, a path or the fallback does not keep the number of an earlier
    // cell.
    e.object_cell = 0;
    if (text == "B") {
        e.object_kind = 1;
    } else if (text == "P") {
        e.object_kind = 2;
    } else if (int cell = e.directory.find_cell(text); cell > 0) {
        e.object_kind = 3;
        e.object_cell = cell;
    } else {
        bool was_shown = e.pointer.pointer_shown;
        hide_pointer(e);
        say_on_dialog_line(e.dialog, "No Object!", attr::warning);
        pause_ticks(10);
        if (was_shown) show_pointer(e);
        // Stored back in the constants, so the next refresh finds a valid answer and does not show
        // the message and wait again.
        text = "B";
        e.object_kind = 1;
    }
}

void show_command_row(Editor& e) {
    if (!e.dialog.dialog_line_live) return;
    const MenuEntry* m = drawing_entry(e.command.code);
    std::string name =
        !e.command.shown_name.empty()
            ? e.command.shown_name
            : (m ? std::string(m->label, label_length(m->label, sizeof m->label)) : "");
    int row = e.dialog.status_command_row;
    // The earlier state is restored rather than the pointer simply shown, because refresh_status
    // calls this in the middle of its own drawing with the pointer hidden.
    bool was_shown = e.pointer.pointer_shown;
    hide_pointer(e);
    draw_pieces(e, 2, row, 17, {{name, e.command.inside ? 12 : 11}, {e.command.prompt_suffix, 14}});
    if (was_shown) show_pointer(e);
}

void refresh_status(Editor& e, unsigned options) {
    if (!e.dialog.dialog_line_live) return;
    bool was_shown = e.pointer.pointer_shown;
    hide_pointer(e);
    // dialog_only wins over the other bits: recount and command_row have no effect together with
    // it.
    if (!(options & status::dialog_only)) {
        e.coordinates = CoordinateEntry{};
        clear_queued_words(e.dialog);
        update_object_kind(e);
        if (options & status::recount) e.selection = e.store.count_selected();
        const int c = e.geometry.menu_left;
        char head[32];
        std::snprintf(head, sizeof head, "%s (%d)", e.active_name.c_str(), e.active_rank);
        draw_pieces(e, 2, 1, 16, {{head, 13}});
        bool any = false;
        std::string counts = counts_text(e, any);
        draw_pieces(e, 19, 1, c - 2, {{counts, any ? 15 : 9}});
        std::vector<Piece> row2;
        if (e.constants.layer_table_mode) {
            row2.push_back({"Using Layer Table", 10});
        } else {
            // Ranks 1 to 15 use entries 0 to 14, so rank 3 reads entry 2; a rank outside that
            // range, such as 0 or 16, reads entry 0.
            int r = e.active_rank >= 1 && e.active_rank <= 15 ? e.active_rank - 1 : 0;
            row2.push_back({"View(" + e.constants.view_text[r] + ")", 11});
            row2.push_back({"  Open(" + e.constants.open_text[r] + ")", 14});
        }
        draw_pieces(e, 2, 2, c - 18, row2);
        std::vector<Piece> letters;
        for (const SwitchLetter& s : switch_letters)
            letters.push_back({s.text, e.constants.*(s.value) ? 15 : 7});
        draw_pieces(e, c - 14, 2, c - 2, letters);
        if (options & status::command_row) show_command_row(e);
    }
    if (e.keep_dialog_line)
        e.keep_dialog_line = false;
    else
        draw_dialog_row(e);
    if (was_shown) show_pointer(e);
}

}  // namespace zota::editor
