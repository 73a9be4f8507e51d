/*
 * Takes a screen picture from a PNG file and writes it as PNG or PDF, prints it, or does both. The
 * main function parses the words, finds the picture, loads it both as raw bytes and as a cairo
 * surface, then does the file output and after it the print. PNG output reuses the raw bytes,
 * while PDF output and printing draw the surface onto a page through an atomic file. One status
 * runs through both steps, and a failed file output keeps the print from starting.
 */
#include "tools/zotahcpy/hardcopy_program.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/atomic_file.h"
#include "platform/hardcopy.h"
#include "platform/named_files.h"
#include "platform/program_start.h"
#include "platform/system.h"

namespace zota::hcpy {

namespace {

// Printed after the message about the word that was refused, together with status 2.
constexpr const char* usage =
    "usage: zotahcpy [-o FILE] [--png | --pdf] [--print] [--printer NAME] [--input PNG]\n"
    "       zotahcpy --help\n";

constexpr const char* help =
    "usage: zotahcpy [-o FILE] [--png | --pdf] [--print] [--printer NAME] [--input PNG]\n"
    "Writes the screen picture of a hardcopy as PNG or PDF, or prints it.\n"
    "\n"
    "  -o, --output FILE  write FILE: PNG or PDF by its extension; a \"#\" in the name\n"
    "                     becomes the lowest number that names no file yet\n"
    "  --png, --pdf       the format of FILE whatever its extension\n"
    "  --print            print through lp (the default without -o)\n"
    "  --printer NAME     the lp destination (lp -d NAME)\n"
    "  --input PNG        the picture; default: the file named by ZOTA_SCREEN_PNG\n"
    "  -h, --help         show this text\n"
    "A number such as .90 and the words S and X (the editor's own HCOPY= markers) are\n"
    "passed over.\n"
    "\n"
    "FORM.DBD examples:  HCOPY=ZOTAHCPY .90 -o hcopy#.pdf\n"
    "                    HCOPY=ZOTAHCPY .90 --print\n"
    "\n"
    "Environment:\n"
    "  ZOTA_SCREEN_PNG   the picture the editor or the checker hands over\n"
    "\n"
    "Exit status:\n"
    "  0  written or printed\n"
    "  1  no picture, a picture that cannot be read, a file that cannot be written, no lp,\n"
    "     or lp failed\n"
    "  2  bad command line\n";

// 96 pixels to the inch of 72 points.
constexpr double points_per_pixel = 0.75;

// unknown means that neither --png nor --pdf was given, so the extension of the output name
// decides. It is an error only when a file is to be written.
enum class Format { unknown, png, pdf };

// A stat that fails for whatever reason counts as a free name, and so does a link whose target is
// gone.
bool exists(const std::string& path) {
    struct stat s;
    return ::stat(path.c_str(), &s) == 0;
}

// The editor's fraction (".85", "0.9", "1.5") and its screen markers.
bool editor_word(const std::string& w) {
    if (w == "S" || w == "X") return true;
    if (w.empty()) return false;
    bool digit = false;
    for (char c : w) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = true;
        else if (c != '.')
            return false;
    }
    return digit && w.find('.') != std::string::npos;
}

// "#" becomes the first number from 1 up that names no file yet.
std::string numbered(const std::string& name) {
    // Only the first "#" is replaced: with hcopy1.pdf present, "hcopy#.pdf" gives "hcopy2.pdf",
    // and "a#b#" gives "a1b#". If the numbers up to 999999 are all taken, the name comes back with
    // its "#" in place.
    const std::size_t hash = name.find('#');
    if (hash == std::string::npos) return name;
    for (int k = 1; k < 1000000; ++k) {
        const std::string candidate =
            name.substr(0, hash) + std::to_string(k) + name.substr(hash + 1);
        if (!exists(candidate)) return candidate;
    }
    return name;
}

// Looks for the program as a shell would and gives its path, or an empty string when no folder of
// PATH has it. An unset or empty PATH is replaced by the two usual folders.
std::string find_program(const char* name) {
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The comparison includes the end so that a trailing ":" still yields its empty entry, which
    // stands for the current folder. After the last entry start becomes size + 1 and the loop
    // ends.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// Appends to bytes without clearing them, so the caller passes an empty string. After a false
// result part of the file may already be in it.
bool read_file(const std::string& path, std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    // fread gives 0 both at the end of the file and on an error; ferror tells them apart and must
    // be asked before the file is closed.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Cairo calls this with each piece of the PDF. The error status given back stays on the surface,
// where write_pdf finds it after finishing.
cairo_status_t write_to_file(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<AtomicFile*>(closure);
    return out->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// The picture as a PDF page of its own size at 96 pixels to the inch.
bool write_pdf(cairo_surface_t* picture, const std::string& path) {
    // Declared before the surface and used by its callback, so it has to live until the surface is
    // finished.
    AtomicFile out;
    if (!out.open(path)) return false;
    const int w = cairo_image_surface_get_width(picture);
    const int h = cairo_image_surface_get_height(picture);
    // The page size is in points: a picture of 1280 by 960 pixels makes a page of 960 by 720. The
    // scale set on the context below lets the picture then be placed in pixel units.
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(
        write_to_file, &out, w * points_per_pixel, h * points_per_pixel);
    cairo_t* cr = cairo_create(pdf);
    cairo_scale(cr, points_per_pixel, points_per_pixel);
    cairo_set_source_surface(cr, picture, 0, 0);
    // Screen pixels stay square blocks instead of being smoothed.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    // The drawing status has to be taken before the context is destroyed, as it is kept there.
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // Finishing sends the rest of the PDF through write_to_file, so it must come before the
    // commit, or the file would lack its end.
    cairo_surface_finish(pdf);
    const bool finished = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    // The commit is reached only when both drawing and output went well; otherwise a file already
    // at path stays.
    return drawn && finished && out.commit();
}

int fail(const std::string& message) {
    std::fprintf(stderr, "zotahcpy: %s\n", message.c_str());
    return hcpy_failed;
}

}  // namespace

// Repeated options are allowed and the last one holds. Errors in the words end the run at once
// with status 2, before a picture is looked for.
int zotahcpy_main(int argc, char** argv) {
    platform::start_program(argc, argv, help,
                            {"--output", "--input", "--print", "--printer", "--png", "--pdf"});
    std::string output, input, printer;
    Format format = Format::unknown;
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        const std::string w = argv[i];
        // Takes the next word as the option's value and moves the loop past it. The word is not
        // examined, so "-o --pdf" names a file "--pdf"; only a missing word fails.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (w == "-o" || w == "--output")
            ok = value(output);
        else if (w == "--input")
            ok = value(input);
        else if (w == "--printer") {
            ok = value(printer);
            // Naming a printer asks for a print, so with -o as well the picture is both written
            // and printed.
            print = true;
        } else if (w == "--print")
            print = true;
        else if (w == "--png")
            format = Format::png;
        else if (w == "--pdf")
            format = Format::pdf;
        else if (!editor_word(w))
            ok = false;
        if (!ok) {
            // An empty word is covered too: w[0] of an empty string is the null character, so it
            // is reported as unexpected.
            std::fprintf(stderr, "zotahcpy: %s: %s\n%s",
                         w[0] == '-' ? "unknown option or missing value" : "unexpected word",
                         w.c_str(), usage);
            return hcpy_usage;
        }
    }
    // The name from the environment is used exactly as handed over; only a typed one goes through
    // the search.
    if (input.empty()) {
        const char* handed = std::getenv(sys::screen_png_variable);
        if (!handed || !*handed)
            return fail("no picture: ZOTA_SCREEN_PNG is not set (give --input PNG)");
        input = handed;
    } else {
        // A typed name, found as every named file is (as given, else in another case).
        const FoundName found = sys::find_named_file(input);
        // Only an ambiguous name stops here. A name that was not found goes on and is reported by
        // read_file.
        if (found.match == NameMatch::ambiguous) return fail(found.problem);
        input = found.path;
    }
    // The bytes are kept beside the decoded picture so that PNG output is an exact copy. Decoding
    // happens for PNG output as well, which turns away input that is no PNG.
    std::string png;
    if (!read_file(input, png)) return fail(input + ": cannot be read");
    cairo_surface_t* picture = cairo_image_surface_create_from_png(input.c_str());
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        // Cairo gives back a surface object even on an error, so it is released here too.
        cairo_surface_destroy(picture);
        return fail(input + ": not a PNG picture");
    }
    int status = hcpy_done;
    if (!output.empty()) {
        const std::string path = numbered(output);
        Format f = format;
        // An option given by the user wins over the extension: "shot.png" with --pdf holds a PDF.
        if (f == Format::unknown)
            f = sys::ends_with_ignoring_case(path, ".pdf")   ? Format::pdf
                : sys::ends_with_ignoring_case(path, ".png") ? Format::png
                                                             : Format::unknown;
        bool ok = false;
        if (f == Format::unknown)
            status = fail(path + ": name a .png or .pdf file, or give --png or --pdf");
        else if (f == Format::png)
            ok = write_file_atomically(path, png);
        else
            ok = write_pdf(picture, path);
        // The unknown format was already reported above, so it is left out here to avoid a second
        // message for the same cause.
        if (f != Format::unknown && !ok) status = fail(path + ": cannot be written");
        if (ok) std::printf("zotahcpy: %s\n", path.c_str());
    }
    // Without -o the print is the only output, so it happens even if --print was not given.
    if (status == hcpy_done && (print || output.empty())) {
        const std::string lp = find_program("lp");
        if (lp.empty()) {
            status = fail(output.empty() ? "lp is not installed: name an output file with -o"
                                         : "lp is not installed: nothing printed");
        } else {
            // mkstemps fills in the six X's and must be told the length of the ending, 4 for
            // ".pdf". The array is writable because the name is changed in place.
            char name[] = "/tmp/zotahcpy.XXXXXX.pdf";
            const int fd = ::mkstemps(name, 4);
            if (fd < 0) {
                status = fail("no temporary file for the print");
            } else {
                ::close(fd);
                if (!write_pdf(picture, name)) {
                    status = fail("the print cannot be made");
                } else {
                    // lp is silenced with -s and the job gets its title with -t. Path, title,
                    // printer and file are quoted because all of it goes to run_command as one
                    // line, where a space would split them.
                    std::string line = sys::quote_argument(lp) + " -s -t " +
                                       sys::quote_argument("ZOTA hardcopy") + " -o fit-to-page";
                    if (!printer.empty()) line += " -d " + sys::quote_argument(printer);
                    line += " " + sys::quote_argument(name);
                    // The temporary file can go once lp has returned, as CUPS' lp has handed the
                    // data to the scheduler by then.
                    if (sys::run_command(line) != 0)
                        status = fail("lp could not print the picture");
                }
                ::unlink(name);
            }
        }
    }
    // All paths after a successful load come through here, so the surface is released once,
    // whatever the status.
    cairo_surface_destroy(picture);
    return status;
}

}  // namespace zota::hcpy
