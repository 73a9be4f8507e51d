#pragma once
// The map operators on vectors of several 64-bit words, built once for each instruction set
// (SSE2: two words a vector, AVX2: four, AVX-512: eight) in files of their own, and chosen at
// run time for the processor (drc/map_ops.h). Each gives exactly the pixels of the operator of
// the same name in drc/map_ops.h; the growth steps of EXPR and EXPRS are built from them there.
#include "drc/map.h"

namespace zota::drc {

struct MapKernels {
    const char* name;
    int vector_words;  // 64-bit words in one vector
    void (*invert)(Map& r);
    void (*and_into)(Map& r, const Map& s);
    void (*or_into)(Map& r, const Map& s);
    void (*xor_into)(Map& r, const Map& s);
    void (*or_and_into)(Map& m, const Map& x, const Map& y);  // m |= x and y
    bool (*any_set)(const Map& r);
    bool (*equal)(const Map& a, const Map& b);
    // dst |= src moved; dst may be src (the move then uses src as it was).
    void (*or_moved_right)(Map& dst, const Map& src);
    void (*or_moved_left)(Map& dst, const Map& src);
    void (*or_moved_up)(Map& dst, const Map& src);
    void (*or_moved_down)(Map& dst, const Map& src);
    // dst = src or src moved right; dst is not src.
    void (*grown_right)(Map& dst, const Map& src);
    void (*gap_capture)(const Map& x, Map& m);
    void (*double_map)(Map& r);
    // One growth step of EXPR from `start` into `grown` (not `start`), with the gap captures
    // of its four passes into `m` (and of the start itself with `capture_start`): square or
    // diamond as said. `scratch` is three maps of work space. True when `grown` differs from
    // `start`.
    bool (*grow_step)(const Map& start, Map& grown, Map& m, Map* scratch, bool square,
                      bool capture_start);
};

// The kernels of each instruction set, or null when this build has none for it. Whether the
// processor can run them is the caller's question (drc/map_ops.cpp asks it).
const MapKernels* sse2_map_kernels();
const MapKernels* avx2_map_kernels();
const MapKernels* avx512_map_kernels();

}  // namespace zota::drc
