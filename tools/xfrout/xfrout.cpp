/*
 * Turns command-line words into one or more GDSII or CIF files made from the drawing in DRAWING.
 * The main function settles where the output goes, changes into the drawing folder, loads the
 * drawing and its placements, chooses the root cells, and then runs one write per output file.
 * Each write streams cells through a format writer into an atomic file that is committed only when
 * both the export and the writer's finish succeeded. The destination has to be resolved before the
 * change of folder, because a relative DEST counts from where the program was started. Notes
 * gather across all writes and are printed once at the end.
 */
#include "tools/xfrout/xfrout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "db/atomic_file.h"
#include "platform/named_files.h"
#include "platform/program_start.h"
#include "platform/system.h"
#include "tools/xfr/cif_writer.h"
#include "tools/xfr/export.h"
#include "tools/xfr/gds_writer.h"

namespace zota::xfr {

namespace {

// Goes to standard error with status 2 when fewer than two words are given; the longer text below
// is handed to start_program instead. A change of the arguments has to be made in both.
constexpr const char* usage =
    "usage: xfrout DRAWING DEST [NAMES...]\n"
    "       xfrout --help\n";

constexpr const char* help =
    "usage: xfrout DRAWING DEST [NAMES...]\n"
    "Writes cells of a drawing folder, with every cell they place, to another tool's format.\n"
    "\n"
    "Arguments:\n"
    "  DRAWING   the drawing folder (the editor gives \".\", the current folder)\n"
    "  DEST      FILE.gds: one GDSII file; FILE.cif: one CIF file; a folder (existing, or a\n"
    "            name ending in \"/\"): one NAME.gds per named cell\n"
    "  NAMES     the cells to write; none: every cell that no other cell places\n"
    "  -h, --help  show this text\n"
    "\n"
    "GDSII: layer n is layer n, datatype 0; one database unit is one basic unit and the user\n"
    "unit is the physical unit of CONSTS5.DBD.\n"
    "\n"
    "Environment:\n"
    "  ZOTA_FIXED_TIME   date the library and structures 2000-01-01 00:00:00\n"
    "\n"
    "Exit status:\n"
    "  0  written\n"
    "  1  not written: a drawing file is missing or damaged, a cell is unknown, or DEST\n"
    "     cannot be written (what was there stays)\n"
    "  2  bad command line\n";

// The folder value only steers xfrout_main, which passes gds for each file it writes there.
// write_file treats everything but cif as GDSII.
enum class Format { gds, cif, folder };

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be examined
// counts as no folder.
bool is_folder(const std::string& path) {
    struct stat s;
    return ::stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// Must run before the chdir in xfrout_main: "out.gds" given in /home/work becomes
// "/home/work/out.gds" and keeps that meaning afterwards. If the current folder cannot be found,
// the path comes back as it was given.
std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    const std::string here = sys::current_directory();
    return here.empty() ? path : here + "/" + path;
}

// The file name without its folder and extension.
std::string stem(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot must not be the first character, so a hidden name keeps its text: "/a/INV.gds" gives
    // "INV", while "/a/.gds" gives ".gds". An empty base falls back to a fixed name, so the GDSII
    // library is never nameless.
    const std::size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    return base.empty() ? std::string("ZOTA5") : base;
}

std::string describe(const ExportCounts& c) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "%ld cells, %ld boxes, %ld wires, %ld polygons, %ld open paths, %ld texts, "
                  "%ld instances",
                  c.cells, c.boxes, c.wires, c.polygons, c.open_paths, c.texts, c.instances);
    return text;
}

// Returns the failure status so that callers can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "xfrout: %s\n", message.c_str());
    return xfrout_failed;
}

