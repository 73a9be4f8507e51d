// The .BP5 readers (the editor's, and the extractor's with its larger records and limits),
// followed by everything that walks the links a file brings: chains, extents, the selected
// counts, clean-up and an append of the same bytes.
#include <cstddef>
#include <cstdint>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/store.h"

using namespace zota;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (StoreLayout layout : {StoreLayout::editor, StoreLayout::extractor}) {
        ObjectStore store(layout);
        static_cast<void>(read_geometry_bytes(store, data, size, false));
        if (store.box_count > store.box_capacity() || store.path_count > store.path_capacity() ||
            store.vertex_count > store.vertex_capacity())
            __builtin_trap();
        long steps = 0;
        for (int p = 1; p <= store.path_count; ++p)
            steps += store.count_vertices(p);
        // Repaired chains are disjoint: all of them together visit each vertex at most once.
        if (steps > store.vertex_count) __builtin_trap();
        CellDirectory directory;
        cell_extent(store, directory, 1);
        store.count_selected();
        if (layout == StoreLayout::editor) {
            static_cast<void>(read_geometry_bytes(store, data, size / 2, true));
            for (int n = 1; n <= store.box_count; ++n)
                static_cast<void>(store.normalise_box(n));
            store.clean_up(false);
            store.clear_marks();
            cell_extent(store, directory, 1);
        }
    }
    return 0;
}
