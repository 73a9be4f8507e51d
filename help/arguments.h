#pragma once
// The help viewer's command line: zhi [disk\path\filename] [topic1 or topic2] [topic2].
#include <string>
#include <vector>

namespace zota::help {

struct Arguments {
    bool usage = false;               // "/?" or "/h..." first: show the usage and the file rules
    std::string file;                 // the help file, as a host path
    std::vector<std::string> topics;  // at most two
};

// The first argument is the help file when it contains ".HLP" in any case; every other
// argument is a topic. A file named with a drive letter and a colon lives on the product
// drive, whose root is the product root: the drive letter is dropped and the name mapped like
// the suite's other product paths ("C:\HELP\A.HLP" is <root>/HELP/A.HLP). Any other file name
// is a path the user typed and is used as typed. Without a file the default is the editor's
// help, "\ZOTA5\ZHI50.HLP" of the product drive.
Arguments parse_arguments(const std::vector<std::string>& words);

// The host path for a help file argument, as parse_arguments maps it.
std::string help_file_path(const std::string& argument);

}  // namespace zota::help
