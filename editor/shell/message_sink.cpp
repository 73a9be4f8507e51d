/*
 * Picks a colour and a place for each database message and draws it with the pointer hidden,
 * showing the pointer again only if it was up.
 */
#include "editor/shell/message_sink.h"

#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

struct StyleColour {
    MessageStyle style;
    std::uint16_t attribute;
};
constexpr StyleColour style_colours[] = {
    {MessageStyle::error, attr::warning},     {MessageStyle::warning, attr::warning},
    {MessageStyle::information, attr::info},  {MessageStyle::confirm, attr::info},
    {MessageStyle::progress, attr::progress}, {MessageStyle::prompt, attr::prompt},
};

}  // namespace

std::uint16_t attribute_of(MessageStyle style) {
    for (const StyleColour& s : style_colours)
        if (s.style == style) return s.attribute;
    // Reached only by a style without a row in the table.
    return attr::prompt;
}

void DialogSink::show_message(MessageStyle style, const char* text) {
    Dialog& d = editor_.dialog;
    bool was_shown = editor_.pointer.pointer_shown;
    hide_pointer(editor_);
    // The live dialog line takes precedence. Otherwise the message goes to the current text row,
    // and is dropped once that row lies below the area.
    if (d.dialog_line_live)
        say_on_dialog_line(d, text, attribute_of(style));
    else if (d.text_row <= d.dialog_area_last)
        say(d, text, attribute_of(style));
    if (was_shown) show_pointer(editor_);
}

void DialogSink::show_percentage(long done, long total) {
    bool was_shown = editor_.pointer.pointer_shown;
    hide_pointer(editor_);
    // The qualifier is needed: inside the class the plain name would find this two-argument
    // member, not the free function.
    editor::show_percentage(editor_.dialog, done, total);
    if (was_shown) show_pointer(editor_);
}

}  // namespace zota::editor
