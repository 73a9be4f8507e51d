/*
 * Reports on the first selected object of the active cell, as one line or as a paged listing. Both
 * commands check that the active cell is in the store, let info_subject pick a kind and number,
 * and branch on the kind; none leads to a fresh memory survey. The subject carries no reference,
 * so info_line and show_lines look the object up again by its number in the same store. A listed
 * instance goes its own way: its cell is loaded into a separate store and shown from there.
 */
#include "editor/display/object_info.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "db/cell_files.h"
#include "db/store.h"
#include "editor/display/frame_screen.h"
#include "editor/shell/cell_menu.h"
#include "editor/shell/cell_menu_support.h"
#include "editor/shell/editor.h"
#include "editor/shell/environment.h"
#include "editor/shell/loops.h"
#include "platform/system.h"

namespace zota::editor {

namespace {

constexpr int listing_colour = colour::light_green;

// The attribute lets the compiler check each call's arguments against its pattern, as it does for
// printf.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    // Longer results are cut to 255 characters and the closing 0, since vsnprintf keeps to the
    // size given.
    char text[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

std::string instance_line(Editor& e, int number) {
    InstanceRef i = e.store.instance_ref(0, number);
    if (!i) return "";
    const CellEntry* c = e.directory.entry(i.cell());
    // A cell without a directory entry reads Rank=0 after an empty name; a pool cell reads
    // Attached whatever its rank.
    std::string rank = !c ? "Rank=0" : c->pool() ? "Attached" : format("Rank=%d", c->rank());
    std::string head = format("%s #%d %s", c ? c->name.c_str() : "", i.cell(), rank.c_str());
    // Stored coordinates are divided by the units in one physical unit: with 1000 of them, x =
    // 2500 prints as 2.5.
    double u = e.constants.units_per_physical;
    return format("%s X=%-10.8g Y=%-10.8g O=%-d", head.c_str(), i.x() / u, i.y() / u,
                  orientation_of(i.tag()));
}

// The eight characters of a vertex of text, those of x first, most significant byte first;
// a 0 ends them.
std::string vertex_characters(VertexRef v) {
    std::string text;
    for (std::int32_t word : {v.x(), v.y()}) {
        // With x = 0x41424300 the bytes give A, B and C, then the 0 returns from both loops, so y
        // is not looked at.
        for (int shift = 24; shift >= 0; shift -= 8) {
            char c = static_cast<char>((static_cast<std::uint32_t>(word) >> shift) & 0xff);
            if (c == '\0') return text;
            text.push_back(c);
        }
    }
    return text;
}

// Shows the summary pages of the instance's cell, read into a store of their own so that the
// active cell's objects, marks included, stay as they are.
void show_instance(Editor& e, int number) {
    InstanceRef i = e.store.instance_ref(0, number);
    const CellEntry* c = i ? e.directory.entry(i.cell()) : nullptr;
    // Cell 0 stands for a missing instance or directory entry. It keeps `loaded` false below,
    // which also guarantees that c is not null where its rank is read.
    const int cell = c ? i.cell() : 0;
    auto store = std::make_unique<ObjectStore>();
    CellFiles files(*store, e.directory);
    files.set_pool_folder(e.form.pool_dir);
    bool loaded = cell != 0 && files.load_geometry(cell) == 0;
    // Placed instances are read only from rank 2 up and when their file exists; otherwise the
    // geometry alone counts as a complete load. Both loaders report success as 0.
    if (loaded && c->rank() >= 2 && has_instances_file(e, cell))
        loaded = files.load_instances(cell, 0) == 0;
    if (!loaded) {
        say_on_dialog_line(e.dialog, "Unable to Load File(s)!", attr::warning);
        e.keep_dialog_line = true;
        return;
    }
    double u = e.constants.units_per_physical;
    // The position belongs to the instance in the active store; the separate store holds only what
    // the cell itself contains.
    std::string position = format("Position: X=%-10.8g Y=%-10.8g O=%-d", i.x() / u, i.y() / u,
                                  orientation_of(i.tag()));
    show_cell_summary(e, cell, *store, position);
    wait_end_of_listing(e);
    close_listing(e);
    close_frame_screen(e);
}

void show_memory(Editor& e) {
    // The survey has to come first, because info_line builds the memory line from the figures kept
    // in e.store.survey.
    e.store.survey_memory({sys::free_memory_k(), sys::free_disk_k()});
    InfoSubject none;
    say_on_dialog_line(e.dialog, info_line(e, none),
                       attr::make(info_colour(none), colour::dark_grey));
    e.keep_dialog_line = true;
}

}  // namespace

// Three walks in order of precedence. A callback returns true to go on and false to stop at its
// first match, and the next walk starts only while the kind is still none.
InfoSubject info_subject(Editor& e) {
    InfoSubject s;
    e.store.for_each_box([&](int n, BoxRef b) {
        if (!(b.flags() & box_flags::edges)) return true;
        s = {InfoSubject::Kind::box, n};
        return false;
    });
    if (s.kind != InfoSubject::Kind::none) return s;
    e.store.for_each_path([&](int n, PathRef p) {
        if (!(p.flags() & path_flags::selected)) return true;
        s = {InfoSubject::Kind::path, n};
        return false;
    });
    if (s.kind != InfoSubject::Kind::none) return s;
    e.store.for_each_instance(0, [&](int n, InstanceRef i) {
        if (!(i.tag() & instance_tag::selected)) return true;
        s = {InfoSubject::Kind::instance, n};
        return false;
    });
    return s;
}

std::string info_line(Editor& e, const InfoSubject& s) {
    switch (s.kind) {
        case InfoSubject::Kind::box: {
            BoxRef b = e.store.box_ref(s.number);
            // The low byte of the flags is the layer; the mask drops the edge bits and whatever
            // else lies above it. A number with no box behind it shows layer 0.
            return format("Box #%d  Layer=%d", s.number, b ? b.flags() & 0xff : 0);
        }
        case InfoSubject::Kind::path: {
            PathRef p = e.store.path_ref(s.number);
            double width = p ? p.width() / e.constants.units_per_physical : 0;
            return format("Path/Text #%d  Layer=%d  Width/Size=%g", s.number,
                          p ? p.flags() & 0xff : 0, width);
        }
        case InfoSubject::Kind::instance:
            return instance_line(e, s.number);
        default:
            return memory_line(e.store.survey, e.store.memory_mode, e.form.memory_mode_text);
    }
}

int info_colour(const InfoSubject& s) {
    switch (s.kind) {
        case InfoSubject::Kind::box:
        case InfoSubject::Kind::path:
            return colour::light_cyan;
        case InfoSubject::Kind::instance:
            return colour::light_green;
        default:
            return colour::yellow;
    }
}

std::vector<std::string> show_lines(Editor& e, const InfoSubject& s) {
    std::vector<std::string> lines;
    const double u = e.constants.units_per_physical;
    if (s.kind == InfoSubject::Kind::box) {
        BoxRef b = e.store.box_ref(s.number);
        if (!b) return lines;
        struct Edge {
            const char* name;
            std::uint16_t bit;
            std::int32_t value;
        };
        const Edge edges[] = {{"Left", box_flags::edge_left, b.left()},
                              {"Bottom", box_flags::edge_bottom, b.bottom()},
                              {"Right", box_flags::edge_right, b.right()},
                              {"Top", box_flags::edge_top, b.top()}};
        // All four edges are listed, selected or not; only the mark in front differs.
        for (const Edge& edge : edges)
            lines.push_back(format("%c %s=%-10.8g", (b.flags() & edge.bit) ? '*' : ' ', edge.name,
                                   edge.value / u));
    } else if (s.kind == InfoSubject::Kind::path) {
        int k = 0;
        for (VertexWalk walk(e.store, s.number); walk.next();) {
            VertexRef v = walk.vertex();
            char mark = (v.tag() & vertex_tag::picked) ? '*' : ' ';
            // Text vertices are counted too, so the number is the vertex's place in the whole
            // chain.
            ++k;
            // The tag tells the two kinds apart: above 0 the two words are coordinates, otherwise
            // they are packed characters, which must not be divided by the units.
            if (v.tag() > 0)
                lines.push_back(
                    format("%c %3d X=%-10.8g Y=%-10.8g", mark, k, v.x() / u, v.y() / u));
            else
                lines.push_back(format("%c %3d ", mark, k) + vertex_characters(v));
        }
    }
    return lines;
}

long free_memory_k(const MemorySurvey& survey, int memory_mode) {
    switch (memory_mode) {
        case memory_ems:
            return survey.ems_total_k - survey.ems_in_use_k;
        case memory_xms:
            return survey.xms_free_k;
        case memory_disk:
            return survey.disk_free_k;
        default:
            return survey.dos_free_k;
    }
}

std::string memory_line(const MemorySurvey& survey, int memory_mode, const std::string& mmode) {
    // The ordinary memory is printed as an int, so it is capped at 2147483647 before the cast,
    // which could otherwise change its value where long is wider.
    return format("%ldK %s (%dK DOS) Bytes Available", free_memory_k(survey, memory_mode),
                  mmode.c_str(), static_cast<int>(std::min(survey.dos_free_k, 2147483647L)));
}

int info_command(Editor& e) {
    if (!active_cell_in_store(e)) return 0;
    InfoSubject s = info_subject(e);
    if (s.kind == InfoSubject::Kind::none) {
        show_memory(e);
        return 0;
    }
    say_on_dialog_line(e.dialog, info_line(e, s), attr::make(info_colour(s), colour::dark_grey));
    e.keep_dialog_line = true;
    return 0;
}

int show_command(Editor& e) {
    if (!active_cell_in_store(e)) return 0;
    InfoSubject s = info_subject(e);
    if (s.kind == InfoSubject::Kind::none) {
        show_memory(e);
        return 0;
    }
    // Instances leave before the title is built: show_lines has nothing for them, and their pages
    // come from the placed cell.
    if (s.kind == InfoSubject::Kind::instance) {
        show_instance(e, s.number);
        return 0;
    }
    const std::string title = info_line(e, s);
    const CellScreen frame = cell_screen(e.geometry);
    // Rows R + 3 to R + 27 hold 25 lines, so a path of 60 vertices takes pages of 25, 25 and 10.
    const int first_row = frame.R + 3, last_row = frame.R + 27;
    open_frame_screen(e, title);
    int row = first_row;
    for (const std::string& line : show_lines(e, s)) {
        // Tested before a line is written, not after, so a listing of exactly 25 lines opens no
        // empty second page.
        if (row > last_row) {
            wait_end_of_listing(e);
            open_frame_screen(e, title);
            row = first_row;
        }
        say_at(e.dialog, frame.C + 4, row++, 0, line,
               attr::make(listing_colour, colour::dark_grey));
    }
    // The loop waits only when a page overflows, so the last page needs its own wait before the
    // frame closes.
    wait_end_of_listing(e);
    close_frame_screen(e);
    return 0;
}

}  // namespace zota::editor
