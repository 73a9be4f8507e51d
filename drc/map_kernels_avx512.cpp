// The map kernels on AVX-512 vectors of 8 words. The build gives this file the instruction set;
// elsewhere (another processor family) it has no kernels.
#if defined(__AVX512F__)
#include "drc/map_kernels_impl.h"
#else
#include "drc/map_kernels.h"
#endif

namespace zota::drc {

#if defined(__AVX512F__)
const MapKernels* avx512_map_kernels() {
    static constexpr MapKernels kernels = Kernels<8>::table("AVX-512");
    return &kernels;
}
#else
const MapKernels* avx512_map_kernels() {
    return nullptr;
}
#endif

}  // namespace zota::drc
