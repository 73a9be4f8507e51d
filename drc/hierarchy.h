#pragma once
// map_layers: the checked cell with its whole hierarchy of placed cells, drawn into the pixels
// of one tile. Level 0 is the checked cell's own instance list; a placed cell is descended
// into when its placed extent meets the tile (touching edges count) and its rank is 1 to 14 at
// level 0, or at least 1 and below the rank of the cell it sits in deeper down; its instances
// are walked first, then its own shapes are drawn with its transform. The checked cell's own
// shapes come last. Texts, single-vertex paths and open polygons (width 0, last point not the
// first) are not drawn.
//
// Cell files are read with the reduced readers through the checker's object store, once per
// run: the boxes, paths and instances of each cell are kept in memory, so every further
// instance and tile draws from memory. What is drawn is the same as reading each file again
// for every instance and tile (nothing changes the files during a run); a cell is still read
// only when one of its placements first meets a tile, so a broken cell outside the checked
// area stops nothing. Shapes are kept by layer; the order in which shapes are drawn cannot
// change a pixel of M or of the overlaps.
//
// Thread-safe: tiles on several threads share one Hierarchy; files are read under a lock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/cell_directory.h"
#include "db/records.h"
#include "db/store.h"
#include "drc/map.h"
#include "drc/map_ops.h"
#include "drc/raster.h"
#include "drc/tiling.h"

namespace zota::drc {

// The fatal errors of a run.
enum class FatalError : std::uint8_t {
    none,
    maps_memory,      // "Not Enough Memory for Maps!"
    file_not_loaded,  // "Internal File Failed to Load!"
    dos_memory,       // "Out of DOS Memory!"
    virtual_memory,   // "Out of XMS/EMS Memory!"
};
const char* fatal_message(FatalError error);

// Layers 0..127 (the 7-bit layer field); a shape is drawn when its layer is in the set.
struct LayerSet {
    std::uint64_t bits[2] = {0, 0};
    void add(int layer) { bits[(layer >> 6) & 1] |= std::uint64_t{1} << (layer & 63); }
    bool has(int layer) const { return (bits[(layer >> 6) & 1] >> (layer & 63)) & 1u; }
};

// A placement: orientation first, then the offset.
struct Transform {
    int orientation = 0;
    std::int64_t dx = 0, dy = 0;
    Point64 apply(std::int64_t x, std::int64_t y) const {
        const OrientedPoint<std::int64_t> p = orient_point(orientation, x, y);
        return {p.x + dx, p.y + dy};
    }
    // This transform applied after `inner`.
    Transform after(const Transform& inner) const;
};

// One cell's drawable shapes, by layer.
struct CellShapes {
    struct Box {
        std::int32_t left, bottom, right, top;
    };
    struct Path {
        std::int32_t width;
        std::uint32_t first;                    // into points
        std::uint32_t count;                    // vertices, at least 2
        std::int32_t left, bottom, right, top;  // the rectangle of the vertices
    };
    std::vector<Box> boxes;   // sorted by layer; boxes of layer k: box_start[k]..box_start[k+1]
    std::vector<Path> paths;  // likewise
    std::vector<IntPoint> points;
    std::uint32_t box_start[129] = {};
    std::uint32_t path_start[129] = {};
    LayerSet layers;  // layers with at least one shape
};

struct Placement {
    int cell = 0;
    Transform transform;
};

class Hierarchy {
  public:
    // `directory` and `store` outlive the hierarchy; the store is used only to read files.
    Hierarchy(const CellDirectory& directory, ObjectStore& store, std::string pool_prefix);
    ~Hierarchy();

    // Clears M (and leaves R as given: in overlap mode `overlap` receives the overlaps) and
    // draws every shape of `layers` of cell `cell` and its hierarchy within `window`. Returns
    // the fatal error met (mapping stops at once), or none; an abort seen by `poll` between
    // placed cells stops mapping early and returns none (the caller sees the abort itself).
    FatalError map_layers(int cell, const LayerSet& layers, const TileWindow& window, double wmlt,
                          Map& m, Map* overlap, const AbortPoll& poll);

    // Cells read so far, for tests.
    int cells_read() const { return cells_read_.load(); }

  private:
    struct CellData;
    struct Walk;
    // The cell's instances or shapes, read on first use; null with `error` set when reading
    // failed.
    const std::vector<Placement>* instances(int cell, FatalError& error);
    const CellShapes* shapes(int cell, FatalError& error);
    CellData* data(int cell);
    FatalError read_cell_instances(int cell, CellData& data);
    FatalError read_cell_shapes(int cell, CellData& data);
    void walk_level(Walk& walk, int cell, int depth, int parent_rank, const Transform& transform);
    void draw_shapes(Walk& walk, const CellShapes& shapes, const Transform& transform);

    const CellDirectory& directory_;
    ObjectStore& store_;
    std::string pool_prefix_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<CellData>> cells_;  // by directory number
    std::atomic<int> cells_read_{0};
};

}  // namespace zota::drc
