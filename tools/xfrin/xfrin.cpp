/*
 * Reads a layout file into a Library, plans its cells against the drawing, and only then hands the
 * plan to write_import. read_source finds the file and picks the reader; xfrin_main then enters
 * the drawing folder and gathers the directory, constants and, for replacing, placements that the
 * planner needs. The source is read before the change of folder, because a relative path counts
 * from the folder the program started in. Refusals go to stderr, remarks and the closing summary
 * to stdout.
 */
#include "tools/xfrin/xfrin.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/constants.h"
#include "db/form.h"
#include "db/physical_units.h"
#include "platform/named_files.h"
#include "platform/program_start.h"
#include "platform/stop_signals.h"
#include "tools/xfr/cif_reader.h"
#include "tools/xfr/export.h"
#include "tools/xfr/gds_reader.h"
#include "tools/xfr/import.h"
#include "tools/xfr/import_plan.h"

namespace zota::xfr {

namespace {

constexpr const char* usage =
    "usage: xfrin [--replace] [--no-split] SRC DRAWING [NAMES...]\n"
    "       xfrin --help\n";

constexpr const char* help =
    "usage: xfrin [--replace] [--no-split] SRC DRAWING [NAMES...]\n"
    "Reads a GDSII or CIF file into a drawing folder.\n"
    "\n"
    "Arguments:\n"
    "  SRC         the file: GDSII when it starts with a HEADER record, else CIF\n"
    "  DRAWING     the drawing folder (the editor gives \".\", the current folder)\n"
    "  NAMES       the cells of the file to read, each with every cell it places; none:\n"
    "              every cell of the file\n"
    "  --replace   replace cells of the drawing that have the name of a cell read (without\n"
    "              it such a name refuses the import)\n"
    "  --no-split  refuse a cell that holds more than a cell can, instead of splitting it\n"
    "  -h, --help  show this text\n"
    "\n"
    "Cells are renamed to valid cell names, ranked by depth, arrays expanded, transforms\n"
    "other than the eight orientations flattened, layers 1..64 with datatype 0 kept and the\n"
    "others mapped to free layers; every such change is reported. The drawing's files are\n"
    "written only once the whole file has been read and planned: a refused, failed or\n"
    "interrupted import leaves the drawing as it was.\n"
    "\n"
    "Environment: none of its own.\n"
    "\n"
    "Exit status:\n"
    "  0  imported\n"
    "  1  nothing imported: the file cannot be read or is damaged, the import is refused,\n"
    "     the drawing cannot be written, or the import was interrupted\n"
    "  2  bad command line\n";

// Files beyond this are refused before they are read: a drawing could not hold them.
constexpr long long source_limit = 2LL << 30;

// Returns the exit status as well as printing, so a caller can leave with `return fail(...)`.
int fail(const std::string& message) {
    std::fprintf(stderr, "xfrin: %s\n", message.c_str());
    return xfrin_failed;
}

bool exists(const std::string& path) {
    struct stat s;
    return ::stat(path.c_str(), &s) == 0;
}

// The drawing's constants, or (when it has none) new ones in the file's units.
bool drawing_constants(const Library& library, Constants& constants, bool& made, Notes& notes,
                       std::string& message) {
    // Negative refuses the import, 0 means the drawing has no constants yet, and a positive result
    // keeps those just read. `made` carries the middle case to the caller, which must then have
    // the new ones written.
    const int read = read_constants(constants);
    if (read < 0) {
        message = "CONSTS5.DBD is Incorrect!";
        return false;
    }
    made = read == 0;
    if (!made) return true;
    // A new drawing takes the file's units: its user unit as the physical unit when it has a
    // name here, else micrometres.
    const double user_metres = library.metres_per_db / library.user_per_db;
    // With the Library defaults, 1e-9 / 0.001 gives 1e-6 metres per user unit, a micrometre. A
    // null name leads to the fallback in both assignments below, which must agree on the unit.
    const char* name = unit_name_for_metres(user_metres);
    set_constant_defaults(constants);
    constants.unit_name = name ? name : "um";
    // One basic unit becomes one database unit of the file, so the coordinates need no scaling:
    // micrometres over a database unit of 1e-9 metres give about 1000 basic units per physical
    // unit.
    constants.units_per_physical = (name ? metres_per_unit(name) : 1e-6) / library.metres_per_db;
    for (int k = 0; k < Constants::grids; ++k) {
        constants.working_grids[static_cast<std::size_t>(k)] =
            static_cast<std::int32_t>((k + 1) * constants.units_per_physical);
        constants.dot_grids[static_cast<std::size_t>(k)] =
            constants.working_grids[static_cast<std::size_t>(k)];
    }
    char text[160];
    std::snprintf(text, sizeof text, "new CONSTS5.DBD: %g basic units per %s, as the file has",
                  constants.units_per_physical, constants.unit_name.c_str());
    notes.line(text);
    return true;
}

}  // namespace

bool read_source(const std::string& given, Library& library, std::string& message) {
    // The file as named, or the one file of its folder that equals the name ignoring case.
    const FoundName found = sys::find_named_file(given);
    // Only an ambiguous name stops here; a name that matches nothing is caught by the stat below.
    if (found.match == NameMatch::ambiguous) {
        message = found.problem;
        return false;
    }
    const std::string& path = found.path;
    struct stat s;
    if (::stat(path.c_str(), &s) != 0) {
        message = given + ": no such file";
        return false;
    }
    // Pipes and devices are turned away before fopen, since opening a pipe could wait for a
    // writer. Folders pass this test only to get a more helpful message next.
    if (!S_ISDIR(s.st_mode) && !S_ISREG(s.st_mode)) {
        message = given + ": not an ordinary file";
        return false;
    }
    if (S_ISDIR(s.st_mode)) {
        message = path + ": a folder; name a .gds or .cif file";
        return false;
    }
    if (S_ISREG(s.st_mode) && s.st_size > source_limit) {
        message = path + ": larger than 2 GiB, more than a drawing can hold";
        return false;
    }
    // The deleter closes the file on every return below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        message = path + ": cannot be read";
        return false;
    }
    // The first four bytes tell the format: a GDSII stream starts with its HEADER record.
    std::uint8_t head[4] = {0, 0, 0, 0};
    const std::size_t got = std::fread(head, 1, sizeof head, file.get());
    // Bytes 2 and 3 hold the record type and data type; the first two are the record's length and
    // are not tested. A file of fewer than four bytes goes to the CIF reader.
    const bool gds = got == 4 && head[2] == 0x00 && head[3] == 0x02;
    std::string why;
    bool ok = false;
    if (gds) {
        // The stream is read a piece at a time, the four bytes first.
        class Source : public GdsSource {
          public:
            Source(std::FILE* f, const std::uint8_t* head) : file_(f) {
                std::memcpy(head_, head, 4);
            }
            // Gives out the saved bytes before going on with the file, since fread has already
            // moved past them. A first call for 100 bytes gets 4 saved and up to 96 read; a call
            // for 2 gets two saved bytes and leaves two for the next, which is why `given_`
            // outlives the call.
            std::size_t read(std::uint8_t* into, std::size_t most) override {
                std::size_t n = 0;
                while (given_ < 4 && n < most)
                    into[n++] = head_[given_++];
                return n + std::fread(into + n, 1, most - n, file_);
            }
            // A short read means either the end of the file or an error; the stream's error flag
            // tells them apart.
            bool failed() const override { return std::ferror(file_) != 0; }

          private:
            std::FILE* file_;
            std::uint8_t head_[4];
            int given_ = 0;
        } source(file.get(), head);
        ok = read_gds(source, library, why);
    } else {
        // The text starts with the bytes already taken for the format test, from none to four of
        // them.
        std::string text(reinterpret_cast<const char*>(head), got);
        char buffer[1 << 16];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
            text.append(buffer, n);
            // The size is checked again because the file may grow after the stat; the text never
            // exceeds the limit by more than one buffer.
            if (static_cast<long long>(text.size()) > source_limit) {
                message = path + ": larger than 2 GiB, more than a drawing can hold";
                return false;
            }
        }
        // fread returns 0 on an error as well as at the end, so without this test a partly read
        // file would be parsed as if whole.
        if (std::ferror(file.get())) {
            message = path + ": cannot be read";
            return false;
        }
        ok = read_cif(text, library, why);
    }
    if (!ok) message = path + ": " + (gds ? "GDSII: " : "CIF: ") + why;
    return ok;
}

