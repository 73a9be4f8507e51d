#pragma once
// The cell directory: every cell of the drawing with its rank, extent and object counts,
// loaded from CELLS5.DBD at start and written back on every save of the active cell. It is
// the authority for which cells exist and for the rank rule (a cell holds instances only of
// cells of lower rank), which keeps the hierarchy acyclic and at most 15 deep.
//
// CELLS5.DBD is text: "%d\n" with the count, then per cell "%s\n" (name) and
// "%d %ld %ld %ld %ld %d %d %u %d\n" (rank_word, left, bottom, right, top, box_total,
// path_total, vertex_total, instance_total), then one "\n". The reader takes the fields
// separated by any white space, so one line per cell reads the same.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zota {

class ObjectStore;
class CellFiles;

inline constexpr const char* directory_file_name = "CELLS5.DBD";
inline constexpr int directory_capacity = 512;  // cells 1..512
// Copy and make refuse a new cell when this many exist; opening by name may add the 512th.
inline constexpr int directory_copy_limit = 511;
inline constexpr int cell_name_chars = 8;
inline constexpr int max_rank = 15;
inline constexpr int recent_capacity = 9;

namespace rank_bits {
inline constexpr std::uint16_t rank_mask = 0x000f;    // rank 1..15
inline constexpr std::uint16_t pool = 1u << 4;        // geometry lives in the pool folder
inline constexpr std::uint16_t bp5_cached = 1u << 5;  // copies on the RAM disk: memory only,
inline constexpr std::uint16_t cl5_cached = 1u << 6;  // never written to the file
inline constexpr std::uint16_t old_pool = 1u << 8;    // older marking of pool cells
}  // namespace rank_bits

// A cell's extent in basic units.
struct CellExtent {
    std::int32_t left = 0, bottom = 0, right = 0, top = 0;
};

struct CellEntry {
    std::string name;  // 1..8 characters, upper case
    std::uint16_t rank_word = 0;
    std::int32_t left = 0, bottom = 0, right = 0, top = 0;
    std::int16_t box_total = 0;
    std::int16_t path_total = 0;
    std::uint16_t vertex_total = 0;
    std::int16_t instance_total = 0;

    int rank() const { return rank_word & rank_bits::rank_mask; }
    bool pool() const { return (rank_word & rank_bits::pool) != 0; }
    bool bp5_cached() const { return (rank_word & rank_bits::bp5_cached) != 0; }
    bool cl5_cached() const { return (rank_word & rank_bits::cl5_cached) != 0; }
    void set_flag(std::uint16_t bit, bool on) {
        rank_word = static_cast<std::uint16_t>(on ? rank_word | bit : rank_word & ~bit);
    }
    CellExtent extent() const { return {left, bottom, right, top}; }
};

class CellDirectory {
  public:
    CellDirectory() { entries_.resize(1); }

    int cell_count() const { return static_cast<int>(entries_.size()) - 1; }
    // Entry `cell` (1..cell_count), or null. The pointer stays valid until the next
    // add_entry, remove_entry, clear or read.
    CellEntry* entry(int cell) {
        return cell >= 1 && cell <= cell_count() ? &entries_[static_cast<std::size_t>(cell)]
                                                 : nullptr;
    }
    const CellEntry* entry(int cell) const {
        return cell >= 1 && cell <= cell_count() ? &entries_[static_cast<std::size_t>(cell)]
                                                 : nullptr;
    }
    void clear() { entries_.resize(1); }

    // Number of the cell named `name` (compared after upper-casing), 0 when none; its rank
    // and pool bit through the optional pointers (left alone when none).
    int find_cell(std::string_view name, int* rank = nullptr, bool* pool = nullptr) const;
    // Appends a cell with zero extent and counts; returns its number (the new cell_count),
    // or 0 when the directory already holds 512 cells. The name is upper-cased and cut to
    // 8 characters; the rank is kept in bits 0-3.
    [[nodiscard]] int add_entry(std::string_view name, int rank);
    // Sets entry `cell` from the active cell in `store`: rank `rank` (other bits of
    // rank_word kept), the extent computed now (cell_extent) and the counts box_count,
    // path_count, vertex_count and list 0's instance_count. False for a bad cell number.
    [[nodiscard]] bool refresh_entry(int cell, ObjectStore& store, int rank);
    // Removes entry `cell`, moving later entries down (instances that name later cells are
    // the caller's to renumber). False for a bad number.
    [[nodiscard]] bool remove_entry(int cell);

