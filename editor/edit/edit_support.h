#pragma once
// What the long editing commands share: the active cell's geometry made sure of, the progress
// figure and the "(SPACE=Abort)" test of their scans. Showing and erasing one object is
// editor/edit/object_display.h.
namespace zota::editor {

struct Editor;

// Makes sure the store holds the active cell's geometry before a command changes it (a
// drawing that descended into placed cells puts it back, but a failed read may have left
// none). False, with "Unable to Load File(s)!", when it cannot be had: the command must then
// change nothing, or a save or backup would take another cell's records for it.
[[nodiscard]] bool active_geometry_ready(Editor& e);

// A progress figure for a long scan that is drawn only when the shown value changes, so that
// a scan of every record costs a few hundred drawings at most.
class Progress {
  public:
    Progress(Editor& e, long total) : e_(e), total_(total) {}
    void show(long done);

  private:
    Editor& e_;
    long total_;
    long shown_ = -1;  // tenths of a per cent on the dialog line now
};

// The SPACE of an "(SPACE=Abort)" command: start_space_abort forgets a blank typed before,
// space_abort looks at the keyboard (every so many calls) and is true once a blank was typed.
void start_space_abort(Editor& e);
bool space_abort(Editor& e);

}  // namespace zota::editor
