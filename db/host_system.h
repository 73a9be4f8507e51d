#pragma once
// Where a program of the suite stands on the host system, for every program alike, the outside
// programs without screens included: the product folder and the clock. The platform's
// sys::product_root, sys::product_dir and sys::now are these.
#include <string>

namespace zota {

// The value of an environment variable; empty when it is not set.
std::string environment_value(const char* name);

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

struct DateTime {
    int year = 0, month = 0, day = 0;  // 1..12, 1..31
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    int weekday = 0;  // 0 Sunday
};
// True when ZOTA_FIXED_TIME is set (not empty): dates and times of day are then fixed, so that
// runs write the same files every time.
bool fixed_time_requested();
// Now, in local time; with `fixed` 2000-01-01 00:00:00 (a Saturday).
DateTime local_date_time(bool fixed);

}  // namespace zota
