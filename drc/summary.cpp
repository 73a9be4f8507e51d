/*
 * Carries the text of a run's summary to one of three targets and builds the strings that go
 * there. Whichever open call succeeded last sets kind_, and write and close route by it. A failed
 * write is not reported at once but remembered in failed_, so the caller learns of it from close.
 * The text functions at the end know nothing of the target; their results are passed to write as
 * finished strings.
 */
#include "drc/summary.h"

#include <cstdio>

#include "db/named_file.h"

namespace zota::drc {

SummaryOutput::~SummaryOutput() {
    // A run closes its summary and reports the result; this only ends one left open.
    static_cast<void>(close());
}

bool SummaryOutput::open_file(const std::string& path) {
    static_cast<void>(close());  // a summary still open belongs to an earlier, ended run
    failed_ = false;
    NamedOpen opened = NamedOpen::ok;
    // Only a missing file may start an empty summary. If the old one exists but cannot be opened,
    // going on would replace it with a file lacking its content.
    std::FILE* old = open_named_file(path, opened);
    if (!old && opened != NamedOpen::missing) return false;
    if (!file_.open(path)) {
        if (old) std::fclose(old);
        return false;
    }
    if (old) {
        char buffer[1 << 16];
        std::size_t got = 0;
        bool ok = true;
        while ((got = std::fread(buffer, 1, sizeof buffer, old)) > 0)
            if (!file_.write(buffer, got)) ok = false;
        // fread returns 0 at the end of the file and on an error alike, so ferror has to tell a
        // whole copy from a cut one.
        if (std::ferror(old)) ok = false;
        std::fclose(old);
        if (!ok) {
            // The old summary could not be carried over whole: better no run than a summary
            // that lost what it held.
            file_.discard();
            return false;
        }
    }
    // Set only once the old content is across: after a failed open kind_ stays closed, and later
    // writes are dropped.
    kind_ = Kind::file;
    return true;
}

bool SummaryOutput::open_printer(int port) {
    static_cast<void>(close());  // a summary still open belongs to an earlier, ended run
    failed_ = false;
    if (!printer_.open(port)) return false;
    kind_ = Kind::printer;
    return true;
}

void SummaryOutput::open_null() {
    static_cast<void>(close());  // a summary still open belongs to an earlier, ended run
    failed_ = false;
    kind_ = Kind::null;
}

void SummaryOutput::write(const std::string& text) {
    switch (kind_) {
        case Kind::file:
            if (!file_.write(text)) failed_ = true;
            break;
        case Kind::printer:
            if (!printer_.write(text)) failed_ = true;
            break;
        default:
            break;
    }
}

bool SummaryOutput::close() {
    bool ok = !failed_;
    switch (kind_) {
        case Kind::file:
            if (!file_.commit()) ok = false;
            break;
        case Kind::printer:
            if (!printer_.close()) ok = false;
            break;
        default:
            break;
    }
    // Closed even after a failure, so a second close, such as the destructor's, does not touch the
    // target again.
    kind_ = Kind::closed;
    return ok;
}

std::string date_text(const sys::DateTime& when) {
    char buffer[32];
    // The remainders keep each number to two digits: the year 1995 is written as 95.
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%02d", when.month % 100, when.day % 100,
                  when.year % 100);
    return buffer;
}

std::string time_text(const sys::DateTime& when) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", when.hour % 100, when.minute % 100,
                  when.second % 100);
    return buffer;
}

std::string summary_header(const std::string& cell, int check_number, const std::string& title,
                           const sys::DateTime& when, const CheckQuantities& q,
                           const std::string& unit_name) {
    std::string text = "\r\n=== ZOTA Layer Logic DRC Flag Summary ===\r\n\r\n";
    text += "Cell: " + cell + "\r\n";
    text += "Check " + std::to_string(check_number) + ": " + title + "\r\n";
    text += "Date: " + date_text(when) + "\tTime: " + time_text(when) + "\r\n";
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "Resolution= %g%s  Distance= %g%s\r\n\r\n", q.res,
                  unit_name.c_str(), q.dst, unit_name.c_str());
    text += buffer;
    text += "Area(s) Flagged:\r\n";
    return text;
}

std::string flag_line(const TileWindow& w, double scale, const std::string& unit_name) {
    const char* unit = unit_name.c_str();
    char buffer[256];
    // %g keeps six significant digits: at scale 10 the coordinate -25 gives -2.5, but 1234567
    // gives 123457, not 123456.7.
    std::snprintf(buffer, sizeof buffer, "L=%g%s B=%g%s R=%g%s T=%g%s\r\n",
                  static_cast<double>(w.wl) / scale, unit, static_cast<double>(w.wb) / scale, unit,
                  static_cast<double>(w.wr) / scale, unit, static_cast<double>(w.wt) / scale, unit);
    return buffer;
}

std::string end_line(const char* how, long flags) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s  %ld Flags\r\n", how, flags);
    return buffer;
}

}  // namespace zota::drc
