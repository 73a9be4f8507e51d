#include "platform/script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/cp437.h"
#include "platform/keymap.h"
#include "platform/keys.h"

namespace zota::platform {

namespace {

struct KeyName {
    const char* name;
    int key;
};

// The first name of a key is the one name_of_key gives.
constexpr KeyName key_names[] = {
    {"Enter", keys::enter},
    {"Esc", keys::escape},
    {"Escape", keys::escape},
    {"Tab", keys::tab},
    {"Backspace", keys::backspace},
    {"Space", keys::space},
    {"Up", keys::extended(keys::up)},
    {"Down", keys::extended(keys::down)},
    {"Left", keys::extended(keys::left)},
    {"Right", keys::extended(keys::right)},
    {"Home", keys::extended(keys::home)},
    {"End", keys::extended(keys::end)},
    {"PgUp", keys::extended(keys::page_up)},
    {"PgDn", keys::extended(keys::page_down)},
    {"Ins", keys::extended(keys::insert)},
    {"Del", keys::extended(keys::del)},
    {"F1", keys::extended(59)},
    {"F2", keys::extended(60)},
    {"F3", keys::extended(61)},
    {"F4", keys::extended(62)},
    {"F5", keys::extended(63)},
    {"F6", keys::extended(64)},
    {"F7", keys::extended(65)},
    {"F8", keys::extended(66)},
    {"F9", keys::extended(67)},
    {"F10", keys::extended(68)},
    {"F11", keys::extended(keys::f11)},
    {"F12", keys::extended(keys::f12)},
};

struct Modifier {
    const char* prefix;
    unsigned bits;
};
constexpr Modifier modifiers[] = {
    {"Shift+", keys::shift_left},
    {"Ctrl+", keys::ctrl},
    {"Alt+", keys::alt},
};

// Scripts may hold long waits but nothing that overflows the clock.
constexpr long max_number = 1000000000L;
constexpr long max_clicks = 1000;
constexpr long max_script_bytes = 16L * 1024 * 1024;

bool same_text(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool starts_with_text(const std::string& a, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return a.size() >= n && same_text(a.substr(0, n), prefix);
}

// The code page 437 characters of UTF-8 text; false when one has no code.
bool to_cp437(const std::string& text, std::string& out) {
    out.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        const int c = unicode_to_cp437(next_utf8(text, at));
        if (c <= 0) return false;
        out += static_cast<char>(c);
    }
    return true;
}

bool parse_number(const std::string& word, long& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
    if (i == word.size()) return false;
    long v = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        v = v * 10 + (word[i] - '0');
        if (v > max_number) return false;
    }
    value = negative ? -v : v;
    return true;
}

std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

int button_from_name(const std::string& word) {
    if (same_text(word, "left")) return 0;
    if (same_text(word, "right")) return 1;
    return -1;
}

// One line's events; an empty message means success.
class LineParser {
  public:
    LineParser(std::vector<ScriptEvent>& events, int line) : events_(events), line_(line) {}

    std::string parse(const std::string& command, const std::string& rest) {
        const std::vector<std::string> words = split_words(rest);
        struct Command {
            const char* name;
            std::string (LineParser::*handler)(const std::string&, const std::vector<std::string>&);
        };
        static constexpr Command commands[] = {
            {"key", &LineParser::key},     {"type", &LineParser::type},
            {"line", &LineParser::line},   {"pointer", &LineParser::pointer},
            {"cell", &LineParser::cell},   {"world", &LineParser::world},
            {"click", &LineParser::click}, {"press", &LineParser::press},
            {"wait", &LineParser::wait},   {"shot", &LineParser::shot},
        };
        for (const Command& c : commands)
            if (same_text(command, c.name)) return (this->*c.handler)(rest, words);
        return "unknown command \"" + command + "\"";
    }

