#pragma once
// "Text": a new text at a picked reference point, or the edit of the text whose reference
// point is exactly there. A text is a path with the `text` bit: its width is the character
// size, its first vertex the reference point, and each further vertex carries eight of its
// characters (at most 40) with the `text_data` bit.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/display/pointer.h"  // WorldPoint

namespace zota {
class ObjectStore;
}

namespace zota::editor {

struct Editor;

// The first text (in path order) on a selectable layer whose reference point is exactly
// `at`; 0 when there is none.
int find_text_at(Editor& e, WorldPoint at);

// The characters of text path `path`: the bytes of its text_data vertices in order (x, then
// y, most significant byte first) up to the first zero byte, at most 40. Empty for a path
// that is not a text.
std::string text_characters(ObjectStore& store, int path);

// Appends a text with flag word `flags` and size `size` at `at`: room for a path and a vertex
// is tested first (nothing is stored when refused, or for an empty text); then the path, its
// reference vertex and one character vertex for each 8 characters (the text cut to 40), room
// tested before each. A refusal there ends the text early, keeping the characters stored so
// far. Returns the new path's number, or 0 when nothing was stored.
int store_text(ObjectStore& store, std::uint16_t flags, std::int32_t size, WorldPoint at,
               std::string_view text);

// The handler of "Text": the reference point (" (Ref.Pt.)"), then "Text:" with the edited
// text's characters offered (its size and flag word are kept; a new text takes tLyr and the
// rounded tSiz). An empty answer stores nothing, so emptying the offered characters deletes
// the text; Esc leaves an edited text as it was.
int add_text(Editor& e);

}  // namespace zota::editor
