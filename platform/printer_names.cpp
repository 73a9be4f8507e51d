/*
 * Maps typed printer names to ports and reduces a typed destination to a ready printer, "FILE" or
 * nothing.
 */
#include "platform/printer_names.h"

#include "db/text_lines.h"
#include "platform/system.h"

namespace zota::sys {

int printer_port_of(std::string_view name) {
    struct Port {
        const char* name;
        int port;
    };
    static constexpr Port ports[] = {{"LPT1", 1}, {"LPT2", 2}, {"LPT3", 3}, {"PRN", 0}};
    for (const Port& p : ports)
        if (name == p.name) return p.port;
    return -1;
}

bool printer_name_ready(std::string_view name) {
    const int port = printer_port_of(name);
    // Port 0 is valid (PRN), so only negative values mean no printer.
    return port >= 0 && printer_status(port) == PrinterStatus::ready;
}

bool normalise_destination(std::string& destination,
                           const std::function<bool(std::string_view)>& ready) {
    destination = ascii_upper(destination);
    // An empty `ready` counts as not ready. With LPT1 not ready, "lpt1" becomes empty, while "foo"
    // becomes "FILE".
    if (ready && ready(destination)) return true;
    if (destination.empty() || destination[0] != 'F')
        destination.clear();
    else
        destination = "FILE";
    return false;
}

}  // namespace zota::sys
