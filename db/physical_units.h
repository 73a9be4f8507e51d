#pragma once
// What a physical unit name of CONSTS5.DBD ("um", "nm", "mil", ...) stands for in metres, for
// the programs that exchange drawings with other tools: the converters, which give a file's
// database unit in metres, and the checker's report database, which is in micrometres.
#include <string_view>

namespace zota {

// Metres in one `unit_name` (case-free: "um", "nm", "mm", "cm", "m", "A" for angstrom,
// "pm", "mil", "in" or "inch", "ft"; "micron" and "u" for micrometres). 0 for a name that is
// none of these.
double metres_per_unit(std::string_view unit_name);

// The name of the unit of `metres` among "nm", "um", "mm" (within one part in 10^9), or null.
const char* unit_name_for_metres(double metres);

}  // namespace zota
