#pragma once
// The cell files. NAME.BP5 holds a cell's geometry in three sections (boxes of 18 bytes,
// paths of 8, vertices of 12), each ended by a record of zero bytes; NAME.CL5 its instances
// (10 bytes each) ended by 10 zero bytes. Both are the store's records byte for byte.
//
// A section ends at a record whose first 16-bit word is 0, at the end of the file (a record
// cut short is dropped), or when the store's capacity for the kind is reached; records past
// the capacity are read over up to the section's end, so the next section starts where it
// should. References inside a file are not trusted: after every geometry read the chains
// are repaired (ObjectStore::repair_chains: links that leave the vertices, loop or join
// another chain are cut; sound files stay as they were), owners are kept as read, and every
// walk along the links is bounded (VertexWalk).
//
// Every file is replaced atomically (db/atomic_file.h): a failed write leaves the old file.
// All readers and writers return 0 for success and non-zero for failure.
//
// File names are prefix + name + ".BP5" / ".CL5". Prefixes: empty (the drawing folder, the
// current directory), the RAM disk prefix (the RDISK= folder with "/" appended; the cache is
// on only when that folder is not the current directory), or the pool prefix (the POOL=
// folder, a "/" appended when it lacks one). Folder names keep their case. A cell name
// from a file is used only when it passes the character rule of cell names (1 to 8 of the
// allowed characters; no "/", "\\", "." or ":"), so CELLS5.DBD can never point a read or a
// write outside its folder; such a cell's operations fail like a missing file.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "db/atomic_file.h"
#include "db/cell_cache.h"
#include "db/cell_directory.h"
#include "db/store.h"

namespace zota {

// "%s%s.BP5" / "%s%s.CL5".
std::string geometry_file_name(const std::string& prefix, const std::string& name);
std::string instances_file_name(const std::string& prefix, const std::string& name);
// A folder as a prefix: empty stays empty, otherwise it ends in exactly one "/" (a
// trailing backslash counts as the separator and is turned into "/").
std::string folder_prefix(const std::string& folder);

inline constexpr const char* ram_disk_message = "RAM Disk Full or Unavailable ... Using Hard Disk!";

// Shared by the readers and writers of the editor.
struct LoaderState {
    int resident_cell = 0;  // cell whose geometry is in the store now; 0 = none or unknown
    bool geometry_failed = false;
    bool instances_failed = false;
    bool ram_disk_on = false;
    bool ram_disk_lost = false;     // a RAM disk write failed since the cell was opened
    bool ram_write_failed = false;  // the last RAM disk copy failed
    bool quiet_ram_errors = false;  // set while a cell is saved
    std::string ram_disk_prefix;
    std::string pool_prefix;
    // The last capacity refusal: "%s Cells", "%s Boxes", "%s Paths" or "%s Vertices".
    std::string last_message;
};

// The editor's cell files over one store and one directory (both outlive it).
class CellFiles {
  public:
    CellFiles(ObjectStore& store, CellDirectory& directory)
        : store_(store), directory_(directory) {}

    ObjectStore& store() { return store_; }
    CellDirectory& directory() { return directory_; }
    LoaderState state;
    // The files this object read or wrote, kept in memory (db/cell_cache.h): every reader
    // here takes a file's bytes from it and every writer here refreshes it. Whoever lets
    // another program change cell files clears it afterwards.
    CellFileCache cache;

    // The POOL= folder (see folder_prefix).
    void set_pool_folder(const std::string& folder);
    // The RDISK= folder: the cache is on when it is non-empty and not the current
    // directory. A folder that is missing or full turns up on the first copy, which then
    // falls back to the drawing folder with ram_disk_message. Returns ram_disk_on.
    bool set_ram_disk(const std::string& folder);
    // What opening a cell resets: resident_cell, ram_disk_lost, ram_write_failed and the
    // failure flags.
    void start_cell();

    // ---- Readers ------------------------------------------------------------------------
    // Reads prefix+name.CL5 into list `list` after its first `keep` instances (keep 0
    // replaces the list and forgets the cells held by lists `list`..15).
    [[nodiscard]] int read_instances(const std::string& prefix, const std::string& name, int list,
                                     int keep);
    // The cell's instances from the drawing folder into `list`, replacing / appending, after
    // the capacity test (entry's instance_total + kept below 16,381; else "%s Cells" into
    // last_message and nothing is read). On success of a load level_cell[list] = cell; an
    // append leaves level_cell alone (the list then holds more than one cell's instances).
    [[nodiscard]] int load_instances(int cell, int list);
    [[nodiscard]] int append_instances(int cell, int list);
    // load_instances through the RAM disk cache.
    [[nodiscard]] int load_instances_cached(int cell, int list);
    // Replaces list 0 from NAME.CL5 of the drawing folder (backups).
    [[nodiscard]] int load_instances_by_name(const std::string& name);

    // Reads prefix+name.BP5 (the pool prefix instead when from_pool) into the store: a plain
    // load replaces the geometry, an append adds it after the current records and moves its
    // links into the merged numbering (owners + old path count; non-zero first_vertex and
    // next + old vertex count), so callers need not renumber.
    [[nodiscard]] int read_geometry(const std::string& prefix, const std::string& name,
                                    bool from_pool, bool append = false);
    // The cell's geometry after the capacity test with its entry's counts (boxes, paths and
    // vertices each within capacity together with what is kept; refusals put "%s Boxes",
    // "%s Paths", "%s Vertices" into last_message). A pool cell reads from the pool folder,
    // or from the RAM disk when it is cached there; others from the drawing folder.
    // load_geometry sets resident_cell = cell on success; append_geometry leaves it.
    [[nodiscard]] int load_geometry(int cell);
    [[nodiscard]] int append_geometry(int cell);
    [[nodiscard]] int load_geometry_cached(int cell);
    // Replaces the geometry from NAME.BP5 of the drawing folder (backups of the active
    // cell). resident_cell becomes `as_cell`: the active cell when its backup is restored
    // into it, or 0 (unknown) otherwise, so that drawing never takes the store's geometry
    // for a cell it is not.
    [[nodiscard]] int load_geometry_by_name(const std::string& name, int as_cell = 0);

