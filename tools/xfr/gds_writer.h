#pragma once
// A ShapeSink that writes a GDSII stream: one library, a structure per cell. Layer n is GDS
// layer n with datatype 0; one database unit is one basic unit.
//   box           BOUNDARY of five points, counter-clockwise from the lower left corner
//   wire          PATH, PATHTYPE 0 (flush ends) for a positive width, 2 (ends extended by half
//                 the width) for a negative one, WIDTH the absolute width
//   polygon       BOUNDARY with the polygon's points (the closing point included)
//   open path     PATH of WIDTH 0, PATHTYPE 0
//   text          TEXT, TEXTTYPE 0, PRESENTATION left bottom, STRANS (reflection for a mirrored
//                 orientation), MAG the size in user units, ANGLE the quarter turns
//   instance      SREF with STRANS and ANGLE for the orientation (none for orientation 0)
// An element of more than 8191 points does not fit one XY record: the writer then fails.
#include <cstdint>
#include <string>

#include "db/atomic_file.h"
#include "tools/xfr/export.h"
#include "tools/xfr/gds_format.h"

namespace zota::xfr {

struct GdsLibraryHeader {
    std::string name;          // LIBNAME
    double user_per_db = 0.1;  // one database unit in user units (1 / basic units per unit)
    double metres_per_db = 1e-7;
    // BGNLIB and BGNSTR times.
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class GdsWriter : public ShapeSink {
  public:
    // Writes the library header into `out` (open, not yet committed).
    GdsWriter(AtomicFile& out, const GdsLibraryHeader& header);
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
    // ENDLIB and the last bytes; false when anything failed.
    bool finish();

  private:
    void element_layer(int type, int layer);
    bool put_points(const IntPoint* points, int count);
    void flush_if_full();
    void fail(const std::string& text);
    void time_stamp(int type);

    AtomicFile& out_;
    GdsLibraryHeader header_;
    GdsRecordBuffer buffer_;
    std::vector<std::int32_t> xy_;
    std::string cell_name_;
    bool ok_ = true;
    std::string message_;
};

}  // namespace zota::xfr
