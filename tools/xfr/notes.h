#pragma once
// What a conversion tells its user besides its result: each kind of remark once, with the
// number of times it applied ("12 texts: size brought to a multiple of 15"), and lines that
// stand on their own (each renaming). Kept in the order first met.
#include <cstdio>
#include <string>
#include <vector>

namespace zota::xfr {

class Notes {
  public:
    // A remark of a kind that may apply many times; `text` names the kind and is shown once
    // with its count.
    void count(const std::string& text, long times = 1);
    // A line of its own.
    void line(const std::string& text);
    bool empty() const { return entries_.empty(); }
    // Every remark, one a line, each after `prefix` ("xfrin: ").
    void print(std::FILE* out, const char* prefix) const;
    std::vector<std::string> lines() const;

  private:
    struct Entry {
        std::string text;
        long times;  // 0 for a line of its own
    };
    std::vector<Entry> entries_;
};

}  // namespace zota::xfr
