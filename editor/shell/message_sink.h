#pragma once
// The editor's door for the database's messages ("Box Limit!", "Out of DOS Memory!", the
// clean-up percentage): the dialog line while the drawing screen is up, the dialog area at
// the cell level, in the colour of their style.
#include "db/messages.h"

namespace zota::editor {

struct Editor;

class DialogSink : public MessageSink {
  public:
    explicit DialogSink(Editor& e) : editor_(e) {}
    void show_message(MessageStyle style, const char* text) override;
    void show_percentage(long done, long total) override;

  private:
    Editor& editor_;
};

// The dialog attribute of a message style.
std::uint16_t attribute_of(MessageStyle style);

}  // namespace zota::editor
