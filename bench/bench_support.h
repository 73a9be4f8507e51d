#pragma once
// What every benchmark program's set-up shares: a step it cannot do without stops the program
// at once, so that no figure is ever taken on a scene that was only partly made.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/script.h"

namespace zota::bench {

inline void require(bool ok) {
    if (!ok) std::abort();
}

// `number` (a record or cell number, 0 when it could not be made), passed on.
inline int need(int number) {
    if (number == 0) std::abort();
    return number;
}

// A headless screen in a fresh folder `name` of the temporary folder, made the current one, on
// a script that waits for ever, so that a drawing's looks at the keyboard find nothing.
inline void enter_headless_folder(const std::string& name) {
    setenv("ZOTA_SCREEN", "headless", 1);
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / name;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    std::filesystem::current_path(dir, ec);
    std::FILE* f = std::fopen("wait.txt", "w");
    require(f != nullptr);
    std::fputs("wait 1000000000\n", f);
    require(std::fclose(f) == 0);
    platform::set_script_path("wait.txt");
}

}  // namespace zota::bench
