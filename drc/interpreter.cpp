/*
 * Runs a check's operator lines on one tile and works out beforehand whether tiles may run in
 * parallel. run_tile hands the lines one by one to run_operator, which refuses or ignores a line,
 * or reports its progress and works on the registers, map files and hierarchy of the TileContext.
 * Outcomes travel two ways: the return value steers the list, while the context's fatal and
 * aborted fields, reset for each tile, must be checked after every line. tiles_independent walks
 * the same lines without running them, sharing syntax_error with run_operator so that both agree
 * on where a list ends.
 */
#include "drc/interpreter.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "db/text_lines.h"
#include "drc/map_ops.h"

namespace zota::drc {

// After a failure the maps obtained so far stay owned, so a later call clears those and requests
// only the missing ones.
bool Registers::allocate() {
    for (std::unique_ptr<Map>* map : {&r, &s, &m, &x, &y}) {
        if (*map)
            clear_map(**map);
        else
            *map = allocate_map();
        if (!*map) return false;
    }
    return true;
}

namespace {

bool has_argument(const OperatorLine& line, std::size_t index) {
    return line.arguments.size() > index && !line.arguments[index].empty();
}

// A missing or empty argument counts as 0; a caller that must tell it from a written 0 asks
// has_argument first.
long argument_count(const OperatorLine& line, std::size_t index) {
    return has_argument(line, index) ? read_count(line.arguments[index]) : 0;
}

// Whether the line is refused before it runs; the rules of the language.
bool syntax_error(const OperatorLine& line, const OperatorEntry* entry) {
    // Tested before the entry, so a one-character keyword is refused even when no operator matches
    // it, while a longer unknown keyword is no error and its line is skipped.
    if (line.keyword.size() == 1) return true;
    if (!entry) return false;
    switch (entry->op) {
        case Operator::map:
            return !has_argument(line, 0) || argument_count(line, 0) > 64;
        case Operator::push:
            return !has_argument(line, 0);
        case Operator::dsp:
            return !has_argument(line, 0) || !has_argument(line, 1) || !has_argument(line, 2);
        case Operator::dspr:
            return !has_argument(line, 0) || !has_argument(line, 1);
        default:
            return false;
    }
}

// Needs a line that passed syntax_error, because PUSH takes its first argument unchecked. The
// entry's text serves as the format string, so its placeholder must fit what is passed: an int for
// MAP, a string for PUSH and OVRLAP. Text beyond 159 characters is cut off.
std::string progress_text(const OperatorEntry& entry, const OperatorLine& line) {
    char buffer[160];
    switch (entry.op) {
        case Operator::map:
            std::snprintf(buffer, sizeof buffer, entry.progress,
                          static_cast<int>(argument_count(line, 0)));
            return buffer;
        case Operator::push:
            std::snprintf(buffer, sizeof buffer, entry.progress, line.arguments[0].c_str());
            return buffer;
        case Operator::ovrlap: {
            std::string joined;
            for (const int layer : overlap_layers(line)) {
                if (!joined.empty()) joined += "+";
                joined += std::to_string(layer);
            }
            std::snprintf(buffer, sizeof buffer, entry.progress, joined.c_str());
            return buffer;
        }
        default:
            return entry.progress;
    }
}

// M is left out, so the layer just mapped survives the clearing at the end of MAP.
void clear_work_maps(Registers& regs) {
    clear_map(*regs.r);
    clear_map(*regs.s);
    clear_map(*regs.x);
    clear_map(*regs.y);
}

}  // namespace

std::vector<int> overlap_layers(const OperatorLine& line) {
    std::vector<int> layers;
    // The limit of eight counts layers kept, not arguments, since empty ones are skipped.
    // Arguments "3", "" and "70" give layers 3 and 64; a written 0 becomes 1, so layer 0 results
    // only when no argument is filled in.
    for (const std::string& argument : line.arguments) {
        if (layers.size() == 8) break;
        if (argument.empty()) continue;
        layers.push_back(static_cast<int>(std::clamp(read_count(argument), 1L, 64L)));
    }
    if (layers.empty()) layers.push_back(0);
    return layers;
}

// All five registers must be allocated before the call, as they are dereferenced without a test.
int run_operator(std::string_view text, TileContext& c) {
    const OperatorLine line = split_operator_line(text);
    const OperatorEntry* entry = find_operator(line.keyword);
    if (syntax_error(line, entry)) return -1;
    if (!entry) return 1;  // not an operator: the line is ignored
    if (entry->progress) c.host.operator_message(progress_text(*entry, line));
    Registers& regs = c.registers;
    Map& r = *regs.r;
    Map& s = *regs.s;
    Map& m = *regs.m;
    const AbortPoll poll = [&c] { return c.host.poll_abort(); };
    switch (entry->op) {
        case Operator::map: {
            const long layer = argument_count(line, 0);
            // Layer 0 draws nothing: the current R is stored as map file "0" and the registers
            // stay as they are.
            if (layer == 0) {
                c.files.write("0", r);
                return 1;
            }
            LayerSet layers;
            layers.add(static_cast<int>(layer));
            c.fatal = c.hierarchy.map_layers(c.cell, layers, c.window, c.q.wmlt, m, nullptr, poll);
            if (c.fatal != FatalError::none) return 1;
            // map_layers returns none on an abort too, so the poll is repeated here; otherwise a
            // partly drawn M would be stored as the layer's file.
            if (c.host.poll_abort()) {
                c.aborted = true;
                return 1;
            }
            clear_border(m);
            c.files.write(line.arguments[0], m);
            clear_work_maps(regs);
            return 1;
        }
        case Operator::testr:
            if (!any_set(r)) return 0;
            c.host.flag();
            return 1;
        case Operator::push:
            // R must be saved to S first, because the read then overwrites R.
            copy_map(s, r);
            c.files.read(line.arguments[0], r);
            return 1;
        case Operator::expr:
            if (!expand(r, m, *regs.x, c.q.xpcnt, argument_count(line, 0), poll)) c.aborted = true;
            return 1;
        case Operator::exprs:
            if (!expand_with(r, s, m, *regs.x, *regs.y, c.q.xpcnt, argument_count(line, 0), poll))
                c.aborted = true;
            return 1;
        case Operator::notr:
            invert(r);
            break;
        case Operator::andrs:
            and_into(r, s);
            break;
        case Operator::orrs:
            or_into(r, s);
            break;
        case Operator::xorrs:
            xor_into(r, s);
            break;
        case Operator::clrr:
            clear_map(r);
            return 1;
        case Operator::setr:
            set_all(r);
            break;
        case Operator::dsp:
            c.files.read(line.arguments[0], m);
            // The colour keeps only its low 8 bits: 257 is shown as 1.
            c.host.show_map(m, static_cast<int>(argument_count(line, 1) & 0xFF),
                            static_cast<int>(argument_count(line, 2)));
            return 1;
        case Operator::dspr:
            c.host.show_map(r, static_cast<int>(argument_count(line, 0) & 0xFF),
                            static_cast<int>(argument_count(line, 1)));
            return 1;
        case Operator::dblr:
            double_map(r);
            return 1;
        case Operator::pause:
            if (!c.host.pause()) c.aborted = true;
            return 1;
        case Operator::hcpy:
            c.host.hardcopy();
            return 1;
        case Operator::ovrlap: {
            LayerSet layers;
            for (const int layer : overlap_layers(line))
                layers.add(layer);
            // map_layers clears M but not the overlap map, so pixels left in R would pass for
            // overlaps.
            clear_work_maps(regs);
            c.fatal = c.hierarchy.map_layers(c.cell, layers, c.window, c.q.wmlt, m, &r, poll);
            if (c.fatal != FatalError::none) return 1;
            if (c.host.poll_abort()) {
                c.aborted = true;
                return 1;
            }
            clear_border(m);
            double_map(r);
            clear_border(r);
            // File "0" receives the union of the drawn layers from M, while the overlaps stay in
            // R.
            c.files.write("0", m);
            return 1;
        }
        case Operator::none:
            return 1;
    }
    // Reached only by the cases that break, which combine, invert or fill whole maps; NOTR and
    // SETR in particular can turn border pixels on.
    clear_border(r);
    return 1;
}

TileEnd run_tile(const std::vector<std::string>& operators, TileContext& c) {
    c.aborted = false;
    c.fatal = FatalError::none;
    for (const std::string& line : operators) {
        if (c.host.poll_abort()) return TileEnd::aborted;
        const int result = run_operator(line, c);
        // These fields come before the result, since run_operator returns 1 even when it stopped
        // on a fatal error or an abort.
        if (c.fatal != FatalError::none) return TileEnd::fatal;
        if (c.aborted) return TileEnd::aborted;
        if (result == -1) {
            c.host.syntax_error(line);
            break;
        }
        if (result == 0) break;
    }
    // Catches an abort raised during the last operator. A list ended by TESTR or a syntax error
    // otherwise counts as done.
    return c.host.poll_abort() ? TileEnd::aborted : TileEnd::done;
}

bool tiles_independent(const std::vector<std::string>& operators, bool screen) {
    // What earlier lines of the same list have provided so far: registers as flag bits, map files
    // by upper-case name. PUSH of "3" with no earlier MAP of "3" makes the tiles dependent, as the
    // file could come from another tile.
    std::uint16_t defined = 0;
    std::set<std::string> files;
    for (const std::string& text : operators) {
        const OperatorLine line = split_operator_line(text);
        const OperatorEntry* entry = find_operator(line.keyword);
        // A refused line ends every tile's list: what follows it never runs.
        if (syntax_error(line, entry)) return true;
        if (!entry) continue;
        std::uint16_t flags = entry->flags;
        std::string written;
        if (entry->op == Operator::map) {
            const bool layer_zero = argument_count(line, 0) == 0;
            // Replaces the table's flags, because this form of MAP reads R and sets no register.
            if (layer_zero) flags = reads_r | writes_file;
            written = layer_zero ? std::string(1, '0') : ascii_upper(line.arguments[0]);
        }
        if (entry->op == Operator::ovrlap) written.assign(1, '0');
        if (screen && (flags & shows)) return false;
        if ((flags & reads_r) && !(defined & sets_r)) return false;
        if ((flags & reads_s) && !(defined & sets_s)) return false;
        if ((flags & reads_file) && !files.count(ascii_upper(line.arguments[0]))) return false;
        // Recorded only after the read tests, so an operator that both reads and sets R cannot
        // vouch for its own input.
        defined |= flags & sets_all;
        if (flags & writes_file) files.insert(written);
    }
    return true;
}

}  // namespace zota::drc
