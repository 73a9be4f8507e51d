// The map kernels on AVX2 vectors of 4 words. The build gives this file the instruction set;
// elsewhere (another processor family) it has no kernels.
#if defined(__AVX2__)
#include "drc/map_kernels_impl.h"
#else
#include "drc/map_kernels.h"
#endif

namespace zota::drc {

#if defined(__AVX2__)
const MapKernels* avx2_map_kernels() {
    static constexpr MapKernels kernels = Kernels<4>::table("AVX2");
    return &kernels;
}
#else
const MapKernels* avx2_map_kernels() {
    return nullptr;
}
#endif

}  // namespace zota::drc
