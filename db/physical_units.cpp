/*
 * Converts between unit names and metres by searching unit_names. metres_per_unit trims blanks and
 * compares without case; unit_name_for_metres goes the other way through it, for three units only.
 */
#include "db/physical_units.h"

#include <cctype>
#include <cmath>

namespace zota {

namespace {

struct UnitName {
    const char* name;
    double metres;
};

constexpr UnitName unit_names[] = {
    {"um", 1e-6},   {"micron", 1e-6}, {"u", 1e-6},    {"nm", 1e-9},  {"mm", 1e-3},
    {"cm", 1e-2},   {"m", 1.0},       {"A", 1e-10},   {"pm", 1e-12}, {"mil", 25.4e-6},
    {"in", 0.0254}, {"inch", 0.0254}, {"ft", 0.3048},
};

// Both names must end together, so that m does not match mm.
bool same_name(std::string_view a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == 0;
}

}  // namespace

double metres_per_unit(std::string_view unit_name) {
    while (!unit_name.empty() && unit_name.back() == ' ')
        unit_name.remove_suffix(1);
    while (!unit_name.empty() && unit_name.front() == ' ')
        unit_name.remove_prefix(1);
    for (const UnitName& u : unit_names)
        if (same_name(unit_name, u.name)) return u.metres;
    return 0;
}

const char* unit_name_for_metres(double metres) {
    for (const char* name : {"nm", "um", "mm"}) {
        const double m = metres_per_unit(name);
        // The margin is relative because the units lie far apart: for um it is 1e-15 m. Zero,
        // negative and NaN metres match nothing.
        if (std::fabs(metres - m) <= m * 1e-9) return name;
    }
    return nullptr;
}

}  // namespace zota
