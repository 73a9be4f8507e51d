#include "platform/named_files.h"

namespace zota::sys {

FoundName find_named_file(const std::string& name) {
    return find_name_in_any_case(name);
}

std::FILE* open_named_file(const std::string& name, NamedOpen& status) {
    return open_found_file(find_named_file(name), status);
}

void install_name_finder() {
    set_name_finder(find_name_in_any_case);
}

}  // namespace zota::sys
