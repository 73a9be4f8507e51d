/*
 * Indexes a help file in one pass and later rereads single topics from it by position. adopt takes
 * over the stream, checks the first line and stores names and offsets; read_topic then seeks to a
 * stored offset, so topics can be read in any order while the stream stays open. Each primary
 * keeps just the number where its secondaries start, and the range lookups derive the rest.
 * find_start uses the index alone.
 */
#include "help/help_file.h"

#include <cassert>

#include "platform/named_files.h"

namespace zota::help {

const PrimaryTopic& HelpIndex::primary(int p) const {
    assert(p >= 1 && p <= primary_count() && "primary topic number out of range");
    return primary_topics[static_cast<std::size_t>(p - 1)];
}

const SecondaryTopic& HelpIndex::secondary(int s) const {
    assert(s >= 1 && s <= secondary_count() && "secondary topic number out of range");
    return secondary_topics[static_cast<std::size_t>(s - 1)];
}

int HelpIndex::first_of(int p) const {
    return primary(p).first_secondary;
}

// A range ends just before the next primary's start. With 6 secondaries and starts 1, 4, 4 the
// ranges are 1..3, 4..3 (empty) and 4..6.
int HelpIndex::last_of(int p) const {
    return p < primary_count() ? primary(p + 1).first_secondary - 1 : secondary_count();
}

// Starts never decrease, so the last primary starting at or before s owns it; in a tie the earlier
// ones are empty. With starts 1, 4, 4, secondary 4 belongs to primary 3.
int HelpIndex::primary_of(int s) const {
    if (s < 1 || s > secondary_count()) return 0;
    int found = 0;
    for (int p = 1; p <= primary_count(); ++p)
        if (first_of(p) <= s) found = p;
    return found;
}

LineKind classify_line(const std::string& line) {
    if (line.size() < 2) return LineKind::text;
    if (line[0] != ' ') return LineKind::primary;
    if (line[1] != ' ') return LineKind::secondary;
    return LineKind::text;
}

bool read_help_line(std::FILE* file, std::string& line) {
    long position = 0;
    return read_help_line(file, line, position);
}

bool read_help_line(std::FILE* file, std::string& line, long& position) {
    line.clear();
    bool any = false;
    int c;
    while ((c = getc_unlocked(file)) != EOF) {  // one reader per stream: no locking needed
        any = true;
        ++position;
        if (c == '\n') break;
        // Keep one character beyond the limit so that a CR of a CR LF end can still be seen.
        if (static_cast<int>(line.size()) <= max_line_length) line += static_cast<char>(c);
    }
    // c still holds the last byte read, so a CR is dropped only before an LF. 79 characters plus
    // the CR fill 80 places, and removing the CR leaves all 79.
    if (!line.empty() && line.back() == '\r' && c == '\n') line.pop_back();
    if (static_cast<int>(line.size()) > max_line_length) line.resize(max_line_length);
    return any;
}

static char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Cutting both sides lets a longer typed name match a stored one, while the length test keeps a
// mere prefix from matching.
bool same_topic(const std::string& a, const std::string& b) {
    const std::size_t na = a.size() < max_topic_name ? a.size() : max_topic_name;
    const std::size_t nb = b.size() < max_topic_name ? b.size() : max_topic_name;
    if (na != nb) return false;
    for (std::size_t i = 0; i < na; ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

static std::string topic_name(const std::string& text) {
    return text.size() > max_topic_name ? text.substr(0, max_topic_name) : text;
}

HelpFile::~HelpFile() {
    close();
}

void HelpFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    index_ = HelpIndex{};
}

HelpOpen HelpFile::open(const std::string& path) {
    NamedOpen opened = NamedOpen::ok;
    std::FILE* file = sys::open_named_file(path, opened);
    if (!file) {
        // Closing here too means a failed open leaves no index of the previous file behind.
        close();
        return HelpOpen::not_found;
    }
    return adopt(file);
}

HelpOpen HelpFile::adopt(std::FILE* file) {
    close();
    file_ = file;
    std::string line;
    // Positions are counted while reading (the stream was opened at its start), which saves
    // asking the system for each line's position.
    long position = 0;
    // On a wrong format the stream stays held until close, and the empty index makes read_topic
    // refuse every number.
    if (!read_help_line(file_, line, position) || line.size() < 2 ||
        static_cast<unsigned char>(line[0]) != 0xF0 || static_cast<unsigned char>(line[1]) != 0xF0)
        return HelpOpen::wrong_format;
    for (;;) {
        // Kept before reading, because position then moves past the line and read_topic needs the
        // header's own start.
        const long line_start = position;
        if (!read_help_line(file_, line, position)) break;
        const LineKind kind = classify_line(line);
        if (kind == LineKind::primary) {
            if (index_.primary_count() == max_primary_topics) break;
            // The count plus 1 is the number the next secondary will get, which holds even if none
            // follows.
            index_.primary_topics.push_back(
                PrimaryTopic{topic_name(line), index_.secondary_count() + 1, position});
        } else if (kind == LineKind::secondary) {
            // A secondary topic above every primary belongs to none and is not indexed.
            if (index_.primary_count() == 0) continue;
            if (index_.secondary_count() == max_secondary_topics) break;
            index_.secondary_topics.push_back(
                SecondaryTopic{topic_name(line.substr(1)), line_start});
        }
    }
    return HelpOpen::ok;
}

static std::string padded(const std::string& line) {
    std::string text = line;
    if (text.size() < page_width) text.append(page_width - text.size(), ' ');
    return text;
}

bool HelpFile::read_topic(int s, TopicPage& page) {
    page = TopicPage{};
    if (!file_ || s < 1 || s > index_.secondary_count()) return false;
    // Each secondary keeps its own position, so two topics of one name under one primary, or
    // names cut to 40 characters, still open the topic that was chosen.
    if (std::fseek(file_, index_.secondary(s).header_position, SEEK_SET) != 0) return false;
    std::string line;
    if (!read_help_line(file_, line) || classify_line(line) != LineKind::secondary) return false;
    page.header = line;
    bool first = true;
    while (read_help_line(file_, line)) {
        // Stricter than classify_line: a lone character is text there, but here it ends the topic
        // unless it directly follows the header.
        const bool text = line.empty() || (line.size() >= 2 && line[0] == ' ' && line[1] == ' ');
        // The line right after the header is text whatever it holds, unless it starts the next
        // topic: an empty topic shows an empty page, not its neighbour's name.
        if (!(text || (first && classify_line(line) == LineKind::text))) break;
        first = false;
        // Tested only when another text line turns up, so a topic of exactly 178 lines is not
        // marked cut.
        if (static_cast<int>(page.lines.size()) == max_page_lines) {
            page.cut = true;
            break;
        }
        page.lines.push_back(padded(line));
    }
    return true;
}

StartPoint find_start(const HelpIndex& index, const std::vector<std::string>& topics) {
    StartPoint start;
    if (topics.empty()) return start;
    for (int p = 1; p <= index.primary_count(); ++p) {
        if (!same_topic(topics[0], index.primary(p).name)) continue;
        start.primary = p;
        start.screen = StartScreen::topic_menu;
        // A second topic that is not found still leaves this primary's menu as the start.
        if (topics.size() > 1) {
            for (int s = index.first_of(p); s <= index.last_of(p); ++s)
                if (same_topic(topics[1], index.secondary(s).name))
                    return StartPoint{StartScreen::topic, p, s};
        } else if (index.topics_under(p) == 1) {
            return StartPoint{StartScreen::topic, p, index.first_of(p)};
        }
        return start;
    }
    // Reached only when no primary has the name. A second topic plays no part here, and the
    // lowest-numbered match wins.
    for (int p = 1; p <= index.primary_count(); ++p)
        for (int s = index.first_of(p); s <= index.last_of(p); ++s)
            if (same_topic(topics[0], index.secondary(s).name))
                return StartPoint{StartScreen::topic, p, s};
    return start;
}

}  // namespace zota::help