int xfrin_main(int argc, char** argv) {
    platform::start_program(argc, argv, help, {"--replace", "--no-split"});
    ImportOptions options;
    std::vector<std::string> words;
    // Options may stand anywhere among the words, so a cell with the name of an option cannot be
    // asked for.
    for (int i = 1; i < argc; ++i) {
        const std::string w = argv[i];
        if (w == "--replace")
            options.replace = true;
        else if (w == "--no-split")
            options.split = false;
        else
            words.push_back(w);
    }
    if (words.size() < 2) {
        std::fputs(usage, stderr);
        return xfrin_usage;
    }
    // Set up before the long read, so that a stop asked for during it is seen by the check after
    // the change of folder, and later by write_import.
    sys::catch_stop_signals();
    const std::string source = words[0];
    options.names.assign(words.begin() + 2, words.end());

    Library library;
    std::string message;
    if (!read_source(source, library, message)) return fail(message + "; nothing imported");
    // From here on, relative names such as that of the cell directory refer to the drawing folder.
    if (::chdir(words[1].c_str()) != 0) return fail(words[1] + ": no such drawing folder");
    if (sys::stop_requested()) return fail("stopped: the drawing is as it was");

    Notes notes;
    Drawing drawing;
    // Without a directory file the drawing keeps its newly constructed directory, so an import can
    // also start a drawing.
    if (exists(directory_file_name)) {
        if (!read_directory(drawing.directory) || drawing.directory.damaged)
            return fail("CELLS5.DBD cannot be read or is damaged; nothing imported");
    }
    Constants constants;
    bool new_constants = false;
    // New constants exist only in memory at this point; write_import gets them through
    // `new_constants`.
    if (!drawing_constants(library, constants, new_constants, notes, message))
        return fail(message + "; nothing imported");
    double metres = metres_per_unit(constants.unit_name);
    // A length of zero or less cannot serve as a scale. The fallback affects only this import's
    // conversion: the constants keep their unit name.
    if (metres <= 0) {
        notes.line("the physical unit '" + constants.unit_name +
                   "' is not a known length: taken as micrometres");
        metres = 1e-6;
    }
    ReducedForm form;
    if (read_form_reduced(form) && !form.pool_dir.empty())
        drawing.pool_prefix = folder_prefix(form.pool_dir);

    ObjectStore store;
    ImportTarget target;
    target.directory = &drawing.directory;
    // Micrometres with 1000 basic units each give 1e-6 / 1000 = 1e-9 metres per basic unit.
    target.metres_per_basic = metres / constants.units_per_physical;
    target.text_size = constants.text_size;
    // The planner needs the placements only to find the cells above a replaced one, so they are
    // not read when nothing can be replaced. The store filled here is also the one given to
    // write_import.
    if (options.replace && drawing.directory.cell_count() > 0) {
        if (!read_placements(drawing, store, message)) return fail(message + "; nothing imported");
        target.children = drawing.children;
    }
    ImportPlan plan;
    if (!plan_import(library, target, options, plan, notes, message)) {
        // The remarks are shown for a refused plan too, the reader's before the planner's.
        library.notes.print(stdout, "xfrin: ");
        notes.print(stdout, "xfrin: ");
        return fail(message + "; nothing imported");
    }
    ImportWrite write;
    write.directory = &drawing.directory;
    write.pool_prefix = drawing.pool_prefix;
    // Null when the drawing already had constants.
    write.new_constants = new_constants ? &constants : nullptr;
    write.stop_requested = &sys::stop_requested;
    // The message is printed as write_import words it, without the "nothing imported" that the
    // earlier failures add.
    if (!write_import(plan, write, store, message)) return fail(message);

    library.notes.print(stdout, "xfrin: ");
    notes.print(stdout, "xfrin: ");
    // Planned cells are either new or replacing, so 10 cells with 7 new leave 3 replaced. Pieces
    // of split cells are among the planned cells, so the total can exceed the number of cells
    // taken from the file.
    const int replaced = static_cast<int>(plan.cells.size()) - plan.new_cells;
    std::printf(
        "xfrin: %s: %zu cells (%d new, %d replaced), %ld boxes, %ld paths, %ld texts, "
        "%ld instances\n",
        source.c_str(), plan.cells.size(), plan.new_cells, replaced, plan.boxes, plan.paths,
        plan.texts, plan.instances);
    return xfrin_done;
}

}  // namespace zota::xfr
