/*
 * Collects the flagged tiles of a run by check and writes them as the XML of a report database.
 * During the run begin_check opens a group and add_flag fills the latest one, so the order of
 * these calls decides where a flag lands. Afterwards format_report_database builds the whole text
 * in memory, with categories first and the items that name them after, and write_report_database
 * puts it on disk. take_lyrdb_option picks the file name out of the command words.
 */
#include "drc/report_database.h"

#include <cstdio>

#include "db/atomic_file.h"
#include "db/physical_units.h"
#include "platform/cp437.h"

namespace zota::drc {

namespace {

// Code page 437 text as UTF-8 XML character data.
std::string xml_text(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Control characters, tabs and line ends included, become blanks one for one;
                // bytes from 0x80 up may grow to several UTF-8 bytes.
                if (c < 0x20 || c == 0x7f)
                    out += ' ';
                else if (c < 0x80)
                    out += static_cast<char>(c);
                else
                    platform::append_utf8(out, platform::cp437_to_unicode(c));
        }
    }
    return out;
}

// A category's name as an item names it: quoted, with \ and ' escaped.
std::string category_path(const std::string& name) {
    std::string out = "'";
    for (char c : name) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out + "'";
}

}  // namespace

void FlagReport::begin_check(int number, const std::string& title) {
    checks_.push_back({number, title, {}});
}

void FlagReport::add_flag(const TileWindow& window) {
    // A flag that comes before any begin_check gets an untitled group numbered 0, because back()
    // on an empty vector is undefined.
    if (checks_.empty()) checks_.push_back({});
    checks_.back().flags.push_back(window);
}

std::string format_report_database(const FlagReport& report, const std::string& cell, double scale,
                                   const std::string& unit_name) {
    const double metres = metres_per_unit(unit_name);
    // Micrometres per basic unit: with unit mm and scale 1000 this is 1e-3 / 1e-6 / 1000 = 1, with
    // um and scale 100 it is 0.01, so a border at 250 is written as 2.5. The scale must not be
    // zero.
    const double micrometres = (metres > 0 ? metres : 1e-6) / 1e-6 / scale;
    const std::string cell_text = xml_text(cell);
    std::vector<std::string> names;
    for (const FlagReport::Check& check : report.checks()) {
        std::string name = check.title;
        // If checks 3 and 7 are both titled GAP, the second becomes "GAP (check 7)". Items refer
        // to a category by name, so equal names would mix their flags. names keeps the order of
        // report.checks(), and the loops below index both with k.
        for (const std::string& earlier : names)
            if (earlier == name) {
                name = check.title + " (check " + std::to_string(check.number) + ")";
                break;
            }
        names.push_back(name);
    }
    std::string out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<report-database>\n"
        " <description>ZOTA Layer Logic DRC flags of cell " +
        cell_text +
        "</description>\n"
        " <original-file/>\n"
        " <generator>zotadrc</generator>\n"
        " <top-cell>" +
        cell_text +
        "</top-cell>\n"
        " <tags>\n </tags>\n"
        " <categories>\n";
    for (std::size_t k = 0; k < names.size(); ++k)
        out += "  <category>\n   <name>" + xml_text(names[k]) + "</name>\n   <description>Check " +
               std::to_string(report.checks()[k].number) +
               "</description>\n   <categories>\n   </categories>\n  </category>\n";
    out += " </categories>\n <cells>\n  <cell>\n   <name>" + cell_text +
           "</name>\n   <variant/>\n   <references>\n   </references>\n  </cell>\n </cells>\n"
           " <items>\n";
    for (std::size_t k = 0; k < names.size(); ++k) {
        // The path is escaped first and turned into XML second: A'B becomes 'A\'B' and then
        // &apos;A\&apos;B&apos;. In the other order the backslash rule would no longer see the
        // quotes.
        const std::string category = xml_text(category_path(names[k]));
        for (const TileWindow& w : report.checks()[k].flags) {
            char box[200];
            std::snprintf(
                box, sizeof box, "box: (%.12g,%.12g;%.12g,%.12g)",
                static_cast<double>(w.wl) * micrometres, static_cast<double>(w.wb) * micrometres,
                static_cast<double>(w.wr) * micrometres, static_cast<double>(w.wt) * micrometres);
            out += "  <item>\n   <tags/>\n   <category>" + category + "</category>\n   <cell>" +
                   cell_text +
                   "</cell>\n   <visited>false</visited>\n   <multiplicity>1</multiplicity>\n"
                   "   <image/>\n   <values>\n    <value>" +
                   box + "</value>\n   </values>\n  </item>\n";
        }
    }
    out += " </items>\n</report-database>\n";
    return out;
}

bool write_report_database(const std::string& path, const FlagReport& report,
                           const std::string& cell, double scale, const std::string& unit_name) {
    return write_file_atomically(path, format_report_database(report, cell, scale, unit_name));
}

bool take_lyrdb_option(std::vector<std::string>& words, std::string& path, std::string& problem) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // rfind with position 0 tests only the start of the word. When the option is repeated, the
        // later file name replaces the earlier one.
        if (w == "--lyrdb" || w.rfind("--lyrdb=", 0) == 0) {
            const bool joined = w != "--lyrdb";
            if (!joined && i + 1 < words.size()) path = words[++i];
            // 8 is the length of "--lyrdb=". Nothing after the sign leaves path empty, which the
            // test below refuses.
            if (joined) path = w.substr(8);
            if (path.empty()) {
                problem = "--lyrdb needs a file name";
                return false;
            }
            continue;
        }
        rest.push_back(w);
    }
    // words is replaced only on success; after a failure the caller still has the full list.
    words = std::move(rest);
    return true;
}

}  // namespace zota::drc
