#include "platform/printer_names.h"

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
    return port >= 0 && printer_status(port) == PrinterStatus::ready;
}

}  // namespace zota::sys
