// The .CL5 readers: a plain read, an append behind the instances already kept, the
// extractor's single list, and the extent of a cell placing whatever cell numbers came in.
#include <cstddef>
#include <cstdint>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/store.h"

using namespace zota;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CellDirectory directory;
    for (int n = 1; n <= 4; ++n) {
        int cell = directory.add_entry("C" + std::to_string(n), n);
        *directory.entry(cell) =
            CellEntry{"C", static_cast<std::uint16_t>(n), -n, -n, n * 1000, INT32_MAX, 0, 0, 0, 0};
    }
    ObjectStore store;
    static_cast<void>(read_instances_bytes(store, data, size, 3, 0));
    static_cast<void>(read_instances_bytes(store, data, size, 0, 0));
    static_cast<void>(read_instances_bytes(store, data, size / 3, 0, store.instance_count[0]));
    if (store.instance_count[0] > store.instance_capacity()) __builtin_trap();
    cell_extent(store, directory, 5);
    store.count_selected();
    store.clear_marks();
    ObjectStore extractor(StoreLayout::extractor);
    static_cast<void>(read_instances_bytes(extractor, data, size, 0, 0));
    static_cast<void>(read_instances_bytes(extractor, data, size, 1, 0));  // no such list there
    return 0;
}