    // The naming rule with this directory's count (at most 511 cells, so a new one fits).
    bool is_valid_cell_name(std::string_view name) const;

    // Recently used cells, most recent first, at most 9, empty at start.
    const std::vector<std::string>& recent() const { return recent_; }
    // Moves `name` (upper-cased) to the front, dropping it from its old place and the
    // oldest name when the list is full.
    void remember_recent(std::string_view name);
    void forget_recent(std::string_view name);

    // Set by the readers when the file was damaged: cut short, a field that is not a
    // number, a count outside 0..512, a name longer than 8 characters (cut to 8), or text
    // after the last cell. The entries read before the damage are kept.
    bool damaged = false;

  private:
    std::vector<CellEntry> entries_;  // [0] unused: cells are numbered from 1
    std::vector<std::string> recent_;
};

// The naming rule: 1 to 8 characters, none below 33 or above 126, none of " * + , . / : ;
// < = > ? [ \ ] | and DEL, not a device name (CON, PRN, AUX, NUL, CLOCK$, COM1-COM4,
// LPT1-LPT3; compared after upper-casing), and `cell_count` at most 511.
bool is_valid_cell_name(std::string_view name, int cell_count);
// True when cell `child` exists and its rank is below `parent_rank`.
bool rank_allows(const CellDirectory& directory, int parent_rank, int child);

// Reads CELLS5.DBD (the editor's reader: names upper-cased, a rank_word with bit 8 becomes
// its rank with the pool bit). False when the file cannot be opened or read; the directory
// is then empty. Values are taken at their field's width: rank_word keeps its low 16 bits,
// extents and counts are limited to their field's range (a count of 40,000 boxes reads as
// 32,767, above every capacity). Only the first text_file_limit bytes (db/text_lines.h) are
// read.
[[nodiscard]] bool read_directory(CellDirectory& directory,
                                  const std::string& path = directory_file_name);
// The extractor's and the checker's reader: the same, but rank_word is kept as read.
[[nodiscard]] bool read_directory_reduced(CellDirectory& directory,
                                          const std::string& path = directory_file_name);
// The same on bytes in memory (the directory is cleared first).
void parse_directory(std::string_view bytes, CellDirectory& directory, bool reduced);

// The file's bytes: rank_word written without the cached bits.
std::string format_directory(const CellDirectory& directory);
// Replaces the file atomically; false when it cannot be written (the old file stays).
[[nodiscard]] bool write_directory(const CellDirectory& directory,
                                   const std::string& path = directory_file_name);
// refresh_entry(refresh_cell, store, rank) first when refresh_cell names a cell.
[[nodiscard]] bool write_directory(CellDirectory& directory, ObjectStore& store, int refresh_cell,
                                   int rank, const std::string& path = directory_file_name);

// The active cell's extent: its boxes, its paths (wires and polygons widened by h = |width|
// / 2 at every vertex; a text by h around its reference point, reaching
// round(n x 1.5 x h) on its reading side, n = 4 x the non-zero words of its character
// vertices) and, for rank 2 or more, the placed outlines of list 0's instances. An empty cell
// gives -8,388,608..8,388,608 both ways. Chains are walked with VertexWalk; instances of
// unknown cells are passed over; results stay within the 32-bit range.
CellExtent cell_extent(ObjectStore& store, const CellDirectory& directory, int rank);
// The outline of a placed cell: `extent` transformed by orientation `orientation` and moved
// by (x, y), ordered so that left <= right and bottom <= top (limited to the 32-bit range).
CellExtent placed_extent(const CellExtent& extent, int orientation, std::int32_t x, std::int32_t y);

// The three backups of the active cell, each a .BP5 and a .CL5 in the drawing folder.
enum class BackupKind { cell, sort, dss };
// "CELLBKUP", "SORTBKUP", "DSSBKUP".
const char* backup_name(BackupKind kind);
// Writes the store's geometry and list 0 under the backup name, without the marks (as a
// save writes them; the store keeps its marks): 0 on success, non-zero when either file
// could not be written (the old backup file then stays).
[[nodiscard]] int write_backup(CellFiles& files, BackupKind kind);

}  // namespace zota
