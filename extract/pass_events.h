#pragma once
// What the extraction phases tell the run while they work, and how they learn that the user
// wants to stop. The interactive run shows these on its run screen, the batch run writes them
// to standard error, tests record them.
#include <string>

namespace zota::extract {

enum class ErrorStyle {
    normal,    // white on red
    floating,  // white on blue: floating-cell messages
};

class PassEvents {
  public:
    virtual ~PassEvents() = default;
    // A phase or pass message ("Connecting Named Node Lines ... Pass 2").
    virtual void progress(const std::string& text) = 0;
    // One error of the error list (without its line end), in the order the phases find them.
    virtual void error(const std::string& text, ErrorStyle style) = 0;
    // The counters of the counts table may have changed.
    virtual void counts_changed() {}
    // Looks for a pending ESC without waiting; true once the run is to stop. Every phase
    // checks this between objects and returns at once when it is true.
    virtual bool poll_abort() = 0;
};

}  // namespace zota::extract