    // ---- Writers ------------------------------------------------------------------------
    // Each writes one file; with `into` the new file is handed to that transaction, which
    // puts it in place at its commit (nothing changes before), else it replaces the old file
    // at once.
    [[nodiscard]] int write_instances(const std::string& prefix, const std::string& name, int list,
                                      FileTransaction* into = nullptr);
    // List 0 to the drawing folder.
    [[nodiscard]] int save_instances(int cell, FileTransaction* into = nullptr);
    [[nodiscard]] int save_instances_by_name(const std::string& name);
    // List `list` to the RAM disk. Success sets the cell's cl5_cached; failure sets
    // ram_write_failed, shows ram_disk_message (not while quiet_ram_errors), clears
    // cl5_cached and removes the RAM disk copy. cache_geometry likewise with bp5_cached.
    [[nodiscard]] int cache_instances(int cell, int list);
    [[nodiscard]] int write_geometry(const std::string& prefix, const std::string& name,
                                     FileTransaction* into = nullptr);
    [[nodiscard]] int save_geometry(int cell, FileTransaction* into = nullptr);
    [[nodiscard]] int save_geometry_by_name(const std::string& name);
    [[nodiscard]] int cache_geometry(int cell);
    // The selected-objects files of cell making: list-0 instances with `selected` (written
    // without it, ended by 6 zero bytes); boxes with an edge bit (bits 8-11 cleared), paths
    // with `selected` (cleared) and their chains renumbered 1, 2, 3 ... in path order, each
    // vertex owned by its path's new number with `next` = its number + 1 or 0.
    [[nodiscard]] int write_selected_instances(const std::string& prefix, const std::string& name);
    [[nodiscard]] int write_selected_geometry(const std::string& prefix, const std::string& name);

    // Saves the active cell (marks already cleared, entry refreshed): a rank-1 cell with no
    // instances loses a stale NAME.CL5; rank 2 or more writes its instances; then its
    // geometry; RAM disk copies when the cache is on; RAM disk failures stay quiet. With
    // `into` the drawing-folder changes are that transaction's (the caller adds the directory
    // after them and commits); without, they are made together here. Non-zero when a
    // drawing-folder file could not be written or deleted (nothing of them changed then).
    [[nodiscard]] int save_cell(int cell, int rank, FileTransaction* into = nullptr);
    // After the transaction holding a save_cell of `cell` was committed: the store's records,
    // as saved, become the memory copies of the cell's files, as a save without a transaction
    // leaves them.
    void keep_saved_cell(int cell, int rank);
    // Before drawing descends into placed cells: when the active cell's geometry is in the
    // store, write it to the RAM disk (or, when the cache is off or lost, to the drawing
    // folder; a failed RAM disk write marks the cache lost and writes the drawing folder).
    [[nodiscard]] int park_active_cell(int active_cell);
    // After: load the active cell's geometry again when another cell's is resident.
    [[nodiscard]] int restore_active_cell(int active_cell);

  private:
    [[nodiscard]] int read_instances_checked(int cell, int list, int keep, bool cached);
    [[nodiscard]] int read_geometry_checked(int cell, bool append, bool cached);
    std::string geometry_prefix(const CellEntry& entry) const;

    ObjectStore& store_;
    CellDirectory& directory_;
};

// ---- Reduced readers of the extractor and the checker -----------------------------------
// No RAM disk, no capacity test before reading; the section limits are the store's own
// capacities (so the extractor's layout stops boxes at 32,736 and paths at 17,550), and the
// extractor's work fields are 0 after reading. They never write.

// NAME.CL5 of the drawing folder into list `list` (replacing it).
[[nodiscard]] int read_instances_reduced(ObjectStore& store, const std::string& name, int list);
// pool_prefix+NAME.BP5 when from_pool, else NAME.BP5 (replacing the geometry).
[[nodiscard]] int read_geometry_reduced(ObjectStore& store, const std::string& pool_prefix,
                                        const std::string& name, bool from_pool);

// ---- Records without a store ----------------------------------------------------------
// For a program with a small store of its own (the font maker's one page per kind).

// The most records of each kind a read keeps.
struct GeometryLimits {
    int boxes;
    int paths;
    int vertices;
};
// Reads the three sections of a .BP5 file from the stream's current position, by the rules
// above, with `limits` in place of a store's capacities: each record kept is handed to `take`
// with its kind (its file bytes: box_bytes, path_bytes or vertex_bytes of them); the records
// past a limit are read over to the section's end. Nothing is repaired: the records are as
// the file holds them. False when a read fails.
[[nodiscard]] bool read_geometry_records(
    std::FILE* file, const GeometryLimits& limits,
    const std::function<void(PageKind, const std::uint8_t*)>& take);

// The readers on bytes in memory, for the fuzz targets and tests; the same results.
[[nodiscard]] int read_instances_bytes(ObjectStore& store, const std::uint8_t* data,
                                       std::size_t size, int list, int keep);
[[nodiscard]] int read_geometry_bytes(ObjectStore& store, const std::uint8_t* data,
                                      std::size_t size, bool append);

}  // namespace zota
