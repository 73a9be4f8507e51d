// The cell-menu commands that rewrite cells and the directory (Kill, ReName, ReSize, ReRank,
// CelSort) and those that run outside programs (XFR-In, XFR-Out, DOS).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "db/cell_files.h"
#include "db/text_font.h"
#include "editor/shell/cell_menu.h"
#include "editor/shell/cell_menu_support.h"
#include "editor/shell/editor.h"
#include "editor/shell/outside.h"

namespace zota::editor {

namespace {

constexpr int max_rank_passes = 17;
constexpr int path_width = 40;

std::int32_t scaled(std::int32_t value, double multiplier) {
    return to_coordinate(static_cast<double>(value) * multiplier);
}

// The cells a "*" or a name stands for: every ordinary cell, or the one named. Empty when the
// name is not in the directory.
std::vector<int> cells_named(const Editor& e, const std::string& name) {
    std::vector<int> cells;
    if (name == "*") {
        for (int c = 1; c <= e.directory.cell_count(); ++c)
            if (!e.directory.entry(c)->pool()) cells.push_back(c);
    } else if (int c = e.directory.find_cell(name)) {
        cells.push_back(c);
    }
    return cells;
}

// Scales the geometry in the store: box corners, wire widths and point vertices by the
// multiplier; text sizes by the text-size rule.
void scale_geometry(ObjectStore& store, double m) {
    store.for_each_box([&](int, BoxRef b) {
        b.set_left(scaled(b.left(), m));
        b.set_bottom(scaled(b.bottom(), m));
        b.set_right(scaled(b.right(), m));
        b.set_top(scaled(b.top(), m));
    });
    store.for_each_path([&](int, PathRef p) {
        if (p.flags() & path_flags::text) {
            long size = to_coordinate(static_cast<double>(p.width()) * m);
            p.set_width(static_cast<std::int32_t>(round_text_size(size)));
        } else {
            p.set_width(scaled(p.width(), m));
        }
    });
    store.for_each_vertex_record([&](int, VertexRef v) {
        if (v.tag() & vertex_tag::text_data) return;
        v.set_x(scaled(v.x(), m));
        v.set_y(scaled(v.y(), m));
    });
}

// The highest rank among the cells a cell places; -1 when its instances exist but cannot be
// read (its rank is then left as it is).
int highest_placed_rank(Editor& e, int cell) {
    if (!has_instances_file(e, cell)) return 0;
    if (e.files.load_instances(cell, 0) != 0) return -1;
    int highest = 0;
    e.store.for_each_instance(0, [&](int, InstanceRef i) {
        if (const CellEntry* c = e.directory.entry(i.cell()))
            highest = std::max(highest, c->rank());
    });
    return highest;
}

void set_rank(CellEntry& c, int rank) {
    c.rank_word = static_cast<std::uint16_t>((c.rank_word & ~rank_bits::rank_mask) | rank);
}

int xfr(Editor& e, bool in) {
    Dialog& d = e.dialog;
    say(d, in ? "XFR -> Drawing" : "Drawing -> XFR", attr::info);
    d.answer.keep_case = true;
    ask_next_line(d, in ? "Source Path ?" : "Destination Path ?", e.form.floppy, attr::prompt,
                  path_width);
    if (d.answer.escaped) return cell_clear;
    std::string path = d.answer.answer_text;
    ask_next_line(d, "Cell Name(s) if Any ?", "", attr::prompt, path_width);
    if (d.answer.escaped) return cell_clear;
    std::string names = d.answer.answer_text;
    if (!ask_yes_no(d, "All Correct & Ready ? (y or n)")) return cell_clear;
    // The converter works on the files: what the directory holds in memory goes there first.
    if (!write_directory(e.directory)) return say_warning(e, "File Error!");
    std::string line = in ? xfr_in_command_line(path, names) : xfr_out_command_line(path, names);
    run_outside_program(e, line, false);
    if (in) {
        // A converter that leaves no directory file that reads whole must not cost the cells
        // known before: the directory stays as it was written above.
        CellDirectory before = e.directory;
        if (!read_directory(e.directory) || e.directory.damaged) e.directory = before;
    }
    return cell_redraw;
}

// The end of a command whose files change with the directory in `t` (`ok`: every step was
// staged): a transaction that failed leaves the directory in memory as it was `before`; one
// whose renames or removals failed in part took effect all the same, and says so first.
int finish_cell_change(Editor& e, FileTransaction& t, bool ok, const CellDirectory& before) {
    const FileTransaction::Result result =
        ok ? commit_with_directory(e, t) : FileTransaction::Result::failed;
    if (result == FileTransaction::Result::failed) {
        e.directory = before;
        return say_warning(e, "File Error!");
    }
    if (result == FileTransaction::Result::partly) say(e.dialog, "File Error!", attr::warning);
    say(e.dialog, "Done!", attr::info);
    return cell_poll;
}

}  // namespace

int kill_cell(Editor& e) {
    Dialog& d = e.dialog;
    std::string name;
    if (!ask_name(e, "Cell to be Killed ?", name)) return cell_clear;
    if (name.empty()) return say_warning(e, "Not a Name!");
    int killed = e.directory.find_cell(name);
    if (killed == 0) return say_warning(e, "Cell Not Present!");
    if (!ask_yes_no(d, "You Sure ? (y or n)")) return cell_clear;
    say(d, "Cleaning Cells ...", attr::progress);
    const CellEntry victim = *e.directory.entry(killed);
    const CellDirectory before = e.directory;
    e.store.start_cell();
    e.files.start_cell();
    // Every renumbered .CL5, the removal of the killed cell's files and the directory take
    // effect together: instances never point at the wrong cells, whenever the run ends.
    FileTransaction t;
    bool ok = true;
    for (int c = 1; ok && c <= e.directory.cell_count(); ++c) {
        if (c == killed || e.directory.entry(c)->rank() < 2 || !has_instances_file(e, c)) continue;
        if (e.files.load_instances(c, 0) != 0) continue;
        int kept = 0;
        for (int n = 1; ok && n <= e.store.instance_count[0]; ++n) {
            CellInstance i = e.store.instance_record(0, n);
            int placed = i.tag & instance_tag::cell_mask;
            if (placed == killed) continue;
            if (placed > killed)
                i.tag =
                    static_cast<std::uint16_t>((i.tag & ~instance_tag::cell_mask) | (placed - 1));
            ok = e.store.put_instance_record(i, 0, ++kept);
        }
        e.store.instance_count[0] = kept;
        ok = ok && e.files.save_instances(c, &t) == 0;
        CellEntry* entry = e.directory.entry(c);
        entry->instance_total = static_cast<std::int16_t>(kept);
        entry->set_flag(rank_bits::cl5_cached, false);
    }
    ok = ok && e.directory.remove_entry(killed);
    e.directory.forget_recent(victim.name);
    // An attached cell's files belong to the pool; killing it here only detaches it.
    if (ok && !victim.pool()) {
        ok = t.remove(geometry_file_name("", victim.name));
        if (victim.rank() >= 2) ok = ok && t.remove(instances_file_name("", victim.name));
    }
    return finish_cell_change(e, t, ok, before);
}

int rename_cell(Editor& e) {
    std::string old_name, new_name;
    if (!ask_name(e, "Old Cell Name ?", old_name)) return cell_clear;
    int cell = e.directory.find_cell(old_name);
    if (cell == 0) return say_warning(e, "Cell Not Present!");
    if (e.directory.entry(cell)->pool()) return say_warning(e, "Cell Unavailable!");
    if (!ask_name(e, "New Cell Name ?", new_name)) return cell_clear;
    if (!is_valid_cell_name(new_name, 0)) return say_warning(e, "Not a Name!");
    if (e.directory.find_cell(new_name) != 0) return say_warning(e, "Cell Present!");
    const CellDirectory before = e.directory;
    CellEntry* c = e.directory.entry(cell);
    // The files are renamed and the directory written together; a file that cannot be
    // renamed gives "File Error!" but the entry is renamed all the same.
    FileTransaction t;
    bool ok = t.rename(geometry_file_name("", c->name), geometry_file_name("", new_name));
    if (c->rank() >= 2 && has_instances_file(e, cell))
        ok = ok && t.rename(instances_file_name("", c->name), instances_file_name("", new_name));
    e.directory.forget_recent(c->name);
    c->name = new_name;
    c->set_flag(rank_bits::bp5_cached, false);
    c->set_flag(rank_bits::cl5_cached, false);
    return finish_cell_change(e, t, ok, before);
}

int resize_cells(Editor& e) {
    Dialog& d = e.dialog;
    std::string name;
    ask_next_line(d, "Cell to be Resized (*=All) ?", "", attr::prompt, cell_name_chars);
    if (d.answer.escaped) return cell_clear;
    name = d.answer.answer_name;
    if (name.empty()) return say_warning(e, "Not a Name!");
    ask_number(d, "Size Multiplier (0.1-10) ?", 1, 15);
    ++d.text_row;
    d.column = d.text_left;
    if (d.answer.escaped) return cell_clear;
    double m = std::clamp(d.answer.answer_real, 0.1, 10.0);
    if (!ask_yes_no(d, "You Sure ? (y or n)")) return cell_clear;
    std::vector<int> cells = cells_named(e, name);
    if (cells.empty()) return say_warning(e, "Cell Not Present!");
    // A pool cell's files are shared and read-only: they are not rewritten here.
    if (name != "*" && e.directory.entry(cells[0])->pool())
        return say_warning(e, "Cell Unavailable!");
    // Every scaled file is staged and all of them replace the old ones with the directory, or
    // none does: an interrupted "*" never leaves some cells scaled and others not, which a
    // second run would scale again.
    const CellDirectory before = e.directory;
    FileTransaction t;
    bool ok = true;
    for (std::size_t k = 0; ok && k < cells.size(); ++k) {
        const int cell = cells[k];
        e.store.start_cell();
        e.files.start_cell();
        if (e.files.load_geometry(cell) != 0) continue;
        CellEntry* c = e.directory.entry(cell);
        if (c->rank() >= 2 && has_instances_file(e, cell)) {
            if (e.files.load_instances(cell, 0) != 0) continue;
            e.store.for_each_instance(0, [&](int, InstanceRef i) {
                i.set_x(scaled(i.x(), m));
                i.set_y(scaled(i.y(), m));
            });
            ok = e.files.save_instances(cell, &t) == 0;
        }
        scale_geometry(e.store, m);
        ok = ok && e.files.save_geometry(cell, &t) == 0;
        c->left = scaled(c->left, m);
        c->bottom = scaled(c->bottom, m);
        c->right = scaled(c->right, m);
        c->top = scaled(c->top, m);
    }
    if (!ok || commit_with_directory(e, t) == FileTransaction::Result::failed) {
        t.discard();
        e.directory = before;
        return say_warning(e, "File Error!");
    }
    say(d, "Done!", attr::info);
    return cell_poll;
}

int rerank_cells(Editor& e) {
    Dialog& d = e.dialog;
    ask_next_line(d, "Cell to be Reranked (*=All) ?", "", attr::prompt, cell_name_chars);
    if (d.answer.escaped) return cell_clear;
    std::string name = d.answer.answer_name;
    if (name.empty()) return say_warning(e, "Not a Name!");
    int named = 0, new_rank = 0;
    if (name != "*") {
        named = e.directory.find_cell(name);
        if (named == 0) return say_warning(e, "Cell Not Present!");
        if (e.directory.entry(named)->pool()) return say_warning(e, "Cell Unavailable!");
        ask_next_line(d, "New Rank ?", "", attr::prompt, 2);
        if (d.answer.escaped) return cell_clear;
        new_rank = std::clamp(d.answer.answer_int, 1, max_rank);
    }
    if (!ask_yes_no(d, "You Sure ? (y or n)")) return cell_clear;
    say(d, "Adjusting Ranks ...", attr::progress);
    if (!write_directory(e.directory)) return say_warning(e, "File Error!");
    const CellDirectory safety_copy = e.directory;
    auto undo = [&] {
        if (!read_directory(e.directory) || e.directory.damaged) e.directory = safety_copy;
        return say_warning(e, "Rank Error!");
    };
    if (named) e.directory.entry(named)->rank_word = static_cast<std::uint16_t>(new_rank);
    e.store.start_cell();
    e.files.start_cell();
    bool changed = true;
    for (int pass = 1; changed; ++pass) {
        if (pass > max_rank_passes) return undo();
        changed = false;
        for (int c = 1; c <= e.directory.cell_count(); ++c) {
            int highest = highest_placed_rank(e, c);
            if (highest < 0) continue;
            if (highest > max_rank - 1) return undo();
            int needed = highest + 1;
            CellEntry* entry = e.directory.entry(c);
            int rank = entry->rank();
            int wanted = (c == named) ? std::max(rank, needed) : needed;
            if (wanted != rank) {
                set_rank(*entry, wanted);
                changed = true;
            }
        }
    }
    if (!write_directory(e.directory)) {
        // The ranks stay as the file holds them, or a later save would write them after all.
        e.directory = safety_copy;
        return say_warning(e, "File Error!");
    }
    say(d, "Done!", attr::info);
    return cell_poll;
}

int sort_cells(Editor& e) {
    Dialog& d = e.dialog;
    if (!ask_yes_no(d, "Cells to be Sorted ... You Sure ? (y or n)")) return cell_clear;
    say(d, "Sorting Cells ... DO NOT Interrupt", attr::progress);
    struct Numbered {
        CellEntry entry;
        int old_number;
    };
    std::vector<Numbered> cells;
    const CellDirectory before = e.directory;
    int count = e.directory.cell_count();
    for (int c = 1; c <= count; ++c)
        cells.push_back({*e.directory.entry(c), c});
    std::sort(cells.begin(), cells.end(), [](const Numbered& a, const Numbered& b) {
        if (a.entry.rank() != b.entry.rank()) return a.entry.rank() < b.entry.rank();
        return a.entry.name < b.entry.name;
    });
    std::vector<int> new_number(static_cast<std::size_t>(count) + 1, 0);
    for (int n = 1; n <= count; ++n) {
        *e.directory.entry(n) = cells[static_cast<std::size_t>(n - 1)].entry;
        new_number[static_cast<std::size_t>(cells[static_cast<std::size_t>(n - 1)].old_number)] = n;
    }
    e.store.start_cell();
    e.files.start_cell();
    // The renumbered instance files and the reordered directory take effect together: an
    // instance never names a cell by a number of the other order.
    FileTransaction t;
    bool ok = true;
    for (int c = 1; ok && c <= count; ++c) {
        if (!has_instances_file(e, c) || e.files.load_instances(c, 0) != 0) continue;
        e.store.for_each_instance(0, [&](int, InstanceRef i) {
            int old = i.cell();
            int renumbered = old <= count ? new_number[static_cast<std::size_t>(old)] : 0;
            if (renumbered == 0) return;
            i.set_tag((i.tag() & ~static_cast<std::int32_t>(instance_tag::cell_mask)) | renumbered);
        });
        ok = e.files.save_instances(c, &t) == 0;
        e.directory.entry(c)->set_flag(rank_bits::cl5_cached, false);
    }
    if (!ok || commit_with_directory(e, t) == FileTransaction::Result::failed) {
        t.discard();
        e.directory = before;
        return say_warning(e, "File Error!");
    }
    say(d, "Done!", attr::info);
    return cell_poll;
}

int xfr_in(Editor& e) {
    return xfr(e, true);
}
int xfr_out(Editor& e) {
    return xfr(e, false);
}

int dos_shell(Editor& e) {
    Dialog& d = e.dialog;
    d.answer.keep_case = true;
    ask_next_line(d, "DOS Command ?", "", attr::prompt, path_width);
    if (d.answer.escaped) return cell_clear;
    // The typed command is run as typed: running it is the job.
    run_outside_program(e, d.answer.answer_text, true);
    return cell_redraw;
}

}  // namespace zota::editor
