/*
 * Text gathers in a buffer that goes out to a file in large pieces and to a printer at every
 * write, while a null output drops it. A failed write is only remembered, and the caller learns of
 * it from close(). Each open first discards whatever was open before.
 */
#include "extract/output_file.h"

#include "platform/system.h"

namespace zota::extract {

namespace {
// Written out in pieces of this size, so that a large circuit file never sits in memory.
constexpr std::size_t flush_size = 1 << 16;
}  // namespace

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::open_file(const std::string& path, bool crlf) {
    discard();
    if (!file_.open(path)) return false;
    kind_ = Kind::file;
    crlf_ = crlf;
    failed_ = false;
    return true;
}

bool OutputFile::open_printer(int port) {
    discard();
    if (sys::printer_status(port) != sys::PrinterStatus::ready) return false;
    kind_ = Kind::printer;
    port_ = port;
    crlf_ = false;
    failed_ = false;
    return true;
}

void OutputFile::open_null() {
    discard();
    kind_ = Kind::null;
}

void OutputFile::write(std::string_view text) {
    if (kind_ == Kind::closed || kind_ == Kind::null) return;
    if (!crlf_) {
        buffer_.append(text);
    } else {
        for (const char c : text) {
            // A "\r" goes in before every "\n", even one that already follows a "\r", so callers
            // must write bare "\n".
            if (c == '\n') buffer_ += '\r';
            buffer_ += c;
        }
    }
    if (kind_ == Kind::printer || buffer_.size() >= flush_size) flush();
}

void OutputFile::flush() {
    if (buffer_.empty()) return;
    if (kind_ == Kind::file && !file_.write(buffer_)) failed_ = true;
    if (kind_ == Kind::printer && !sys::printer_write(port_, buffer_)) failed_ = true;
    buffer_.clear();
}

bool OutputFile::close() {
    // The last piece, usually smaller than flush_size, is still in the buffer and has to be
    // written before the commit.
    flush();
    bool ok = !failed_;
    if (kind_ == Kind::file) ok = file_.commit() && ok;
    kind_ = Kind::closed;
    return ok;
}

void OutputFile::discard() {
    buffer_.clear();
    if (kind_ == Kind::file) file_.discard();
    kind_ = Kind::closed;
}

}  // namespace zota::extract
