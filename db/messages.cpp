/*
 * Keeps one process-wide sink pointer and forwards messages and percentages to it, dropping them
 * while it is null.
 */
#include "db/messages.h"

namespace zota {

namespace {

MessageSink* installed = nullptr;

}  // namespace

MessageSink* set_message_sink(MessageSink* sink) {
    // The old pointer is handed back so that ScopedMessageSink can restore it; nested scopes must
    // therefore end in reverse order.
    MessageSink* previous = installed;
    installed = sink;
    return previous;
}

MessageSink* message_sink() {
    return installed;
}

void show_message(MessageStyle style, const char* text) {
    if (installed) installed->show_message(style, text);
}

void show_percentage(long done, long total) {
    if (installed) installed->show_percentage(done, total);
}

std::string RecordingSink::texts() const {
    std::string joined;
    for (const Entry& m : messages) {
        if (!joined.empty()) joined += '|';
        joined += m.text;
    }
    return joined;
}

}  // namespace zota
