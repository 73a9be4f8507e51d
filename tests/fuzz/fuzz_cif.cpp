// The CIF reader of xfrin, followed by the import planner and the filling of a store with every
// planned cell.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import_check.h"
#include "tools/xfr/cif_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zota::xfr::Library library;
    std::string message;
    if (zota::xfr::read_cif(std::string_view(reinterpret_cast<const char*>(data), size), library,
                            message))
        check_import(library);
    return 0;
}
