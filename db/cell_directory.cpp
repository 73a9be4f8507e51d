/*
 * Turns the text of the directory file into numbered entries and back, applies the naming and rank
 * rules, computes the extent recorded for the active cell, and writes that cell's backups. Bytes
 * pass through FieldReader into parse_directory, which appends entries with add_entry and then
 * fills their fields; a damaged text still yields the entries before the damage, with the flag
 * set. Writing formats the entries and replaces the file atomically, after refreshing one entry
 * from the store when the caller names it. That refresh reads the recorded extents of the cells
 * placed in the active one, so their entries must be current first.
 */
#include "db/cell_directory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "db/atomic_file.h"
#include "db/cell_files.h"
#include "db/store.h"
#include "db/text_lines.h"

namespace zota {

namespace {

// These are compared with the whole upper-cased name, so "com1" is refused while "COM10" passes.
constexpr const char* device_names[] = {"CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1",
                                        "COM2", "COM3", "COM4", "LPT1", "LPT2",   "LPT3"};
// Codes below 33 and from 128 up are not listed, because the signed comparison in
// is_valid_cell_name refuses them before this table is searched.
constexpr unsigned char forbidden_chars[] = {34, 42, 43, 44, 46, 47, 58,  59, 60,
                                             61, 62, 63, 91, 92, 93, 124, 127};

// A NUL byte separates fields too: a name is a C string, so it can never hold one.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

// Whitespace-separated fields, as the scanning format takes them.
class FieldReader {
  public:
    explicit FieldReader(std::string_view text) : text_(text) {}
    // The field is a view into the parsed text, usable only while those bytes live. False means
    // that nothing but separators was left, which parse_directory reads as a cut-off entry or,
    // after the last cell, as the proper end.
    bool word(std::string_view& out) {
        while (at_ < text_.size() && is_space(text_[at_]))
            ++at_;
        std::size_t start = at_;
        while (at_ < text_.size() && !is_space(text_[at_]))
            ++at_;
        out = text_.substr(start, at_ - start);
        return !out.empty();
    }
    // A whole field of optional sign and digits; out-of-range values saturate.
    bool number(long long& out) {
        std::string_view w;
        if (!word(w)) return false;
        std::size_t i = 0;
        bool negative = false;
        if (w[0] == '-' || w[0] == '+') {
            negative = w[0] == '-';
            i = 1;
        }
        // A sign alone is not a number.
        if (i == w.size()) return false;
        long long v = 0;
        for (; i < w.size(); ++i) {
            // Digits past the saturation point are still checked, so a long run that ends in a
            // letter is refused. The value stays below 10^15, so neither the multiplication nor
            // the negation can overflow.
            if (w[i] < '0' || w[i] > '9') return false;
            // Past 15 digits the value is far outside every field and only saturates.
            if (v < 100000000000000LL) v = v * 10 + (w[i] - '0');
        }
        out = negative ? -v : v;
        return true;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// For example, 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a negative coordinate.
std::int32_t clamp32(long long v) {
    return static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// A count is limited to its field's range, never wrapped: a cell of 32,770 boxes must count
// as more than the store holds, not as a negative number that passes every capacity test.
std::int16_t count16(long long v) {
    return static_cast<std::int16_t>(std::clamp<long long>(v, INT16_MIN, INT16_MAX));
}
// Vertex totals use the whole unsigned range: 40,000 stays 40,000 here, where count16 would give
// 32,767. A negative value becomes 0.
std::uint16_t ucount16(long long v) {
    return static_cast<std::uint16_t>(std::clamp<long long>(v, 0, UINT16_MAX));
}

}  // namespace

// ---- Names and ranks --------------------------------------------------------------------

bool is_valid_cell_name(std::string_view name, int cell_count) {
    if (name.empty() || name.size() > static_cast<std::size_t>(cell_name_chars)) return false;
    // With 511 cells a name can still pass, since the new cell becomes number 512; with 512 every
    // name is refused.
    if (cell_count > directory_copy_limit) return false;
    for (char ch : name) {
        // Compared as signed bytes: every code from 128 up reads negative and is refused too.
        auto c = static_cast<signed char>(ch);
        // Refusing blanks and control codes also keeps a name one field of the file, which is
        // split at white space.
        if (c < 33) return false;
        for (unsigned char f : forbidden_chars)
            if (static_cast<unsigned char>(ch) == f) return false;
    }
    std::string upper = ascii_upper(name);
    for (const char* device : device_names)
        if (upper == device) return false;
    return true;
}

bool CellDirectory::is_valid_cell_name(std::string_view name) const {
    return zota::is_valid_cell_name(name, cell_count());
}

// The comparison is strict, so a child of the parent's own rank is refused, and with it the parent
// itself. An unknown child is refused too.
bool rank_allows(const CellDirectory& directory, int parent_rank, int child) {
    const CellEntry* e = directory.entry(child);
    return e && e->rank() < parent_rank;
}

// Stored names are upper case already, so only the argument is converted. The scan is linear and
// gives the lowest number when two entries share a name, which can happen because add_entry does
// not look for duplicates.
int CellDirectory::find_cell(std::string_view name, int* rank, bool* pool) const {
    std::string upper = ascii_upper(name);
    for (int n = 1; n <= cell_count(); ++n) {
        const CellEntry& e = entries_[static_cast<std::size_t>(n)];
        if (e.name == upper) {
            if (rank) *rank = e.rank();
            if (pool) *pool = e.pool();
            return n;
        }
    }
    return 0;
}

// Neither the naming rule nor uniqueness is tested here, so the reader can take names as the file
// has them. The mask cuts the rank to four bits: 17 would be stored as 1.
int CellDirectory::add_entry(std::string_view name, int rank) {
    if (cell_count() >= directory_capacity) return 0;
    CellEntry e;
    e.name = ascii_upper(name.substr(0, static_cast<std::size_t>(cell_name_chars)));
    e.rank_word = static_cast<std::uint16_t>(rank & rank_bits::rank_mask);
    entries_.push_back(e);
    return cell_count();
}

// The entry test also refuses 0, which protects the unused slot that makes a cell's number equal
// to its index.
bool CellDirectory::remove_entry(int cell) {
    if (!entry(cell)) return false;
    entries_.erase(entries_.begin() + cell);
    return true;
}

bool CellDirectory::refresh_entry(int cell, ObjectStore& store, int rank) {
    CellEntry* e = entry(cell);
    if (!e) return false;
    CellExtent x = cell_extent(store, *this, rank);
    // Only the four rank bits are replaced; the pool and cached bits say where the cell's files
    // are and must survive a save.
    e->rank_word = static_cast<std::uint16_t>((e->rank_word & ~rank_bits::rank_mask) |
                                              (rank & rank_bits::rank_mask));
    e->left = x.left;
    e->bottom = x.bottom;
    e->right = x.right;
    e->top = x.top;
    e->box_total = static_cast<std::int16_t>(store.box_count);
    e->path_total = static_cast<std::int16_t>(store.path_count);
    e->vertex_total = static_cast<std::uint16_t>(store.vertex_count);
    e->instance_total = static_cast<std::int16_t>(store.instance_count[0]);
    return true;
}

// Dropping the old place first keeps each name in the list once, and means the list grows by at
// most one, so a single pop_back restores the limit. The upper-cased copy is made before any
// change, so `name` may be a view of a string in the list itself.
void CellDirectory::remember_recent(std::string_view name) {
    std::string upper = ascii_upper(name);
    forget_recent(upper);
    recent_.insert(recent_.begin(), upper);
    if (recent_.size() > static_cast<std::size_t>(recent_capacity)) recent_.pop_back();
}

void CellDirectory::forget_recent(std::string_view name) {
    std::string upper = ascii_upper(name);
    recent_.erase(std::remove(recent_.begin(), recent_.end(), upper), recent_.end());
}

// ---- CELLS5.DBD -------------------------------------------------------------------------

void parse_directory(std::string_view bytes, CellDirectory& directory, bool reduced) {
    directory.clear();
    directory.damaged = false;
    FieldReader in(bytes);
    long long count = 0;
    if (!in.number(count)) {
        directory.damaged = true;
        return;
    }
    // A count outside the range is marked and then limited: 600 reads up to 512 entries, and -3
    // reads none.
    if (count < 0 || count > directory_capacity) directory.damaged = true;
    count = std::clamp<long long>(count, 0, directory_capacity);
    for (long long k = 0; k < count; ++k) {
        std::string_view name;
        long long v[9];
        // Once one field fails, the && keeps the remaining ones from being read, and the partial
        // entry is dropped whole because nothing has been added yet.
        bool complete = in.word(name);
        for (long long& field : v)
            complete = complete && in.number(field);
        if (!complete) {
            directory.damaged = true;
            return;
        }
        if (name.size() > static_cast<std::size_t>(cell_name_chars)) directory.damaged = true;
        // This cannot return 0: the directory was cleared and the count is at most 512, so the
        // pointer taken from it is not null.
        int n = directory.add_entry(name, 0);
        CellEntry& e = *directory.entry(n);
        // The conversion keeps the low 16 bits, which undoes the signed printing of
        // format_directory: -32752 in the file becomes 0x8010 again.
        auto rank_word = static_cast<std::uint16_t>(v[0]);
        // The older mark is translated and the other high bits are dropped: 0x0103 becomes 0x0013,
        // rank 3 in the pool. The reduced reading leaves 0x0103 as it is.
        if (!reduced && (rank_word & rank_bits::old_pool))
            rank_word =
                static_cast<std::uint16_t>((rank_word & rank_bits::rank_mask) | rank_bits::pool);
        e.rank_word = rank_word;
        e.left = clamp32(v[1]);
        e.bottom = clamp32(v[2]);
        e.right = clamp32(v[3]);
        e.top = clamp32(v[4]);
        e.box_total = count16(v[5]);
        e.path_total = count16(v[6]);
        e.vertex_total = ucount16(v[7]);
        e.instance_total = count16(v[8]);
    }
    // Text after the last cell means the count was damaged: cells would be lost.
    std::string_view rest;
    if (in.word(rest)) directory.damaged = true;
}

namespace {

bool read_directory_file(CellDirectory& directory, const std::string& path, bool reduced) {
    std::string bytes;
    TextFileStatus status = read_text_file(path, bytes);
    if (status != TextFileStatus::ok && status != TextFileStatus::too_long) {
        directory.clear();
        directory.damaged = false;
        return false;
    }
    parse_directory(bytes, directory, reduced);
    // This must follow parse_directory, which resets the flag. A file past the limit counts as
    // read, with the entries that fit.
    if (status == TextFileStatus::too_long) directory.damaged = true;
    return true;
}

}  // namespace

bool read_directory(CellDirectory& directory, const std::string& path) {
    return read_directory_file(directory, path, false);
}

bool read_directory_reduced(CellDirectory& directory, const std::string& path) {
    return read_directory_file(directory, path, true);
}

std::string format_directory(const CellDirectory& directory) {
    std::string out;
    // An entry with an 8-character name takes at most 91 characters, so snprintf does not cut it.
    char line[160];
    std::snprintf(line, sizeof line, "%d\n", directory.cell_count());
    out += line;
    for (int n = 1; n <= directory.cell_count(); ++n) {
        const CellEntry& e = *directory.entry(n);
        // The 16-bit fields print as the 16-bit integers they are.
        auto rank_word = static_cast<std::int16_t>(
            e.rank_word & ~(rank_bits::bp5_cached | rank_bits::cl5_cached));
        std::snprintf(line, sizeof line, "%s\n%d %ld %ld %ld %ld %d %d %u %d\n", e.name.c_str(),
                      rank_word, static_cast<long>(e.left), static_cast<long>(e.bottom),
                      static_cast<long>(e.right), static_cast<long>(e.top), e.box_total,
                      e.path_total, static_cast<unsigned>(e.vertex_total), e.instance_total);
        out += line;
    }
    out += '\n';
    return out;
}

bool write_directory(const CellDirectory& directory, const std::string& path) {
    return write_file_atomically(path, format_directory(directory));
}

// A number that names no cell, such as 0, skips the refresh and writes the directory as it stands.
bool write_directory(CellDirectory& directory, ObjectStore& store, int refresh_cell, int rank,
                     const std::string& path) {
    if (directory.entry(refresh_cell) && !directory.refresh_entry(refresh_cell, store, rank))
        return false;
    return write_directory(directory, path);
}

// ---- Extent -----------------------------------------------------------------------------

namespace {

// The bounds start inside out, with left above right, so that the first shape sets all four sides.
// If nothing widens them, the swaps at the end of cell_extent turn them into the full coordinate
// range.
struct Bounds {
    long long left = coordinate_limit, bottom = coordinate_limit;
    long long right = -coordinate_limit, top = -coordinate_limit;
    void widen(long long x0, long long y0, long long x1, long long y1) {
        left = std::min(left, x0);
        bottom = std::min(bottom, y0);
        right = std::max(right, x1);
        top = std::max(top, y1);
    }
};

}  // namespace

CellExtent placed_extent(const CellExtent& extent, int orientation, std::int32_t x,
                         std::int32_t y) {
    // In 64 bits, where negating the most negative coordinate is safe.
    const auto a = orient_point<long long>(orientation, extent.left, extent.bottom);
    const auto b = orient_point<long long>(orientation, extent.right, extent.top);
    // The two corners may have changed roles through a turn or mirror, so each side is chosen
    // again. The sum is made in 64 bits and limited afterwards.
    return {clamp32(std::min(a.x, b.x) + x), clamp32(std::min(a.y, b.y) + y),
            clamp32(std::max(a.x, b.x) + x), clamp32(std::max(a.y, b.y) + y)};
}

CellExtent cell_extent(ObjectStore& store, const CellDirectory& directory, int rank) {
    Bounds b;
    store.for_each_box([&b](int, BoxRef r) {
        // Widening with the corners both ways round covers a box stored with its sides exchanged:
        // left 10 and right 2 still give 2 to 10.
        b.widen(r.left(), r.bottom(), r.right(), r.top());
        b.widen(r.right(), r.top(), r.left(), r.bottom());
    });
    store.for_each_path([&](int n, PathRef p) {
        // The sign of the width is dropped and the half is rounded down, so 5 and -5 both give 2.
        long long h = std::llabs(static_cast<long long>(p.width())) / 2;
        const std::int32_t flags = p.flags();
        if (!(flags & path_flags::text)) {
            for_each_vertex(store, n, [&](int, VertexRef v) {
                b.widen(v.x() - h, v.y() - h, v.x() + h, v.y() + h);
            });
            return;
        }
        long long x = 0, y = 0, words = 0;
        bool first = true;
        for_each_vertex(store, n, [&](int, VertexRef v) {
            if (first) {
                x = v.x();
                y = v.y();
                first = false;
            } else {
                // Vertices after the first hold characters, not positions, so they must not widen
                // the bounds; only their non-zero words count towards the length.
                words += (v.x() != 0) + (v.y() != 0);
            }
        });
        if (first) return;  // a text without its reference point has no place
        // One character vertex with both words in use and h = 10 gives words = 2, n = 8 and (240 +
        // 1) / 2 = 120.
        long long reach = (3 * (4 * words) * h + 1) / 2;  // round(n x 1.5 x h), n = 4 x words
        // The low two bits give the reading direction: right, up, left, down. Higher bits do not
        // change the reach.
        switch (orientation_of(flags) & 3) {
            case 0:
                b.widen(x - h, y - h, x + reach, y + h);
                break;
            case 1:
                b.widen(x - h, y - h, x + h, y + reach);
                break;
            case 2:
                b.widen(x - reach, y - h, x + h, y + h);
                break;
            default:
                b.widen(x - h, y - reach, x + h, y + h);
                break;
        }
    });
    // The outlines come from the directory's entries, not from the placed cells' geometry, so the
    // result is only as current as those entries.
    if (rank >= 2) {
        store.for_each_instance(0, [&](int, InstanceRef i) {
            const CellEntry* e = directory.entry(i.cell());
            if (!e) return;
            CellExtent placed = placed_extent(e->extent(), orientation_of(i.tag()), i.x(), i.y());
            b.widen(placed.left, placed.bottom, placed.right, placed.top);
        });
    }
    if (b.right < b.left) std::swap(b.left, b.right);
    if (b.top < b.bottom) std::swap(b.bottom, b.top);
    return {clamp32(b.left), clamp32(b.bottom), clamp32(b.right), clamp32(b.top)};
}

// ---- Backups ----------------------------------------------------------------------------

const char* backup_name(BackupKind kind) {
    switch (kind) {
        case BackupKind::sort:
            return "SORTBKUP";
        case BackupKind::dss:
            return "DSSBKUP";
        default:
            return "CELLBKUP";
    }
}

namespace {

// The mark words of the active cell (box and path flags, vertex and list-0 instance tags),
// taken so that a backup can be written as a saved cell is while the selection stays.
struct MarkWords {
    std::vector<std::uint16_t> boxes, paths, vertices, instances;

    explicit MarkWords(ObjectStore& store) {
        boxes.reserve(static_cast<std::size_t>(store.box_count));
        paths.reserve(static_cast<std::size_t>(store.path_count));
        vertices.reserve(static_cast<std::size_t>(store.vertex_count));
        instances.reserve(static_cast<std::size_t>(store.instance_count[0]));
        store.for_each_box([this](int, BoxRef b) { boxes.push_back(word(b.flags())); });
        store.for_each_path([this](int, PathRef p) { paths.push_back(word(p.flags())); });
        store.for_each_vertex_record(
            [this](int, VertexRef v) { vertices.push_back(word(v.tag())); });
        store.for_each_instance(0,
                                [this](int, InstanceRef i) { instances.push_back(word(i.tag())); });
    }
    // Record n takes word n - 1, so the store must hold the same records in the same order as when
    // the words were taken.
    void put_back(ObjectStore& store) const {
        auto at = [](const std::vector<std::uint16_t>& words, int n) {
            return static_cast<std::int32_t>(words[static_cast<std::size_t>(n - 1)]);
        };
        store.for_each_box([&](int n, BoxRef b) { b.set_flags(at(boxes, n)); });
        store.for_each_path([&](int n, PathRef p) { p.set_flags(at(paths, n)); });
        store.for_each_vertex_record([&](int n, VertexRef v) { v.set_tag(at(vertices, n)); });
        store.for_each_instance(0, [&](int n, InstanceRef i) { i.set_tag(at(instances, n)); });
    }
    static std::uint16_t word(std::int32_t v) { return static_cast<std::uint16_t>(v); }
};

}  // namespace

int write_backup(CellFiles& files, BackupKind kind) {
    // A backup is a stored cell and carries no marks, so that restoring it gives back its
    // bytes exactly; the selection of the cell in work is put back afterwards.
    ObjectStore& store = files.store();
    const MarkWords marks(store);
    store.clear_marks();
    // Both files are tried even if the first fails, and the marks go back before the result is
    // formed, so a failed backup still leaves the selection in place.
    int geometry = files.save_geometry_by_name(backup_name(kind));
    int instances = files.save_instances_by_name(backup_name(kind));
    marks.put_back(store);
    return geometry != 0 || instances != 0;
}

}  // namespace zota
