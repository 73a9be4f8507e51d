#pragma once
// Appending records to the cell in a store, for code that makes cells: example drawings,
// test fixtures, importers. Each call checks room first (with the store's own limit
// messages), appends the records with their links (vertex owners, next numbers, a text's
// character vertices) and returns the new record's number, or 0 when the store refused; a
// refused call leaves the counts as they were.
#include <cstdint>
#include <string_view>

#include "db/cell_files.h"
#include "db/store.h"

namespace zota {

// A box on `layer`, stored normalised (left <= right, bottom <= top).
[[nodiscard]] int append_box(ObjectStore& store, int layer, std::int32_t left, std::int32_t bottom,
                             std::int32_t right, std::int32_t top);
// A wire (width != 0) or polygon (width 0) through `count` points.
[[nodiscard]] int append_path(ObjectStore& store, int layer, std::int32_t width,
                              const IntPoint* points, int count);
// A text of at most 40 characters at `at`, of character size `size` and orientation 0..7.
[[nodiscard]] int append_text(ObjectStore& store, int layer, IntPoint at, std::string_view text,
                              std::int32_t size, int orientation);
// An instance of directory cell `cell` in list `list`.
[[nodiscard]] int append_instance(ObjectStore& store, int list, int cell, std::int32_t x,
                                  std::int32_t y, int orientation);

// Adds the cell now in the store to the directory as `name` of `rank`, refreshes its entry
// from the store (extent and counts; placed cells must already be in the directory) and
// writes its files to the drawing folder (the directory file itself is the caller's).
// Returns the new cell's number, or 0 when the directory is full or a file could not be
// written.
[[nodiscard]] int save_new_cell(CellFiles& files, std::string_view name, int rank);

}  // namespace zota
