// The cell menu: the collection, attaching and importing pool cells, copying, plotting, the
// form listing, the physical scale and a cell's summary. The commands that rewrite cells and
// the directory (Kill, ReName, ReSize, ReRank, CelSort) and the outside programs are in
// cell_menu_cells.cpp.
#include "editor/shell/cell_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "db/cell_files.h"
#include "db/named_file.h"
#include "db/text_lines.h"
#include "editor/shell/cell_menu_support.h"
#include "editor/shell/editor.h"
#include "editor/shell/environment.h"
#include "editor/shell/loops.h"
#include "editor/shell/outside.h"

namespace zota::editor {

namespace {

constexpr int list_spacing = 13;
constexpr int show_spacing = 15;
// Shared by the cell collection and the rank pages of the summary, which differ only in column
// spacing.
constexpr int entries_per_row = 5;
constexpr int pool_line_chars = 39;

// Ties a menu entry number to its handler. cell_handler searches by number, so the order of the
// table is free, and an entry without a row gives nullptr, which the cell level treats as nothing
// to do.
struct CellHandlerEntry {
    int entry;
    CellHandler handler;
};
constexpr CellHandlerEntry cell_handlers[] = {
    {2, &attach_cell},  {3, &import_cell},    {4, &copy_cell},     {5, &plot_cell},
    {6, &form_listing}, {7, &physical_scale}, {8, &show_cell},     {9, &kill_cell},
    {10, &rename_cell}, {11, &resize_cells},  {12, &rerank_cells}, {13, &sort_cells},
    {14, &xfr_in},      {15, &xfr_out},       {16, &dos_shell},
};

int cell_colour(const Editor& e, const CellEntry& c) {
    if (!c.pool()) return colour::light_green;
    return e.video.mono ? colour::white : colour::light_red;
}

char recent_mark(const Editor& e, int cell, const std::string& name) {
    const std::vector<std::string>& recent = e.directory.recent();
    // A place in the recent list wins over the '*' of the active cell. The limit of nine keeps the
    // mark to one digit: index 0 gives '1' and index 8 gives '9'.
    for (std::size_t i = 0; i < recent.size() && i < 9; ++i)
        if (recent[i] == name) return static_cast<char>('1' + i);
    if (e.active_cell != 0 && cell == e.active_cell) return '*';
    return ' ';
}

// Clamps a number read from a pool directory into a 16-bit field.
template <typename T>
T field_value(long value) {
    // Compared as long before the cast, so nothing wraps: 70000 becomes 32767 in a signed 16-bit
    // field and 65535 in an unsigned one, and -5 becomes 0 in the unsigned one.
    if (value < static_cast<long>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (value > static_cast<long>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

std::int32_t coordinate_value(long value) {
    // The caller has already limited the value to 32 bits, which a double holds exactly.
    return to_coordinate(static_cast<double>(value));
}

// Marks every record after the given counts as selected: boxes by all four edge bits, paths
// by `selected`, vertices by `picked`.
void select_appended_geometry(ObjectStore& store, int boxes, int paths, int vertices) {
    // Works because appended records get the numbers after the existing ones: with 10 boxes kept,
    // box 11 is the first one marked. The bits are added with |, so the other flags of a record
    // stay.
    store.for_each_box([&](int n, BoxRef b) {
        if (n > boxes) b.set_flags(b.flags() | box_flags::edges);
    });
    store.for_each_path([&](int n, PathRef p) {
        if (n > paths) p.set_flags(p.flags() | path_flags::selected);
    });
    store.for_each_vertex_record([&](int n, VertexRef v) {
        if (n > vertices) v.set_tag(v.tag() | vertex_tag::picked);
    });
}

// Keeps, of the instances after `first_kept` in list 0, only those whose cell's rank is below
// `rank`, closing the gaps; selects the kept ones when `select`. False when a record could not
// be written back (its page could not be had); the list is then cut there.
bool filter_appended_instances(Editor& e, int first_kept, int rank, bool select) {
    ObjectStore& store = e.store;
    // `write` is the last record kept so far and never passes the record being read, so the list
    // can be closed up in place. With 3 kept and records 4, 5 and 6 appended, dropping 5 leaves 4
    // where it is, moves 6 to 5 and ends with a count of 5.
    int write = first_kept;
    bool ok = true;
    for (int n = first_kept + 1; ok && n <= store.instance_count[0]; ++n) {
        CellInstance i = store.instance_record(0, n);
        const CellEntry* c = e.directory.entry(i.tag & instance_tag::cell_mask);
        // Ranks must fall strictly from a cell to the cells it places, so an instance of the
        // destination itself, or of another cell of its rank, is dropped. An instance whose cell
        // is not in the directory goes too.
        if (!c || c->rank() >= rank) continue;
        if (select) i.tag = static_cast<std::uint16_t>(i.tag | instance_tag::selected);
        ok = store.put_instance_record(i, 0, write + 1);
        if (ok) ++write;
    }
    store.instance_count[0] = write;
    return ok;
}

int copy_or_import(Editor& e, bool import) {
    // Copy and Import share one course: the questions and checks, then the result built in the
    // object store, and last the directory and the files. The early returns up to the directory
    // snapshot leave directory and files as they were, but the store may already hold part of the
    // result.
    Dialog& d = e.dialog;
    std::string source_name;
    if (!ask_name(e, "Source Cell ?", source_name)) return cell_clear;
    int source = e.directory.find_cell(source_name);
    if (source == 0) return say_warning(e, "Cell Not Present!");
    // Import takes its source from the attached pool cells, Copy from the cells that are not
    // attached.
    if (e.directory.entry(source)->pool() != import) return say_warning(e, "Cell Unavailable!");
    std::string name;
    if (!ask_name(e, "Destination Cell ?", name)) return cell_clear;
    if (!is_valid_cell_name(name, 0)) return say_warning(e, "Not a Name!");
    int destination = e.directory.find_cell(name);
    bool existing = destination != 0;
    int rank = 1;
    if (existing) {
        const CellEntry* c = e.directory.entry(destination);
        // An import may only replace the attached entry of its own source, turning it into an
        // ordinary cell. A copy may append to an ordinary cell, but not to its source.
        bool usable = import ? destination == source : (!c->pool() && destination != source);
        if (!usable) return say_warning(e, "Cell Unavailable!");
        // An imported cell gets rank 1, so the block for instances below is skipped and only
        // geometry is brought in.
        rank = import ? 1 : c->rank();
    } else {
        if (!import) {
            ask_next_line(d, "Creating Cell ... New Cell Rank ?", "", attr::prompt, 2);
            if (d.answer.escaped) return cell_clear;
            rank = d.answer.answer_int;
            if (rank < 1 || rank > max_rank) return say_warning(e, "Rank Error!");
        }
        // Checked only when a new entry is needed; appending to an existing cell does not make the
        // directory longer.
        if (e.directory.cell_count() >= directory_copy_limit)
            return say_warning(e, "Cell Unavailable!");
    }

    e.store.start_cell();
    e.files.start_cell();
    if (import) say(d, "Importing Cell ...", attr::progress);
    int kept_boxes = 0, kept_paths = 0, kept_vertices = 0, kept_instances = 0;
    // The destination is loaded before the source so that its records keep the low numbers. The
    // counts taken here are then the border between old and appended records.
    if (existing && !import) {
        if (e.files.load_geometry(destination) != 0)
            return say_warning(e, "Unable to Load File(s)!");
        say(d, "Appending Cell ...", attr::progress);
        kept_boxes = e.store.box_count;
        kept_paths = e.store.path_count;
        kept_vertices = e.store.vertex_count;
    }
    if (e.files.append_geometry(source) != 0) return say_warning(e, "Unable to Load File(s)!");
    if (existing && !import)
        select_appended_geometry(e.store, kept_boxes, kept_paths, kept_vertices);
    const CellEntry* source_entry = e.directory.entry(source);
    if (rank > 1) {
        // Having no instances file is not an error, it means no instances, so the file is looked
        // for before loading. A file that is there but cannot be loaded ends the command before
        // anything is written.
        if (existing && has_instances_file(e, destination) &&
            e.files.load_instances(destination, 0) != 0)
            return say_warning(e, "Unable to Load File(s)!");
        // The filter starts after this count, so the destination's own instances are neither
        // tested nor moved.
        kept_instances = e.store.instance_count[0];
        if (source_entry->rank() > 1 && has_instances_file(e, source) &&
            e.files.append_instances(source, 0) != 0)
            return say_warning(e, "Unable to Load File(s)!");
        if (!filter_appended_instances(e, kept_instances, rank, existing))
            return say_warning(e, "Unable to Load File(s)!");
    }
    // Taken before the entry is added or changed, so that a failure further down can put back the
    // whole directory.
    const CellDirectory before = e.directory;
    if (!existing) {
        destination = e.directory.add_entry(name, rank);
        if (destination == 0) return say_warning(e, "Cell Unavailable!");
    }
    CellEntry* target = e.directory.entry(destination);
    // Writing the bare rank also drops rank_bits::pool, which is how an imported cell stops being
    // an attached one.
    target->rank_word = static_cast<std::uint16_t>(rank);
    // The destination's files, then the directory naming it, together: a full disk or a kill
    // never leaves an entry without its files.
    FileTransaction t;
    // The order matters: the entry is refreshed from the store first, because
    // commit_with_directory writes the directory as it stands at that moment. Each step runs only
    // if the one before it succeeded.
    bool ok = e.directory.refresh_entry(destination, e.store, rank) &&
              e.files.save_cell(destination, rank, &t) == 0 &&
              commit_with_directory(e, t) != FileTransaction::Result::failed;
    if (!ok) {
        // Without this a new entry or a changed rank would stay in memory and reach the disk with
        // the next directory write.
        e.directory = before;
        return say_warning(e, "File Error!");
    }
    say(d, "Done!", attr::info);
    return cell_poll;
}

// One row of the layer counts page: the tens digit, then ten counts 7 columns apart.
void layer_count_row(Editor& e, int tens, const std::array<int, 65>& counts) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", tens);
    say_at(e.dialog, e.dialog.text_left, e.dialog.text_row, 0, text, attr::make(colour::yellow, 8));
    for (int j = 1; j <= 10; ++j) {
        // Row and column add up to the layer: tens 1 with column 10 is layer 20. The row for tens
        // 6 stops after column 4, layer 64, which is also the last count that is shown.
        int layer = 10 * tens + j;
        if (layer > 64) break;
        std::snprintf(text, sizeof text, "%d", counts[layer]);
        say_at(e.dialog, e.dialog.text_left + 7 * j, e.dialog.text_row, 0, text, attr::prompt);
    }
    listing_newline(e, 1);
}

void next_listing_row(Editor& e, const std::string& title) {
    // Does nothing while the page has room, so it can be called before each new row; a full page
    // is followed by one with the same title.
    if (listing_page_full(e)) {
        open_listing(e);
        listing_title(e, title);
    }
}

}  // namespace

CellHandler cell_handler(int entry) {
    for (const CellHandlerEntry& h : cell_handlers)
        if (h.entry == entry) return h.handler;
    return nullptr;
}

bool ask_name(Editor& e, const char* prompt, std::string& name) {
    ask_next_line(e.dialog, prompt, "", attr::prompt, cell_name_chars);
    // The name is stored even after Esc, so callers must test the result before using it.
    name = e.dialog.answer.answer_name;
    return !e.dialog.answer.escaped;
}

int say_warning(Editor& e, const char* message) {
    say(e.dialog, message, attr::warning);
    // cell_poll keeps the message on the screen; with cell_clear the cell level would wipe the
    // dialog area as soon as the handler returned.
    return cell_poll;
}

FileTransaction::Result commit_with_directory(Editor& e, FileTransaction& t) {
    // The directory's text is made here, so the caller must have put its changes into e.directory
    // already. If the text cannot join the transaction, the cell files waiting in it are discarded
    // as well.
    if (!t.replace(directory_file_name, format_directory(e.directory))) {
        t.discard();
        return FileTransaction::Result::failed;
    }
    return t.commit();
}

bool has_instances_file(const Editor& e, int cell) {
    const CellEntry* c = e.directory.entry(cell);
    // An unknown cell number counts as a cell without the file.
    if (!c) return false;
    return named_file_exists(instances_file_name("", c->name));
}

int list_cells(Editor& e) {
    char title[64];
    std::snprintf(title, sizeof title, "Cell Collection  %d Cells", e.directory.cell_count());
    open_listing(e);
    listing_title(e, title);
    if (e.directory.cell_count() == 0) {
        say(e.dialog, "Empty ...", attr::info);
        return listing_wait(e);
    }
    // The names on the current page with their places, handed to listing_wait so that it can
    // return the cell picked. It is emptied for each new page, or a pick could hit a name that is
    // no longer shown.
    std::vector<ListedCell> listed;
    for (int cell = 1; cell <= e.directory.cell_count(); ++cell) {
        // Counts the names on this page, not the cells: the seventh name, k = 6, goes into the
        // second column of the second row.
        int k = static_cast<int>(listed.size());
        if (k > 0 && k % entries_per_row == 0) listing_newline(e, 1);
        CellScreen s = cell_screen(e.geometry);
        // Tested before the name is drawn, so a new page is opened only when there is still a cell
        // to put on it. A pick made at the page break ends the listing at once.
        if (e.dialog.text_row > s.bottom_band() - 2) {
            if (int picked = listing_wait(e, &listed)) return picked;
            open_listing(e);
            listing_title(e, title);
            listed.clear();
            k = 0;
        }
        const CellEntry& c = *e.directory.entry(cell);
        char text[32];
        std::snprintf(text, sizeof text, "%c%s (%d)", recent_mark(e, cell, c.name), c.name.c_str(),
                      c.rank());
        int column = e.dialog.text_left + list_spacing * (k % entries_per_row);
        say_at(e.dialog, column, e.dialog.text_row, 0, text, attr::make(cell_colour(e, c), 8));
        listed.push_back({column, e.dialog.text_row, list_spacing, cell});
    }
    return listing_wait(e, &listed);
}

int attach_cell(Editor& e) {
    // Attaching reads only the pool's directory, not the cell's geometry: the entry is filled with
    // the extent and counts found there. It changes in memory only; nothing is written to disk
    // here.
    Dialog& d = e.dialog;
    if (e.form.pool_dir.empty()) return cell_poll;
    std::string name;
    if (!ask_name(e, "Cell to Attach ?", name)) return cell_clear;
    if (!is_valid_cell_name(name, 0)) return say_warning(e, "Not a Name!");
    int cell = e.directory.find_cell(name);
    if (cell != 0) {
        // After a yes the existing entry is reused under its number and its fields are overwritten
        // below, which is why the limit on the number of cells concerns new names only.
        if (!ask_yes_no(d, "Cell Exists ... Continue ? (y or n)")) return cell_clear;
    } else if (e.directory.cell_count() >= directory_copy_limit) {
        return cell_poll;
    }
    std::string bytes;
    TextFileStatus status = read_text_file(e.files.state.pool_prefix + directory_file_name, bytes);
    if (status == TextFileStatus::missing || status == TextFileStatus::unreadable)
        return say_warning(e, "File Error!");
    LineReader lines(bytes);
    std::string_view line;
    bool found = false;
    while (lines.next(line, pool_line_chars)) {
        // The whole line must equal the name. The loop stops right behind it, so the next line
        // read is the one with the entry's numbers.
        if (line == name) {
            found = true;
            break;
        }
    }
    if (!found) return say_warning(e, "Cell Not Present!");
    // The entry's line: rank word, extent and counts; fields that are missing or not numbers
    // read as 0, numbers beyond a field's range are limited to it.
    long fields[9] = {};
    if (lines.next(line, pool_line_chars)) {
        std::string text(line);
        const char* p = text.c_str();
        for (long& field : fields) {
            char* end = nullptr;
            // Read as long long so that a number beyond 32 bits can still be limited where long
            // has 32 bits. Reading stops at the first thing that is not a number: "3 10 x 5" gives
            // 3 and 10, and the other seven fields stay 0.
            long long value = std::strtoll(p, &end, 10);
            if (end == p) break;
            field = static_cast<long>(std::clamp<long long>(value, -2147483648LL, 2147483647LL));
            p = end;
        }
    }
    // Field 0, the rank word in the pool's directory, is passed over: an attached cell has rank 1
    // here whatever its rank there.
    const long left = fields[1], bottom = fields[2], right = fields[3], top = fields[4];
    const long boxes = fields[5], paths = fields[6], vertices = fields[7], instances = fields[8];
    if (cell == 0) cell = e.directory.add_entry(name, 1);
    CellEntry* c = e.directory.entry(cell);
    if (!c) return cell_poll;
    c->name = name;
    c->left = coordinate_value(left);
    c->bottom = coordinate_value(bottom);
    c->right = coordinate_value(right);
    c->top = coordinate_value(top);
    c->box_total = field_value<std::int16_t>(boxes);
    c->path_total = field_value<std::int16_t>(paths);
    c->vertex_total = field_value<std::uint16_t>(vertices);
    c->instance_total = field_value<std::int16_t>(instances);
    // With the pool bit set, Import accepts the cell as a source and Copy refuses it.
    c->rank_word = 1 | rank_bits::pool;
    say(d, "Done!", attr::info);
    return cell_poll;
}

int import_cell(Editor& e) {
    return copy_or_import(e, true);
}
int copy_cell(Editor& e) {
    return copy_or_import(e, false);
}

int plot_cell(Editor& e) {
    if (e.form.plot_program.empty()) return cell_poll;
    // The program gets physical units: with 1000 basic units to the physical unit, a view centre
    // at 5000 is passed as 5. The last cell and view are used because no cell is active at the
    // cell level.
    double u = e.constants.units_per_physical;
    std::string line = plot_command_line(e.form.plot_program, e.last_cell_name, e.last_view_cx / u,
                                         e.last_view_cy / u, e.last_view_size / u);
    run_outside_program(e, line, false);
    return cell_redraw;
}

void list_form_and_keys(Editor& e) {
    std::vector<std::string> lines;
    const bool listed = read_form_listing(lines);
    open_listing(e);
    listing_title(e, "Form File Listing");
    // A form file that could not be read costs only its own lines; the warning takes their place
    // and the function keys are still listed.
    if (!listed) {
        say_at(e.dialog, e.dialog.text_left, e.dialog.text_row, 0, "Unable to Load File(s)!",
               attr::warning);
        listing_newline(e, 1);
    }
    for (const std::string& line : lines) {
        // Tested before each line rather than after it, so a text that just fills a page is not
        // followed by an empty one.
        if (listing_page_full(e)) {
            open_listing(e);
            listing_title(e, "Continued ...");
        }
        say_at(e.dialog, e.dialog.text_left, e.dialog.text_row, 0, " " + line, attr::prompt);
        listing_newline(e, 1);
    }
    listing_wait(e);
    list_function_keys(e);
}

void list_function_keys(Editor& e) {
    open_listing(e);
    listing_title(e, "Function Keys");
    // Both limits are needed: the count ends the list, and the number of slots keeps the index
    // inside fkey_texts.
    for (int k = 0; k < e.form.fkey_count && k < FormSettings::fkey_slots; ++k) {
        char number[16];
        // The number starts again with each group of ten, so slot 13 is shown as F4 under the
        // Shift heading.
        std::snprintf(number, sizeof number, " F%d= ", k % 10 + 1);
        say_at(e.dialog, e.dialog.text_left, e.dialog.text_row, 0, number + e.form.fkey_texts[k],
               attr::prompt);
        int n = k + 1;
        // A heading is written only when a key follows it. Plain and Shift keys share the first
        // page, Ctrl and Alt keys the second, hence the wait after the twentieth key.
        if (n == 10 && n < e.form.fkey_count) {
            listing_newline(e, 2);
            listing_title(e, "Shft-Function Keys");
        } else if (n == 20 && n < e.form.fkey_count) {
            listing_newline(e, 1);
            listing_wait(e);
            open_listing(e);
            listing_title(e, "Ctrl-Function Keys");
        } else if (n == 30 && n < e.form.fkey_count) {
            listing_newline(e, 2);
            listing_title(e, "Alt-Function Keys");
        } else {
            listing_newline(e, 1);
        }
    }
    listing_wait(e);
    close_listing(e);
}

int form_listing(Editor& e) {
    list_form_and_keys(e);
    return cell_redraw;
}

int physical_scale(Editor& e) {
    Dialog& d = e.dialog;
    for (;;) {
        clear_dialog_area(d);
        // Set before the question, and again on each round, because the case of a unit matters: mm
        // is not Mm.
        d.answer.keep_case = true;
        ask_next_line(d, "Physical Scale Name ?", e.constants.unit_name, attr::prompt, 5);
        if (d.answer.escaped) return cell_clear;
        // Copied because the next question puts its own answer into d.answer.
        std::string unit = d.answer.answer_text;
        ask_number(d, "Basic units/Physical unit ?", e.constants.units_per_physical, 15);
        ++d.text_row;
        d.column = d.text_left;
        if (d.answer.escaped) return cell_clear;
        double value = d.answer.answer_real;
        // Written as !(value > 0) so that NaN is refused along with zero and negative numbers. The
        // scale is used as a divisor, so both questions are repeated until it is usable; the
        // constants change only after this test, and Esc leaves them alone.
        if (!(value > 0) || !std::isfinite(value)) continue;
        e.constants.unit_name = unit;
        e.constants.units_per_physical = value;
        break;
    }
    char text[96];
    // The span of 16777216 basic units in the new unit: at 1000 to the unit the line shows
    // 16777.2.
    std::snprintf(text, sizeof text, "Max. Size will be %g %s",
                  16777216.0 / e.constants.units_per_physical, e.constants.unit_name.c_str());
    say(d, text, attr::info);
    // The new scale is already in use by now; if the write fails it still holds for this run.
    if (!write_constants_file(e)) return say_warning(e, "File Error!");
    return cell_poll;
}

int show_cell(Editor& e) {
    std::string name;
    if (!ask_name(e, "Cell Name ?", name)) return cell_clear;
    int cell = e.directory.find_cell(name);
    if (cell == 0) return say_warning(e, "Cell Not Present!");
    // The summary counts what is in the object store, so the cell is loaded there first, replacing
    // what the store held.
    e.store.start_cell();
    e.files.start_cell();
    if (e.files.load_geometry(cell) != 0) return say_warning(e, "Unable to Load File(s)!");
    if (e.directory.entry(cell)->rank() >= 2 && has_instances_file(e, cell) &&
        e.files.load_instances(cell, 0) != 0)
        return say_warning(e, "Unable to Load File(s)!");
    show_cell_summary(e, cell, e.store, "");
    listing_wait(e);
    close_listing(e);
    return cell_redraw;
}

void show_cell_summary(Editor& e, int cell, ObjectStore& store, const std::string& position) {
    // The pages come in a fixed order: totals and outline, one page or more for each lower rank,
    // then the counts by layer. The last layer page is left without a wait, which the caller must
    // supply, as show_cell does.
    const CellEntry entry = *e.directory.entry(cell);
    char text[160];
    if (entry.pool())
        std::snprintf(text, sizeof text, "%s #%d Attached", entry.name.c_str(), cell);
    else
        std::snprintf(text, sizeof text, "%s #%d Rank=%d", entry.name.c_str(), cell, entry.rank());
    open_listing(e);
    listing_title(e, text);
    std::snprintf(text, sizeof text, "Objects:  %d Cells  %d Boxes  %d Paths  %u Vtx",
                  store.instance_count[0], store.box_count, store.path_count,
                  static_cast<unsigned>(store.vertex_count));
    say_at(e.dialog, e.dialog.text_left, e.dialog.text_row, 0, text, attr::prompt);
    listing_newline(e, 2);
    double u = e.constants.units_per_physical;
    std::snprintf(text, sizeof text, "Outline:  L=%-10.8g B=%-10.8g R=%-10.8g T=%-10.8g",
                  entry.left / u, entry.bottom / u, entry.right / u, entry.top / u);
    say_at(e.dialog, e.dialog.text_left, e.dialog.text_row, 0, text, attr::prompt);
    if (!position.empty()) {
        listing_newline(e, 2);
        say_at(e.dialog, e.dialog.text_left, e.dialog.text_row, 0, position, attr::prompt);
    }
    listing_wait(e);

    // Instances placed directly, counted per placed cell.
    std::vector<int> placed(static_cast<std::size_t>(e.directory.cell_count()) + 1, 0);
    store.for_each_instance(0, [&](int, InstanceRef i) {
        int c = i.cell();
        // Indexed by cell number, which starts at 1, so element 0 stays unused. Numbers outside
        // the directory are skipped to keep the index in range.
        if (c >= 1 && c <= e.directory.cell_count()) ++placed[static_cast<std::size_t>(c)];
    });
    // A rank 3 cell gets a page for rank 2 and one for rank 1, even if nothing of that rank is
    // placed; a rank 1 cell gets none.
    for (int n = entry.rank() - 1; n >= 1; --n) {
        std::snprintf(text, sizeof text, "Rank %d Cells", n);
        // Kept apart because `text` is overwritten with each name, while the title is needed again
        // on every further page.
        const std::string title = text;
        open_listing(e);
        listing_title(e, title);
        int k = 0;
        for (int c = 1; c <= e.directory.cell_count(); ++c) {
            const CellEntry& child = *e.directory.entry(c);
            if (child.rank() != n || placed[static_cast<std::size_t>(c)] == 0) continue;
            // The row is broken before the sixth and eleventh name, not after the fifth and tenth,
            // so a full last row adds no empty one.
            if (k > 0 && k % entries_per_row == 0) {
                listing_newline(e, 1);
                next_listing_row(e, title);
            }
            std::snprintf(text, sizeof text, " %d %s", placed[static_cast<std::size_t>(c)],
                          child.name.c_str());
            say_at(e.dialog, e.dialog.text_left + show_spacing * (k % entries_per_row),
                   e.dialog.text_row, 0, text, attr::make(cell_colour(e, child), 8));
            ++k;
        }
        listing_wait(e);
    }

    std::array<int, 65> boxes{}, paths{}, texts{};
    store.for_each_box([&](int, BoxRef b) {
        int layer = layer_of(b.flags());
        // A layer number above 64 is counted in element 0, which keeps the index in range; the
        // rows start at layer 1, so that count is not displayed.
        ++boxes[static_cast<std::size_t>(layer > 64 ? 0 : layer)];
    });
    store.for_each_path([&](int, PathRef p) {
        int layer = layer_of(p.flags());
        if (layer > 64) layer = 0;
        // Texts are stored as paths with a flag, so here they are counted apart, whereas the path
        // total on the first page includes them.
        if (p.flags() & path_flags::text)
            ++texts[static_cast<std::size_t>(layer)];
        else
            ++paths[static_cast<std::size_t>(layer)];
    });
    const std::string title = "Objects on Layers";
    open_listing(e);
    listing_title(e, title);
    struct Block {
        const char* heading;
        const std::array<int, 65>* counts;
    };
    const Block blocks[] = {{"Boxes:", &boxes}, {"Paths:", &paths}, {" Text:", &texts}};
    auto column_header = [&] {
        for (int j = 1; j <= 10; ++j) {
            std::snprintf(text, sizeof text, "%d", j);
            // Uses the same step of 7 as layer_count_row; the two must change together or the
            // numbers no longer stand over their counts.
            say_at(e.dialog, e.dialog.text_left + 7 * j, e.dialog.text_row, 0, text,
                   attr::make(colour::yellow, 8));
        }
        listing_newline(e, 1);
    };
    auto block_heading = [&](const Block& b) {
        say_at(e.dialog, e.dialog.text_left, e.dialog.text_row, 0, b.heading,
               attr::make(colour::light_cyan, 8));
        listing_newline(e, 1);
    };
    // A page that is full goes on under the title, the column header and, inside a block, its
    // heading again, so that every count on every page can be read.
    auto next_row = [&](const Block* inside) {
        if (!listing_page_full(e)) return;
        open_listing(e);
        listing_title(e, title);
        column_header();
        if (inside) block_heading(*inside);
    };
    column_header();
    for (const Block& b : blocks) {
        // Called without a block because the heading follows right after; passing the block here
        // would print it twice on a fresh page.
        next_row(nullptr);
        block_heading(b);
        // Seven rows cover layers 1 to 64. The page is tested before each row, so a block may be
        // split at any row and goes on under its repeated heading.
        for (int tens = 0; tens <= 6; ++tens) {
            next_row(&b);
            layer_count_row(e, tens, *b.counts);
        }
    }
}

}  // namespace zota::editor
