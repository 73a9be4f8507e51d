#pragma once
// zotahcpy, the hardcopy program for HCOPY= of FORM.DBD and the checker's HCPY Command Line:
// takes the picture of the screen that the editor or the checker hands over (a PNG file named
// by ZOTA_SCREEN_PNG, or --input FILE) and writes it as PNG or PDF to a file, or prints it
// through CUPS' lp.
//
//   zotahcpy [-o FILE] [--png | --pdf] [--print] [--printer NAME] [--input PNG]
//
// FILE's format is PNG or PDF as its extension says (or as --png / --pdf says); a "#" in its
// name becomes the lowest number from 1 up that names no file yet, so hardcopies do not
// overwrite each other. Without -o the picture is printed, and then lp must be installed. A
// PDF page is the picture at 96 pixels to the inch, its pixels kept sharp; a print is fitted
// to the page. Words the editor reads in its HCOPY= line (a number such as ".90", and "S" or
// "X") are taken and passed over. Output files are replaced atomically.
namespace zota::hcpy {

inline constexpr int hcpy_done = 0;
inline constexpr int hcpy_failed = 1;
inline constexpr int hcpy_usage = 2;

int zotahcpy_main(int argc, char** argv);

}  // namespace zota::hcpy
