// The map kernels on SSE2 vectors of 2 words. The build gives this file the instruction set;
// elsewhere (another processor family) it has no kernels.
#if defined(__SSE2__)
#include "drc/map_kernels_impl.h"
#else
#include "drc/map_kernels.h"
#endif

namespace zota::drc {

#if defined(__SSE2__)
const MapKernels* sse2_map_kernels() {
    static constexpr MapKernels kernels = Kernels<2>::table("SSE2");
    return &kernels;
}
#else
const MapKernels* sse2_map_kernels() {
    return nullptr;
}
#endif

}  // namespace zota::drc