  private:
    ScriptEvent& add(ScriptOp op) {
        events_.emplace_back();
        events_.back().op = op;
        events_.back().line = line_;
        return events_.back();
    }

    void add_key(int key, unsigned shift) {
        ScriptEvent& e = add(ScriptOp::key);
        e.key = key;
        e.shift = shift;
    }

    std::string key(const std::string&, const std::vector<std::string>& words) {
        if (words.size() != 1) return "key needs one key name";
        std::string name = words[0];
        unsigned shift = 0;
        bool again = true;
        while (again) {
            again = false;
            for (const Modifier& m : modifiers) {
                // "Ctrl++" is Ctrl with the plus key: a prefix needs something after it.
                if (name.size() > std::strlen(m.prefix) && starts_with_text(name, m.prefix)) {
                    shift |= m.bits;
                    name.erase(0, std::strlen(m.prefix));
                    again = true;
                }
            }
        }
        const int k = key_from_name(name);
        if (k == 0) return "unknown key \"" + words[0] + "\"";
        add_key(k, shift);
        return {};
    }

    std::string typed(const std::string& rest, bool enter) {
        std::string text;
        if (!to_cp437(rest, text)) return "a character of \"" + rest + "\" is not in code page 437";
        for (char c : text)
            add_key(static_cast<std::uint8_t>(c), 0);
        if (enter) add_key(keys::enter, 0);
        return {};
    }
    std::string type(const std::string& rest, const std::vector<std::string>&) {
        if (rest.empty()) return "type needs text";
        return typed(rest, false);
    }
    std::string line(const std::string& rest, const std::vector<std::string>&) {
        return typed(rest, true);
    }

    std::string place(ScriptOp op, const std::vector<std::string>& words, long low) {
        long x = 0, y = 0;
        if (words.size() != 2 || !parse_number(words[0], x) || !parse_number(words[1], y))
            return "needs two whole numbers";
        if (x < low || y < low) return "numbers must be at least " + std::to_string(low);
        ScriptEvent& e = add(op);
        e.x = x;
        e.y = y;
        return {};
    }
    std::string pointer(const std::string&, const std::vector<std::string>& words) {
        return place(ScriptOp::pointer, words, 0);
    }
    std::string cell(const std::string&, const std::vector<std::string>& words) {
        return place(ScriptOp::cell, words, 1);
    }
    std::string world(const std::string&, const std::vector<std::string>& words) {
        return place(ScriptOp::world, words, -max_number);
    }

    void add_button(ScriptOp op, int button) { add(op).button = button; }
    void add_wait(long ticks) { add(ScriptOp::wait).x = ticks; }

    std::string click(const std::string&, const std::vector<std::string>& words) {
        if (words.empty() || words.size() > 2) return "click needs left or right and a count";
        const int button = button_from_name(words[0]);
        if (button < 0) return "click needs left or right";
        long count = 1;
        if (words.size() == 2 &&
            (!parse_number(words[1], count) || count < 1 || count > max_clicks))
            return "click count must be 1 to " + std::to_string(max_clicks);
        for (long i = 0; i < count; ++i) {
            add_button(ScriptOp::press, button);
            add_button(ScriptOp::release, button);
        }
        return {};
    }
    std::string press(const std::string&, const std::vector<std::string>& words) {
        long ticks = 0;
        if (words.size() != 2) return "press needs left or right and a number of ticks";
        const int button = button_from_name(words[0]);
        if (button < 0) return "press needs left or right";
        if (!parse_number(words[1], ticks) || ticks < 0) return "press needs a number of ticks";
        add_button(ScriptOp::press, button);
        add_wait(ticks);
        add_button(ScriptOp::release, button);
        return {};
    }
    std::string wait(const std::string&, const std::vector<std::string>& words) {
        long ticks = 0;
        if (words.size() != 1 || !parse_number(words[0], ticks) || ticks < 0)
            return "wait needs a number of ticks";
        add_wait(ticks);
        return {};
    }
    std::string shot(const std::string& rest, const std::vector<std::string>&) {
        if (rest.empty()) return "shot needs a file name";
        add(ScriptOp::shot).text = rest;
        return {};
    }

