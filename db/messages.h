#pragma once
// Messages leave the database through one sink that the program installs: the editor's
// dialog line, the extractor's or checker's status line, standard error in a batch run. The
// default sink shows nothing, so a library user that installs none stays silent. The texts
// are the system's own messages, passed byte for byte.
#include <string>
#include <vector>

namespace zota {

// The dialog line's colour conventions: errors and warnings yellow, confirmations green,
// progress light blue, prompts white.
enum class MessageStyle { error, warning, information, confirm, progress, prompt };

class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void show_message(MessageStyle style, const char* text) = 0;
    // A progress figure of `done` out of `total` (nothing is shown for a total of 0; done is
    // limited to total by the sink).
    virtual void show_percentage(long done, long total) = 0;
};

// Installs `sink` (null: the silent default) and returns the one it replaces. The sink is
// not owned; it must outlive its installation.
MessageSink* set_message_sink(MessageSink* sink);
MessageSink* message_sink();

// Forward to the installed sink.
void show_message(MessageStyle style, const char* text);
void show_percentage(long done, long total);

// A sink that keeps what it was given, for tests and for programs that show messages later.
class RecordingSink : public MessageSink {
  public:
    struct Entry {
        MessageStyle style;
        std::string text;
    };
    std::vector<Entry> messages;
    std::vector<std::pair<long, long>> percentages;

    void show_message(MessageStyle style, const char* text) override {
        messages.push_back({style, text});
    }
    void show_percentage(long done, long total) override { percentages.emplace_back(done, total); }
    // The texts alone, joined by "|", so that a test compares one string.
    std::string texts() const;
    void clear() {
        messages.clear();
        percentages.clear();
    }
};

// Installs a sink for the lifetime of the object and puts the previous one back after.
class ScopedMessageSink {
  public:
    explicit ScopedMessageSink(MessageSink* sink) : previous_(set_message_sink(sink)) {}
    ~ScopedMessageSink() { set_message_sink(previous_); }
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

  private:
    MessageSink* previous_;
};

}  // namespace zota
