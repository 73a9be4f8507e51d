#include "platform/hardcopy.h"

#include <cstdlib>

#include "platform/screen.h"
#include "platform/system.h"

namespace zota::sys {

int run_hardcopy(const std::string& host_command_line, const std::string& png_name) {
    if (!screen::save_png(png_name)) return -1;
    std::string path = png_name;
    const std::string folder = current_directory();
    if (!folder.empty() && (png_name.empty() || png_name[0] != '/')) path = folder + "/" + png_name;
    // The variable is set for the child only in effect: it is removed again once the command
    // has ended, so no later program inherits a stale picture.
    ::setenv(screen_png_variable, path.c_str(), 1);
    const int status = run_command(host_command_line);
    ::unsetenv(screen_png_variable);
    return status;
}

}  // namespace zota::sys
