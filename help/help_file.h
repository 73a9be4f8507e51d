#pragma once
// Help text files (.HLP): plain text in code page 437 with CR LF line ends, read line by line.
// The first line begins with the two bytes 0xF0 0xF0. After it:
//   - a line of two or more characters that does not begin with a blank is a primary topic;
//   - a line of two or more characters with exactly one leading blank is a secondary topic of
//     the primary above it (its name is the line without the blank);
//   - every other line (two or more leading blanks, empty, or shorter than two characters) is
//     text of the secondary topic above it.
// The index keeps at most 15 primaries and 179 secondaries: reading stops at the 16th primary
// or the 180th secondary, and what follows is not shown. Topics are numbered from 1.
#include <cstdio>
#include <string>
#include <vector>

namespace zota::help {

constexpr int max_primary_topics = 15;
constexpr int max_secondary_topics = 179;
constexpr int max_topic_name = 40;   // characters kept of a topic's name and compared
constexpr int max_line_length = 79;  // characters kept of a line; the rest of it is dropped
constexpr int page_width = 78;       // text lines are padded to this many characters
constexpr int max_page_lines = 178;  // text lines kept of one topic

struct PrimaryTopic {
    std::string name;         // at most 40 characters
    int first_secondary = 0;  // number of its first secondary topic (the next number if none)
    long text_position = 0;   // file position just after its line
};

struct SecondaryTopic {
    std::string name;          // at most 40 characters, without the leading blank
    long header_position = 0;  // file position of its own line
};

struct HelpIndex {
    std::vector<PrimaryTopic> primary_topics;
    std::vector<SecondaryTopic> secondary_topics;

    int primary_count() const { return static_cast<int>(primary_topics.size()); }
    int secondary_count() const { return static_cast<int>(secondary_topics.size()); }
    // 1-based access; the number must be in range.
    const PrimaryTopic& primary(int p) const;
    const SecondaryTopic& secondary(int s) const;
    // The secondaries of primary p are first_of(p)..last_of(p); none when last < first.
    int first_of(int p) const;
    int last_of(int p) const;
    int topics_under(int p) const { return last_of(p) - first_of(p) + 1; }
    // The primary a secondary belongs to; 0 when s is out of range.
    int primary_of(int s) const;
};

enum class LineKind { primary, secondary, text };
LineKind classify_line(const std::string& line);

// Reads one line without its line end (LF, or CR LF), keeping at most 79 characters and
// dropping the rest of a longer line, so that a long line never turns into extra lines. False
// at the end of the file when nothing was left to read.
bool read_help_line(std::FILE* file, std::string& line);
// The same, adding the bytes read (line end included) to `position`.
bool read_help_line(std::FILE* file, std::string& line, long& position);

// Topic names compare ignoring case, over at most 40 characters, as whole names.
bool same_topic(const std::string& a, const std::string& b);

// One secondary topic as shown: its header line as it stands in the file (with the leading
// blank) and its text lines, each padded with blanks to 78 characters.
struct TopicPage {
    std::string header;
    std::vector<std::string> lines;
    bool cut = false;  // the topic had more than 178 text lines; the rest is not shown
};

enum class HelpOpen { ok, not_found, wrong_format };

class HelpFile {
  public:
    HelpFile() = default;
    ~HelpFile();
    HelpFile(const HelpFile&) = delete;
    HelpFile& operator=(const HelpFile&) = delete;

    // Opens a help file and builds its index. not_found when it cannot be opened,
    // wrong_format when its first line does not begin with 0xF0 0xF0.
    [[nodiscard]] HelpOpen open(const std::string& path);
    // The same for a stream already open for reading at its start; the HelpFile closes it.
    [[nodiscard]] HelpOpen adopt(std::FILE* file);
    void close();

    const HelpIndex& index() const { return index_; }

    // Reads secondary topic s: its header, then the line after it (unless that line starts a
    // topic itself), then every further line that is empty or begins with two blanks, up to
    // the first other line. False when s is out of range or the file cannot be read there.
    [[nodiscard]] bool read_topic(int s, TopicPage& page);

  private:
    std::FILE* file_ = nullptr;
    HelpIndex index_;
};

// The first screen the topic arguments ask for.
enum class StartScreen { category_menu, topic_menu, topic };
struct StartPoint {
    StartScreen screen = StartScreen::category_menu;
    int primary = 0;
    int secondary = 0;
};
// topic1 is looked for first as a primary (then topic2, when given, among its secondaries;
// a primary with one secondary opens that topic at once), then among the secondaries of each
// primary in turn. Nothing found: the category menu.
StartPoint find_start(const HelpIndex& index, const std::vector<std::string>& topics);

}  // namespace zota::help
