#pragma once
// xfrout DRAWING DEST [NAMES...], as the editor's "XFR-Out" starts it ("xfrout . DEST NAMES"):
// writes the named cells of the drawing folder DRAWING, with every cell they place, to DEST.
// Without names it writes every cell that no other cell places. DEST ending in ".gds" is one
// GDSII file, in ".cif" one CIF file (either case); a folder (an existing one, or a name
// ending in "/", made when missing) gets one NAME.gds per named cell, each with the cells
// below it. Output files are replaced atomically: a failed run leaves what was there.
namespace zota::xfr {

// Exit statuses.
inline constexpr int xfrout_done = 0;
inline constexpr int xfrout_failed = 1;  // nothing (more) was written: see standard error
inline constexpr int xfrout_usage = 2;   // a bad command line

int xfrout_main(int argc, char** argv);

}  // namespace zota::xfr
