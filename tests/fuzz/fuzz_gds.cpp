// The GDSII reader of xfrin, followed by the import planner and the filling of a store with
// every planned cell.
#include <cstddef>
#include <cstdint>

#include "import_check.h"
#include "tools/xfr/gds_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zota::xfr::Library library;
    std::string message;
    if (zota::xfr::read_gds(data, size, library, message)) check_import(library);
    return 0;
}
