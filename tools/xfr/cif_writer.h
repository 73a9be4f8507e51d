#pragma once
// A ShapeSink that writes CIF: a symbol per cell ("DS n a b;" with the cell's directory number
// n and a/b the centimicrons in one basic unit, so coordinates are basic units; "9 NAME;" gives
// its name), layer n as "L L<n>;", and at the end a call of each top cell and "E".
//   box           B length width centre (P of four corners when the centre is not whole)
//   wire          W with the absolute width: CIF wires have their ends extended by half the
//                 width, so a wire with extended ends is written as it is and one with flush
//                 ends as a polygon of its outline (noted)
//   polygon       P with the polygon's points, without the closing point
//   open path     W 0 with the path's points
//   text          94 TEXT X Y; on its layer (CIF texts have neither size nor orientation:
//                 noted; blanks, semicolons and parentheses become "_")
//   instance      C n with M Y for a mirrored orientation, R for the quarter turns, T for the
//                 position
// Symbols are written after the symbols they call.
#include <cstdint>
#include <string>

#include "db/atomic_file.h"
#include "db/wide_path.h"
#include "tools/xfr/export.h"

namespace zota::xfr {

// The DS scale a/b for one basic unit of `metres_per_basic` metres: a/b centimicrons, b a
// power of ten up to 10^6; `exact` false when no such ratio is exact (the nearest is given).
struct CifScale {
    long a = 1, b = 1;
    bool exact = true;
};
CifScale cif_scale_for(double metres_per_basic);

class CifWriter : public ShapeSink {
  public:
    CifWriter(AtomicFile& out, const CifScale& scale, Notes& notes);
    void begin_cell(int cell, const std::string& name) override;
    void box(int layer, std::int32_t left, std::int32_t bottom, std::int32_t right,
             std::int32_t top) override;
    void wire(int layer, std::int32_t width, const IntPoint* points, int count) override;
    void polygon(int layer, const IntPoint* points, int count) override;
    void open_path(int layer, const IntPoint* points, int count) override;
    void text(int layer, IntPoint at, std::string_view text, std::int32_t size,
              int orientation) override;
    void instance(int cell, const std::string& name, std::int32_t x, std::int32_t y,
                  int orientation) override;
    void end_cell() override;
    bool ok() const override { return ok_; }
    std::string message() const override { return message_; }
    // The calls of the top cells, "E" and the last bytes; false when anything failed.
    bool finish(const std::vector<int>& top_cells);

  private:
    void use_layer(int layer);
    void points(const IntPoint* p, int count);
    void flush_if_full();

    AtomicFile& out_;
    CifScale scale_;
    Notes& notes_;
    std::string buffer_;
    int layer_ = -1;
    Outline outline_;
    bool ok_ = true;
    std::string message_;
};

}  // namespace zota::xfr