// Writes `roots` and the cells below them to `path`.
int write_file(Drawing& drawing, ObjectStore& store, const std::string& path, Format format,
               const std::vector<int>& roots, Notes& notes) {
    // Nothing takes the place of an existing file until commit, so each early return below leaves
    // the old one in place.
    AtomicFile out;
    if (!out.open(path)) return fail(path + ": cannot be written");
    std::string message;
    ExportCounts counts;
    bool ok = false;
    if (format == Format::cif) {
        const CifScale scale = cif_scale_for(drawing.metres_per_basic);
        if (!scale.exact)
            notes.line(
                "a basic unit is no whole number of millionths of a centimicron: the "
                "nearest is written");
        CifWriter writer(out, scale, notes);
        // finish runs only after a successful export because of the short circuit. CIF's finish
        // also needs the roots, which the GDSII writer's does not.
        ok = export_cells(drawing, store, cells_below(drawing, roots, true), writer, notes, counts,
                          message) &&
             writer.finish(roots);
        // The export's own message comes first; the writer is asked only when the export left
        // none, as when finish is what failed.
        if (!ok && message.empty()) message = writer.message();
    } else {
        GdsLibraryHeader header;
        header.name = stem(path);
        // The drawing holds units per physical unit and GDSII wants the reverse: 100 units to the
        // physical unit are written as 0.01.
        header.user_per_db = 1.0 / drawing.units_per_physical;
        header.metres_per_db = drawing.metres_per_basic;
        const sys::DateTime when = sys::now();
        header.year = when.year;
        header.month = when.month;
        header.day = when.day;
        header.hour = when.hour;
        header.minute = when.minute;
        header.second = when.second;
        GdsWriter writer(out, header);
        ok = export_cells(drawing, store, cells_below(drawing, roots, false), writer, notes, counts,
                          message) &&
             writer.finish();
        if (!ok && message.empty()) message = writer.message();
    }
    // Checked apart from the commit, so that a failed export never reaches it and the message can
    // give the cause.
    if (!ok) return fail(path + ": " + message + "; nothing written");
    if (!out.commit()) return fail(path + ": cannot be written; nothing written");
    std::printf("xfrout: %s: %s\n", path.c_str(), describe(counts).c_str());
    return xfrout_done;
}

}  // namespace

int xfrout_main(int argc, char** argv) {
    // Runs before the words are counted, so it gets the help text even when the arguments would be
    // refused.
    platform::start_program(argc, argv, help);
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.size() < 2) {
        std::fputs(usage, stderr);
        return xfrout_usage;
    }
    const std::string dest_given = words[1];
    // The absolute form is used for all file work, while dest_given is kept so that messages show
    // what the user typed.
    std::string dest = absolute(dest_given);
    Format format = Format::folder;
    // The extension is tested before the folder, so a name ending in .gds or .cif is taken as a
    // file even if a folder has that name. Any other name must be an existing folder or end in
    // "/".
    if (sys::ends_with_ignoring_case(dest, ".gds"))
        format = Format::gds;
    else if (sys::ends_with_ignoring_case(dest, ".cif"))
        format = Format::cif;
    else if (!is_folder(dest) && (dest.empty() || dest.back() != '/'))
        return fail(dest_given + ": name a .gds or .cif file, or a folder");
    // mkdir makes one level only, so the parent of a new folder must already exist.
    if (format == Format::folder && !is_folder(dest) && ::mkdir(dest.c_str(), 0777) != 0)
        return fail(dest_given + ": the folder cannot be made");
    // The readers below are given no path, so the drawing has to be the current folder before they
    // run. DRAWING itself still counts from the starting folder.
    if (::chdir(words[0].c_str()) != 0) return fail(words[0] + ": no such drawing folder");

    Notes notes;
    Drawing drawing;
    ObjectStore store;
    std::string message;
    // Placements are read only after the drawing was read, since they are looked up through it;
    // either failure ends the run with its message.
    if (!read_drawing(drawing, notes, message) || !read_placements(drawing, store, message))
        return fail(message);
    const std::vector<std::string> names(words.begin() + 2, words.end());
    std::vector<int> roots;
    if (names.empty())
        roots = top_cells(drawing);
    else if (!find_cells(drawing, names, roots, message))
        return fail(message);
    // An empty drawing is a failure, not an empty output file.
    if (roots.empty()) return fail("the drawing has no cells");

    int status = xfrout_done;
    if (format == Format::folder) {
        // "out//" becomes "out" before the cell names are added; the size test keeps a lone "/"
        // from becoming empty.
        while (dest.size() > 1 && dest.back() == '/')
            dest.pop_back();
        // One cell that fails does not stop the rest: its status is remembered and the other files
        // are still written. Each file has a single root, so a cell placed by two named cells is
        // written into both files.
        for (int cell : roots) {
            const std::string path = dest + "/" + drawing.directory.entry(cell)->name + ".gds";
            if (write_file(drawing, store, path, Format::gds, {cell}, notes) != xfrout_done)
                status = xfrout_failed;
        }
    } else {
        status = write_file(drawing, store, dest, format, roots, notes);
    }
    notes.print(stdout, "xfrout: ");
    return status;
}

}  // namespace zota::xfr
