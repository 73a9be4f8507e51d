#pragma once
// What the programs need of the operating system beyond screens: outside programs, the
// product directory and the mapping of the suite's command-line and file-name forms, the
// printers, memory and disk figures, the current folder, the date and the time of day.
#include <cstdint>
#include <string>

namespace zota::sys {

// Runs a command line through /bin/sh -c from the current (drawing) folder and waits for it.
// An open pixel screen or console is suspended around it and shown again afterwards; while
// the program runs, Ctrl+C and Ctrl+\ reach it and not the caller. Returns the exit status
// (0..255, 127 when the shell itself could not be run), 128 + the signal number when the
// program was killed, or -1 when it could not be started (no process could be made, or the
// line holds a NUL byte, which no command line can carry).
[[nodiscard]] int run_command(const std::string& command_line);

// As run_command, with what the program writes taken into `captured` instead of reaching the
// caller's terminal, so that a program with a screen of its own can show it there: its standard
// output and standard error in the order written (Capture::output_and_errors), or its standard
// error alone (Capture::errors; its standard output is the caller's). The last 64 KiB are kept.
// Once the program has ended, what is there is taken and a background child of it that holds
// the stream open is not waited for. When no pipe can be made the program runs uncaptured.
enum class Capture { output_and_errors, errors };
[[nodiscard]] int run_command_captured(const std::string& command_line, Capture what,
                                       std::string& captured);

// One shell word that stands for exactly `text`, whatever it holds (blanks, quotes, ;, $(),
// backquotes, newlines), for arguments taken from typed answers: `text` in single quotes, each
// single quote inside written as '"'"'. The result never holds a backslash of its own, so
// host_command can split a line made with it into its words.
std::string quote_argument(const std::string& text);

// The folder that plays the part of the product drive's root: $ZOTADRIVE (or $zotadrive)
// when set and not empty, without trailing slashes; otherwise found from the running program
// (/proc/self/exe): the folder above the ZOTA5 folder that holds it, or, for a program kept
// elsewhere (tests, benchmarks in a build tree), the nearest folder above it that has a ZOTA5
// folder, else the folder above the program's own.
std::string product_root();
// product_root() + "/ZOTA5".
std::string product_dir();
// True when ZOTADRIVE (or zotadrive) is set and not empty.
bool product_drive_set();
// The drive prefix the programs put for "%s" in front of "\ZOTA5\..." names. Always empty:
// on this system the product root stands for the drive, and host_path puts every name that
// starts with a backslash under it. ZOTADRIVE holds a folder, so its first two characters are
// not a drive and must not be used as one.
std::string drive_prefix();

// A file or command name in the suite's own form, such as "%s\ZOTA5\ZHI.EXE" with the drive
// prefix already put in, as a host path: backslashes become slashes, a leading drive letter
// and colon ("C:") is dropped, a name that then starts with a slash is put under
// product_root(), and in a name that ends in ".EXE" or ".COM" (any case) the extension is
// dropped and the program name is lower case, as programs are on disk. Other names keep their
// case ("\ZOTA5\ZOTACIR.HLP" is <root>/ZOTA5/ZOTACIR.HLP). Used for the fixed product paths of
// the programs, not for what users type.
std::string host_path(const std::string& suite_path);
// The same for a whole command line "PROGRAM ARGS...", ready for run_command:
// - the program word is mapped as host_path does and its last part is lower case also without
//   an extension ("\ZOTA5\ZHI" is <root>/ZOTA5/zhi), since it names a program;
// - every further word that is a product path in the suite's form (it starts with a backslash,
//   or with a drive letter, a colon and a backslash) is mapped by host_path, keeping its case;
// - every other word is kept as it stands: options such as "/P", and arguments the caller
//   made with quote_argument, which are never touched;
// - mapped words are shell-quoted when they hold anything but letters, digits and "/._-+,:@%"
//   (a product root with a blank in its name stays one word).
// Words are separated by blanks outside quotes; a word may join quoted and plain pieces.
std::string host_command(const std::string& suite_command_line);
// The command line that shows the product's help file `file_name` (such as "ZOTACIR.HLP") in
// the help viewer: "\ZOTA5\ZHI \ZOTA5\<file_name>" with the drive prefix, by host_command.
std::string help_viewer_command(const std::string& file_name);

// Printers LPT1..LPT3 (1..3) and PRN (0, the same as LPT1): /dev/lp0..2, or the file or
// command given by ZOTA_LPT1..ZOTA_LPT3 ("|command" pipes to a command run by /bin/sh; the
// variable is the user's own setting, so running it is the job). A file or device is ready
// when it can be opened for writing (a file that does not exist yet when its folder allows
// creating it); a parallel port that reports its state gives busy, out of paper or error; a
// command is always ready. Any other port number is an error.
enum class PrinterStatus { ready, busy, out_of_paper, error };
PrinterStatus printer_status(int port);
// Writes bytes to a printer as one print job (files are appended to); false when it is not
// ready, the write failed or the print command did not end with status 0.
[[nodiscard]] bool printer_write(int port, const std::string& bytes);

// A print job that is written piece by piece (an error list or a summary going to a
// printer); one job for a print command however many writes. Closed by close() or on
// destruction.
class Printer {
  public:
    Printer() = default;
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
    // False when the printer is not ready or cannot be opened.
    [[nodiscard]] bool open(int port);
    bool is_open() const { return fd_ >= 0; }
    // False when not open or the bytes could not all be written; later writes still try.
    [[nodiscard]] bool write(const std::string& bytes);
    // Ends the job (waits for a print command); false when any write failed or the command
    // did not end with status 0.
    [[nodiscard]] bool close();

  private:
    int fd_ = -1;
    int child_ = -1;  // process id of a print command
    bool failed_ = false;
};

// Memory and disk figures in K (1024 bytes): available memory of the system (MemAvailable,
// else the free pages), free space on the file system of the current folder; 0 when unknown.
// Fixed at 524288 in headless runs and when ZOTA_FIXED_TIME is set, like the date, so that
// screens showing them repeat.
long free_memory_k();
long free_disk_k();

// Worker threads of the programs that run work on every core (the extractor, the checker).
inline constexpr int max_worker_threads = 1024;
// The number given by the leading digits of `text` (a "--threads=N" value, an environment
// setting), at most max_worker_threads; 0 when they give no number from 1 up.
int thread_count_of(const char* text);
// The environment variable `variable` when it holds a number from 1 up (thread_count_of),
// else the processor's cores (at least 1).
int default_thread_count(const char* variable);
// From now on memory the program frees is kept for its next allocations instead of large
// blocks going back to the system at once: each such return interrupts every processor that
// runs one of the program's threads, which on a virtual machine costs more than the work of
// the threads between them. For programs about to run worker threads; once is enough.
void keep_freed_memory();

// The current folder's full path; empty when it cannot be found.
std::string current_directory();

struct DateTime {
    int year = 0, month = 0, day = 0;  // 1..12, 1..31
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    int weekday = 0;  // 0 Sunday
};
// Now, in local time; fixed at 2000-01-01 00:00:00 (a Saturday) in headless runs and when
// ZOTA_FIXED_TIME is set, so that such runs write the same files every time.
DateTime now();

// True in a headless run: ZOTA_CONSOLE=headless, ZOTA_SCREEN=headless, a script named by
// ZOTA_SCRIPT or taken from the command line, or an open headless console or screen.
bool headless_run();

}  // namespace zota::sys