    std::vector<ScriptEvent>& events_;
    int line_;
};

std::string taken_script;

}  // namespace

bool parse_script(const std::string& text, const std::string& file_name,
                  std::vector<ScriptEvent>& events, std::string& error) {
    std::vector<ScriptEvent> parsed;
    error.clear();
    std::size_t at = 0;
    int line_number = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t start = 0;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        if (start == line.size() || line[start] == '#') continue;
        std::size_t word_end = start;
        while (word_end < line.size() && line[word_end] != ' ' && line[word_end] != '\t')
            ++word_end;
        const std::string command = line.substr(start, word_end - start);
        // The rest keeps its spaces (type and line take it as is) but for the one separator.
        std::string rest = word_end < line.size() ? line.substr(word_end + 1) : std::string();
        LineParser parser(parsed, line_number);
        const std::string message = parser.parse(command, rest);
        if (!message.empty()) {
            error = file_name + ":" + std::to_string(line_number) + ": " + message;
            return false;
        }
    }
    events = std::move(parsed);
    return true;
}

bool load_script(const std::string& path, std::vector<ScriptEvent>& events, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        text.append(buffer, n);
        if (static_cast<long>(text.size()) > max_script_bytes) ok = false;
        if (n < sizeof buffer || !ok) break;
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    if (!ok) {
        error = path + ": cannot be read";
        return false;
    }
    return parse_script(text, path, events, error);
}

int key_from_name(const std::string& name) {
    if (name.empty()) return 0;
    std::string character;
    if (to_cp437(name, character) && character.size() == 1)
        return static_cast<std::uint8_t>(character[0]);
    for (const KeyName& k : key_names)
        if (same_text(name, k.name)) return k.key;
    return 0;
}

std::string name_of_key(int key, unsigned shift) {
    int base = 0;
    unsigned modifier = 0;
    if (!unfold_key(key, base, modifier)) return {};
    shift |= modifier;
    std::string name;
    for (const KeyName& k : key_names) {
        if (k.key == base) {
            name = k.name;
            break;
        }
    }
    if (name.empty()) {
        if (base <= 0 || base > 255) return {};
        append_utf8(name, cp437_to_unicode(static_cast<std::uint8_t>(base)));
    }
    std::string prefix;
    if (shift & (keys::shift_left | keys::shift_right)) prefix += "Shift+";
    if (shift & keys::ctrl) prefix += "Ctrl+";
    if (shift & keys::alt) prefix += "Alt+";
    return prefix + name;
}

std::string take_script_argument(int& argc, char** argv) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--script") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "%s: --script needs a file name\n", argv[0]);
                std::exit(2);
            }
            taken_script = argv[++i];
            continue;
        }
        if (std::strncmp(a, "--script=", 9) == 0) {
            if (a[9] == '\0') {
                std::fprintf(stderr, "%s: --script needs a file name\n", argv[0]);
                std::exit(2);
            }
            taken_script = a + 9;
            continue;
        }
        argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
    // The script belongs to this program alone: an outside program it starts (the help viewer
    // from the editor, say) must not replay it, so the variable is taken out of the
    // environment the children inherit.
    if (taken_script.empty()) {
        const char* from_environment = std::getenv("ZOTA_SCRIPT");
        if (from_environment) taken_script = from_environment;
    }
    ::unsetenv("ZOTA_SCRIPT");
    return script_path();
}

void set_script_path(const std::string& path) {
    taken_script = path;
}

std::string script_path() {
    if (!taken_script.empty()) return taken_script;
    const char* from_environment = std::getenv("ZOTA_SCRIPT");
    return from_environment ? std::string(from_environment) : std::string();
}

}  // namespace zota::platform
