#pragma once
// One output of a run: the circuit file, the node list or the error list. Files are written
// through an AtomicFile, so a failed run never leaves half a file in place of the old one;
// the error list may also go to a printer, or nowhere.
#include <string>
#include <string_view>

#include "db/atomic_file.h"

namespace zota::extract {

// Where the writers of a circuit put their text.
class TextOutput {
  public:
    virtual ~TextOutput() = default;
    virtual void write(std::string_view text) = 0;
};

class OutputFile : public TextOutput {
  public:
    OutputFile() = default;
    ~OutputFile();  // an output never closed is discarded (the old file stays)
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // A file replaced when closed. With `crlf` every "\n" written goes out as CR LF, as a
    // file opened in text mode on the system the formats come from. False when it cannot be
    // created.
    [[nodiscard]] bool open_file(const std::string& path, bool crlf);
    // A printer port (0 PRN, 1..3 LPT1..3); bytes go out as they are written.
    [[nodiscard]] bool open_printer(int port);
    // Takes everything and keeps nothing.
    void open_null();

    void write(std::string_view text) override;
    bool is_open() const { return kind_ != Kind::closed; }
    // Finishes the output: renames the file into place. False when any write failed (the
    // old file then stays).
    [[nodiscard]] bool close();
    // Drops a file output without replacing the old file.
    void discard();

  private:
    enum class Kind { closed, file, printer, null };
    void flush();
    Kind kind_ = Kind::closed;
    bool crlf_ = false;
    bool failed_ = false;
    int port_ = 0;
    std::string buffer_;
    AtomicFile file_;
};

}  // namespace zota::extract
