#pragma once
// Reading a GDSII stream into a Library. The reader survives any bytes: every record's length
// and data type are checked against the format, records out of place end the read with a
// message naming the record and its byte offset, and a file that stops before ENDLIB is
// refused. Within those rules it is forgiving where a reading is clear: a BOUNDARY that does
// not close is closed, the bytes after ENDLIB (tape padding) are not looked at, and what the
// drawing cannot hold (nodes, properties, element flags, library metadata, a second definition
// of a structure) is passed over and noted once per kind.
//
// What becomes what:
//   BOUNDARY        a box when its five points are an axis-parallel rectangle, else a polygon
//   BOX             a box: the bounding box of its points (BOXTYPE stands for the datatype)
//   PATH            a wire: PATHTYPE 0 flush, 1 round, 2 extended, 4 custom extensions; a
//                   negative WIDTH is an absolute width
//   TEXT            a text: TEXTTYPE stands for the datatype; MAG gives the size in user units
//   SREF, AREF      placements; STRANS, MAG and ANGLE as the format defines them
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/xfr/library.h"

namespace zota::xfr {

// Where the reader takes its bytes from, a piece at a time: the reader keeps a window of about
// a megabyte, so a file of any size is read without a copy of the whole of it.
class GdsSource {
  public:
    virtual ~GdsSource() = default;
    // Up to `most` bytes into `into`; 0 at the end (or after a failure, see failed()).
    virtual std::size_t read(std::uint8_t* into, std::size_t most) = 0;
    virtual bool failed() const { return false; }
};

// Reads a GDSII stream. False with `message` (including the byte offset where it applies) when
// the bytes are no complete stream or the source fails; `library` then holds what was read.
bool read_gds(GdsSource& source, Library& library, std::string& message);
// The same on `size` bytes in memory.
bool read_gds(const std::uint8_t* data, std::size_t size, Library& library, std::string& message);
// The same on an open file, from its current position.
bool read_gds(std::FILE* file, Library& library, std::string& message);

}  // namespace zota::xfr
