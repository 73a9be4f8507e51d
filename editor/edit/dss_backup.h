#pragma once
// The delete/smash/snap backup: the active cell as it stands (geometry and list 0, through
// write_backup) written as DSSBKUP.BP5 and DSSBKUP.CL5 before "Del", "Smsh" or "Snap" changes
// it, so that "UnDo" with d gives that state back.
namespace zota::editor {

struct Editor;

// Writes the backup and notes that one was made since the cell was opened. False when a file
// could not be written: "File Error!" is then on the dialog line (kept through the next status
// refresh), the old backup files stay, and the caller changes nothing.
[[nodiscard]] bool write_dss_backup(Editor& e);

}  // namespace zota::editor
