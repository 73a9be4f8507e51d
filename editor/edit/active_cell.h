#pragma once
// The editing commands change the store only while it holds the active cell's geometry.
namespace zota::editor {

struct Editor;

// Makes sure the store holds the active cell's geometry before a command changes it (a
// drawing that descended into placed cells puts it back, but a failed read may have left
// none). False, with "Unable to Load File(s)!", when it cannot be had: the command must then
// change nothing, or a save or backup would take another cell's records for it.
[[nodiscard]] bool active_geometry_ready(Editor& e);

}  // namespace zota::editor
