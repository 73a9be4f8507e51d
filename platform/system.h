#pragma once
// What the programs need of the operating system beyond screens: outside programs, the
// product directory and the mapping of the suite's command-line and file-name forms, the
// printers, memory and disk figures, the current folder, the date and the time of day.
#include <cstdint>
#include <string>

namespace zota::sys {

// Runs a command line through /bin/sh -c from the current (drawing) folder and waits for it.
// An open pixel screen or console is suspended around it and shown again afterwards. Returns
// the exit status (0..255), 128 + the signal number when the program was killed, or -1 when
// it could not be started.
int run_command(const std::string& command_line);

// One shell word that stands for exactly `text`, whatever it holds (blanks, quotes, ;, $(),
// backquotes), for arguments taken from typed answers.
std::string quote_argument(const std::string& text);

// The folder that plays the part of the product drive's root: $ZOTADRIVE (or $zotadrive)
// when set, otherwise the folder above the ZOTA5 folder that holds the running program.
std::string product_root();
// product_root() + "/ZOTA5".
std::string product_dir();
// True when ZOTADRIVE (or zotadrive) is set.
bool product_drive_set();

// A file or command name in the suite's own form, such as "%s\ZOTA5\ZHI.EXE" with the drive
// prefix already put in, as a host path: backslashes become slashes, a leading drive letter
// and colon ("C:") is dropped, a name that starts with a slash is put under product_root(),
// ".EXE" is dropped and program names in the product folder are lower case on disk. Used for
// the fixed product paths of the programs, not for what users type.
std::string host_path(const std::string& suite_path);
// The same for a whole command line "PROGRAM ARGS...": only the program word is mapped, the
// rest is kept as it is.
std::string host_command(const std::string& suite_command_line);

// Printers LPT1..LPT3 (1..3) and PRN (0, the same as LPT1): /dev/lp0..2, or the file or
// command given by ZOTA_LPT1..ZOTA_LPT3 ("|command" pipes to a command).
enum class PrinterStatus { ready, busy, out_of_paper, error };
PrinterStatus printer_status(int port);
// Writes bytes to a printer; false when it is not ready or the write failed.
bool printer_write(int port, const std::string& bytes);

// Memory and disk figures in K (1024 bytes): available memory of the system, free space on
// the file system of the current folder.
long free_memory_k();
long free_disk_k();

// The current folder's full path.
std::string current_directory();

struct DateTime {
    int year = 0, month = 0, day = 0;                 // 1..12, 1..31
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    int weekday = 0;                                  // 0 Sunday
};
// Now, in local time; fixed at 2000-01-01 00:00:00 in headless runs and when ZOTA_FIXED_TIME
// is set, so that such runs write the same files every time.
DateTime now();

}  // namespace zota::sys
