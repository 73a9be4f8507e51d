#pragma once
// The object store: the geometry of the cell in work (boxes, paths, vertices) and 16
// instance lists, one per hierarchy depth, kept as the very bytes the cell files hold, in
// pages of 8192 bytes. Records never straddle a page: record n of a kind with k records to a
// page lives in page (n - 1) / k at slot (n - 1) % k.
//
// Pages come from the ordinary heap ("DOS" mode) or from the virtual heap (modes "EMS",
// "XMS", "DISK"). On this system there is one kind of memory: the virtual heap keeps its
// blocks in the ordinary heap too, with the same capacities, messages and lock-once
// behaviour. Its budget still follows the memory survey: at most (conventional share / 8K)
// pages are locked (reachable) at once and at most that plus (free memory of the chosen kind
// / 8K) blocks exist; past those limits pages are released and relocked, counted in
// page_swaps, and a block that cannot be had shows "Out of XMS/EMS Memory!". A released page
// keeps its bytes, so references into it stay valid (they are only "unreachable" in the
// page table); only reset_store and free_instance_list give memory back.
//
// Every get and put makes the record's page reachable first. The fast path (page already
// reachable) is inline: a range check, a multiply instead of a division, a table load.
// Failures: a get returns 0 and a put false for a number outside 1..capacity, an unknown
// field, or a page that cannot be had; nothing else is shown for a bad number.
//
// The store also serves the extractor with larger records (StoreLayout::extractor): a box
// is 24 bytes (18 file bytes, `node` 16-bit signed at byte 18, `area` 32-bit real at byte
// 20; 341 to a page, 96 pages, 32,736 boxes), a path 14 bytes (8 file bytes, `node` at 8,
// `area` at 10; 585 to a page, 30 pages, 17,550 paths), vertices as the editor's, one
// instance list of 20 pages. The work fields are reached with box_field::node/area and
// path_field::node/area (get gives `node` sign-extended and `area` as its bit pattern) or
// with get_box_area/put_box_area and siblings; readers set both to 0.
//
// Single-threaded: one store per program, touched only by its one thread.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "db/records.h"

namespace zota {

enum class StoreLayout { editor, extractor };  // the checker uses the editor's layout

// How start_virtual_heap sizes the heap: the editor keeps 80K of the free memory for itself;
// the extractor and the checker give it all but require at least 32K.
enum class HeapRule { editor, tool };

enum class PageKind { box, path, vertex, instance };

// Memory modes (the numbers are the virtual heap's swap-area flags).
inline constexpr int memory_dos = 0;
inline constexpr int memory_ems = 1;
inline constexpr int memory_xms = 2;
inline constexpr int memory_disk = 4;
// "DOS", "EMS", "XMS", "DISK"; "DOS" for an unknown number.
const char* memory_mode_name(int mode);

// Figures of the system the survey is built from, filled by the program (db reads no system
// figures itself): sys::free_memory_k() and sys::free_disk_k() of platform/system.h.
struct SystemMemory {
    long available_k = 0;
    long disk_free_k = 0;
};

// The memory survey, all in K. This system has neither expanded nor extended memory, so
// survey_memory leaves those figures 0; a test may set any survey with set_survey.
struct MemorySurvey {
    long dos_free_k = 0;  // ordinary memory, a multiple of 8
    long ems_total_k = 0;
    long ems_in_use_k = 0;
    long xms_free_k = 0;
    long xms_largest_k = 0;
    long disk_free_k = 0;  // kept within 32 bits
};

// Selection marks counted by count_selected.
struct SelectedCounts {
    int instances = 0;  // list 0 with `selected`
    int boxes = 0;      // any edge-selection bit
    int paths = 0;      // `selected`
    int vertices = 0;   // `picked`
};

// Views of one record in a reachable page, for loops that read or write every field. A view
// is valid until reset_store or free_instance_list frees the page (releasing a page in
// virtual mode keeps its bytes). Flag words read sign-extended, first_vertex and next
// zero-extended, like the get operations; setters store the low 16 bits of 16-bit fields.
class BoxRef {
  public:
    BoxRef() = default;
    explicit BoxRef(std::uint8_t* bytes) : p_(bytes) {}
    explicit operator bool() const { return p_ != nullptr; }
    std::uint8_t* bytes() const { return p_; }
    std::int32_t flags() const { return load_i16(p_); }
    std::int32_t left() const { return load_i32(p_ + 2); }
    std::int32_t bottom() const { return load_i32(p_ + 6); }
    std::int32_t right() const { return load_i32(p_ + 10); }
    std::int32_t top() const { return load_i32(p_ + 14); }
    void set_flags(std::int32_t v) const { store_u16(p_, static_cast<std::uint32_t>(v)); }
    void set_left(std::int32_t v) const { store_i32(p_ + 2, v); }
    void set_bottom(std::int32_t v) const { store_i32(p_ + 6, v); }
    void set_right(std::int32_t v) const { store_i32(p_ + 10, v); }
    void set_top(std::int32_t v) const { store_i32(p_ + 14, v); }

  private:
    std::uint8_t* p_ = nullptr;
};

class PathRef {
  public:
    PathRef() = default;
    explicit PathRef(std::uint8_t* bytes) : p_(bytes) {}
    explicit operator bool() const { return p_ != nullptr; }
    std::uint8_t* bytes() const { return p_; }
    std::int32_t flags() const { return load_i16(p_); }
    std::int32_t width() const { return load_i32(p_ + 2); }
    std::int32_t first_vertex() const { return load_u16(p_ + 6); }
    void set_flags(std::int32_t v) const { store_u16(p_, static_cast<std::uint32_t>(v)); }
    void set_width(std::int32_t v) const { store_i32(p_ + 2, v); }
    void set_first_vertex(std::int32_t v) const {
        store_u16(p_ + 6, static_cast<std::uint32_t>(v));
    }

  private:
    std::uint8_t* p_ = nullptr;
};

class VertexRef {
  public:
    VertexRef() = default;
    explicit VertexRef(std::uint8_t* bytes) : p_(bytes) {}
    explicit operator bool() const { return p_ != nullptr; }
    std::uint8_t* bytes() const { return p_; }
    std::int32_t tag() const { return load_i16(p_); }
    std::int32_t owner() const { return load_u16(p_) & vertex_tag::owner_mask; }
    std::int32_t x() const { return load_i32(p_ + 2); }
    std::int32_t y() const { return load_i32(p_ + 6); }
    std::int32_t next() const { return load_u16(p_ + 10); }
    void set_tag(std::int32_t v) const { store_u16(p_, static_cast<std::uint32_t>(v)); }
    void set_x(std::int32_t v) const { store_i32(p_ + 2, v); }
    void set_y(std::int32_t v) const { store_i32(p_ + 6, v); }
    void set_next(std::int32_t v) const { store_u16(p_ + 10, static_cast<std::uint32_t>(v)); }

  private:
    std::uint8_t* p_ = nullptr;
};

class InstanceRef {
  public:
    InstanceRef() = default;
    explicit InstanceRef(std::uint8_t* bytes) : p_(bytes) {}
    explicit operator bool() const { return p_ != nullptr; }
    std::uint8_t* bytes() const { return p_; }
    std::int32_t tag() const { return load_i16(p_); }
    std::int32_t cell() const { return load_u16(p_) & instance_tag::cell_mask; }
    std::int32_t x() const { return load_i32(p_ + 2); }
    std::int32_t y() const { return load_i32(p_ + 6); }
    void set_tag(std::int32_t v) const { store_u16(p_, static_cast<std::uint32_t>(v)); }
    void set_x(std::int32_t v) const { store_i32(p_ + 2, v); }
    void set_y(std::int32_t v) const { store_i32(p_ + 6, v); }

  private:
    std::uint8_t* p_ = nullptr;
};

class ObjectStore {
  public:
    explicit ObjectStore(StoreLayout layout = StoreLayout::editor);
    ObjectStore(StoreLayout layout, HeapRule rule);
    ~ObjectStore();  // frees every page
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    // ---- Counts and hierarchy ----------------------------------------------------------
    // Callers append by testing room (check_box_room ...), adding one to the count and then
    // putting each field of record count. Counts never exceed the capacities.
    int box_count = 0;     // 0..box_capacity()
    int path_count = 0;    // 0..path_capacity()
    int vertex_count = 0;  // 0..vertex_capacity()
    std::array<int, instance_lists> instance_count{};
    // Directory number of the cell whose instances list k holds; 0 = none.
    std::array<int, instance_lists> level_cell{};
    // Set by a refused room check; the editor clears it before each command.
    bool limit_hit = false;
    // Rank of the active cell: release_one_page gives up pages of lists rank-1 .. 0 first.
    int active_rank = 1;

    // ---- Field access (see the selectors in db/records.h) ------------------------------
    std::int32_t get_box(int field, int n);
    [[nodiscard]] bool put_box(std::int32_t value, int field, int n);
    std::int32_t get_path(int field, int n);
    [[nodiscard]] bool put_path(std::int32_t value, int field, int n);
    std::int32_t get_vertex(int field, int n);
    [[nodiscard]] bool put_vertex(std::int32_t value, int field, int n);
    std::int32_t get_instance(int list, int field, int n);
    [[nodiscard]] bool put_instance(std::int32_t value, int list, int field, int n);
    // Extractor work field `area` as a real (0 and false in the editor layout).
    float get_box_area(int n);
    [[nodiscard]] bool put_box_area(float value, int n);
    float get_path_area(int n);
    [[nodiscard]] bool put_path_area(float value, int n);

    // Views of one record (null view when the number is outside 1..capacity or the page
    // cannot be had). Numbers above the count are allowed, as for put.
    BoxRef box_ref(int n) { return BoxRef(reach(boxes_, n)); }
    PathRef path_ref(int n) { return PathRef(reach(paths_, n)); }
    VertexRef vertex_ref(int n) { return VertexRef(reach(vertices_, n)); }
    InstanceRef instance_ref(int list, int n) {
        return valid_list(list) ? InstanceRef(reach(instances_[list], n)) : InstanceRef();
    }
    // Whole records.
    Box box_record(int n);
    Path path_record(int n);
    Vertex vertex_record(int n);
    CellInstance instance_record(int list, int n);
    [[nodiscard]] bool put_box_record(const Box& box, int n);
    [[nodiscard]] bool put_path_record(const Path& path, int n);
    [[nodiscard]] bool put_vertex_record(const Vertex& vertex, int n);
    [[nodiscard]] bool put_instance_record(const CellInstance& instance, int list, int n);

    // Visit records 1..count in order, page by page: fn(n, ref) returning void, or bool
    // where false stops the walk. Stops early when a page cannot be had. Returns the number
    // of records visited. The visitor must not change the count.
    template <class Fn>
    int for_each_box(Fn&& fn) {
        return visit<BoxRef>(boxes_, box_count, fn);
    }
    template <class Fn>
    int for_each_path(Fn&& fn) {
        return visit<PathRef>(paths_, path_count, fn);
    }
    template <class Fn>
    int for_each_vertex_record(Fn&& fn) {
        return visit<VertexRef>(vertices_, vertex_count, fn);
    }
    template <class Fn>
    int for_each_instance(int list, Fn&& fn) {
        return valid_list(list) ? visit<InstanceRef>(instances_[list], instance_count[list], fn)
                                : 0;
    }

    // Vertices in path `path`'s chain, counted with the bounded walk (VertexWalk below);
    // 0 for a path number outside 1..path_count.
    int count_vertices(int path);

    // ---- Capacity ----------------------------------------------------------------------
    int box_capacity() const { return static_cast<int>(boxes_.capacity); }
    int path_capacity() const { return static_cast<int>(paths_.capacity); }
    int vertex_capacity() const { return static_cast<int>(vertices_.capacity); }
    int instance_capacity() const { return static_cast<int>(instances_[0].capacity); }
    int instance_list_count() const { return list_count_; }
    StoreLayout layout() const { return layout_; }
    bool valid_list(int list) const { return list >= 0 && list < list_count_; }
    int capacity(PageKind kind) const;
    int record_bytes(PageKind kind) const;
    int records_per_page(PageKind kind) const;

    // True when one more record fits: false (with "Box Limit!", "Path Limit!", "Vertex
    // Limit!" or "Cell Limit!" in the error style) when the count has reached the capacity,
    // false without a message of its own when the page for record count + 1 cannot be had
    // (the page request showed its message). A refusal sets limit_hit.
    [[nodiscard]] bool check_box_room();
    [[nodiscard]] bool check_path_room();
    [[nodiscard]] bool check_vertex_room();
    [[nodiscard]] bool check_instance_room(int list = 0);

    // ---- Whole-store operations --------------------------------------------------------
    // Swaps left/right and bottom/top of box n where they are reversed, and the matching
    // edge-selection bits (left with right, bottom with top). False for a bad number.
    [[nodiscard]] bool normalise_box(int n);
    SelectedCounts count_selected();
    // Before a cell is written: boxes keep the low byte of flags; paths lose selected,
    // doomed, transient and outside_view; vertices lose picked; list 0 loses selected.
    void clear_marks();

    // Compaction. remove_box(n) and remove_path(n) move the later records down by one;
    // remove_path also lowers every vertex owner above n by one (flag bits kept) and leaves
    // the path's own vertices for clean_up. remove_vertex_run(last, length) removes the
    // `length` vertices ending at `last`, moves the later ones down and lowers every `next`
    // and `first_vertex` above the run by `length`. All three return false (and change
    // nothing) for numbers outside the counts.
    [[nodiscard]] bool remove_box(int n);
    [[nodiscard]] bool remove_path(int n);
    [[nodiscard]] bool remove_vertex_run(int last, int length);
    // remove_paths_if with the paths named by remove[n] (n in 1..path_count).
    int remove_paths(const std::vector<bool>& remove);
    // Removes every box (every instance of list `list`) for which doomed(n, ref) is true,
    // with the result of remove_box from the highest number down: the kept records move
    // down in their order, each once. doomed sees every record at its own number before
    // anything moves. Returns the number removed.
    template <class Fn>
    int remove_boxes_if(Fn&& doomed) {
        return compact(boxes_, box_count,
                       [&](int n, std::uint8_t* p) { return doomed(n, BoxRef(p)); });
    }
    // The same for paths, with the result of remove_path from the highest number down: every
    // vertex owner o drops by the removed paths below o, and the removed paths' vertices stay
    // for clean_up.
    template <class Fn>
    int remove_paths_if(Fn&& doomed) {
        std::vector<bool> remove(static_cast<std::size_t>(path_count) + 1, false);
        bool any = false;
        for_each_path([&](int n, PathRef p) {
            if (!doomed(n, p)) return;
            remove[static_cast<std::size_t>(n)] = true;
            any = true;
        });
        return any ? remove_paths(remove) : 0;
    }
    template <class Fn>
    int remove_instances_if(int list, Fn&& doomed) {
        if (!valid_list(list)) return 0;
        return compact(instances_[static_cast<std::size_t>(list)],
                       instance_count[static_cast<std::size_t>(list)],
                       [&](int n, std::uint8_t* p) { return doomed(n, InstanceRef(p)); });
    }
    // Removes every path with fewer than two vertices and every vertex no path's chain
    // reaches, renumbering all references, with the result of removing them one by one from
    // the highest number down. With `progress`, reports show_percentage steps on the
    // message sink. Chain walks are bounded, so corrupt chains cannot make it hang.
    void clean_up(bool progress);

    // Makes every path's chain simple and its own: walking the paths in order, a link that
    // leaves 1..vertex_count or reaches a vertex some chain already took is cut (set to 0).
    // A file whose chains are sound is left byte for byte as it was. Afterwards all chains
    // together take at most vertex_count steps, so no drawing loop over corrupt links can
    // grow quadratic. The cell readers run it after every geometry read. Returns the links
    // cut.
    int repair_chains();

    // Frees every page of every kind and list and ends the virtual heap (it starts again on
    // the next page request). Counts and level_cell are left for the caller, as when a cell
    // is opened; start_cell does the whole opening reset.
    void reset_store();
    // reset_store, all counts and level_cell to 0, page_hits and page_swaps to 1,
    // limit_hit cleared: the state of a freshly opened cell.
    void start_cell();
    // Frees the pages of list k only (its count and level_cell are the caller's).
    void free_instance_list(int list);

    // ---- Pages -------------------------------------------------------------------------
    // Makes page `page` of a kind (of list `list` for instances) reachable, allocating it
    // when it does not exist yet; see the class comment for the modes. False (with "Out of
    // DOS Memory!" or "Out of XMS/EMS Memory!" as the cause was) when it cannot be had.
    [[nodiscard]] bool ensure_page(PageKind kind, int page, int list = 0);
    // Unlocks one locked page (virtual mode), instance lists first, then boxes, vertices,
    // paths (for_boxes) or vertices, paths, boxes; false when no page was locked.
    [[nodiscard]] bool release_one_page(bool for_boxes);
    // Address of record n's bytes after making its page reachable; null as a get would fail.
    std::uint8_t* record_address(PageKind kind, int n, int list = 0);
    int high_page(PageKind kind, int list = 0) const;
    void reset_high_page(PageKind kind, int list = 0);
    int release_cursor(PageKind kind, int list = 0) const;
    int lock_count(PageKind kind, int page, int list = 0) const;
    bool page_exists(PageKind kind, int page, int list = 0) const;
    // Pages held in memory now (every kind and list), for tests and the memory screens.
    int pages_held() const;

    // Counters, reset to 1 by start_cell: a hit is a page found already locked (virtual
    // mode), a swap one page released to make room.
    std::int64_t page_hits = 1;
    std::int64_t page_swaps = 1;
    // Set once any page request failed for lack of memory; the extractor reports "Not
    // Enough Memory for Drawing Objects!" at exit.
    bool ran_out_of_memory = false;
    // The most pages the ordinary heap gives in DOS mode; negative: as many as the system
    // gives. Lets a test or a small-memory run reach "Out of DOS Memory!".
    int page_allowance = -1;

    // ---- Memory ------------------------------------------------------------------------
    MemorySurvey survey;
    // The free ordinary memory measured at start-up, the virtual heap's budget (set by
    // choose_memory_mode from the survey of that moment).
    long heap_budget_k = 0;
    int memory_mode = memory_dos;
    bool heap_started() const { return heap_started_; }

    // Fills `survey` from the system's figures: DOS free is the available memory in whole
    // 8K blocks, DISK free the free disk (at most 2^31 - 1), EMS and XMS 0.
    void survey_memory(const SystemMemory& system);
    void set_survey(const MemorySurvey& figures) { survey = figures; }
    // Picks the mode from MMODE= (which it rewrites as it decides): empty becomes "DOS",
    // then "EMS" when EMS total is non-zero, then "XMS" when XMS free is non-zero; the first
    // letters then give the mode ("EMS" 1, "XMS" 2, "DISK" 4, else 0). A virtual mode starts
    // the heap; when that fails the text becomes "DOS" and the mode 0. Also sets
    // heap_budget_k from the survey. Pages held are freed first (the mode decides how pages
    // are held), so choose it at start-up, before a cell is loaded. Returns memory_mode.
    int choose_memory_mode(std::string& mmode_text);
    // Starts the virtual heap for memory_mode: a conventional share of
    // (floor(budget / 8) - 10) x 8K (editor rule) or floor(budget / 8) x 8K, at least 32K
    // (tool rule), and swap room of the chosen kind's free figure. Fails when the share is
    // under one page (editor) or 32K (tools), or the kind has no free memory. Sets
    // heap_started(); returns it.
    [[nodiscard]] bool start_virtual_heap();
    // The amount shown beside the mode name: EMS total, XMS free, DISK free or DOS free.
    long memory_amount_k() const;
    // The status line of the extractor and the checker: "Virtual Object Managed (%ldK
    // %s/%dK DOS bytes free)" when the virtual heap is in use, else "Object Managed (%ldK
    // DOS bytes free)".
    std::string status_text() const;

  private:
    static constexpr int max_table_pages = 96;
    struct PageTable {
        std::array<std::uint8_t*, max_table_pages> address{};  // reachable page or null
        std::array<std::uint8_t*, max_table_pages> block{};    // the page's memory, or null
        std::array<std::uint16_t, max_table_pages> locks{};
        std::uint32_t capacity = 0;  // records: per_page x page_limit
        std::uint32_t per_page = 0;
        std::uint32_t record_size = 0;
        std::uint64_t reciprocal = 0;  // floor(2^32 / per_page) + 1, exact for n < 2^16
        int page_limit = 0;
        int high_page = 0;
        int cursor = 0;
    };

    std::uint8_t* reach(PageTable& table, int n) {
        std::uint32_t i = static_cast<std::uint32_t>(n) - 1u;
        if (i >= table.capacity) return nullptr;
        std::uint32_t page = static_cast<std::uint32_t>((i * table.reciprocal) >> 32);
        std::uint32_t slot = i - page * table.per_page;
        std::uint8_t* base = table.address[page];
        if (base) {
            page_hits += hit_step_;
            return base + slot * table.record_size;
        }
        return reach_slow(table, static_cast<int>(page), slot);
    }
    std::uint8_t* reach_slow(PageTable& table, int page, std::uint32_t slot);
    // True when repair_chains would cut nothing (checked without walking the chains).
    bool chains_sound();
    [[nodiscard]] bool ensure_table_page(PageTable& table, int page);
    [[nodiscard]] bool release_in(PageTable& table);
    void free_table(PageTable& table);
    PageTable* table_for(PageKind kind, int list);
    const PageTable* table_for(PageKind kind, int list) const;
    void move_records_down(PageTable& table, int first, int last, int by);

    // Keeps the records of 1..count for which doomed is false, moved down in order; as
    // move_records_down, it stops when a page cannot be had (memory ran out mid-move).
    template <class Fn>
    int compact(PageTable& table, int& count, Fn&& doomed) {
        int to = 0;
        for (int n = 1; n <= count; ++n) {
            std::uint8_t* from = reach(table, n);
            if (!from) return n - 1 - to;
            if (doomed(n, from)) continue;
            ++to;
            if (to == n) continue;
            std::uint8_t* dest = reach(table, to);
            if (!dest) return n - 1 - to;
            std::memcpy(dest, from, table.record_size);
        }
        const int removed = count - to;
        count = to;
        return removed;
    }

    template <class Ref, class Fn>
    int visit(PageTable& table, int count, Fn& fn) {
        int visited = 0;
        int n = 1;
        while (n <= count) {
            std::uint8_t* p = reach(table, n);
            if (!p) break;
            int slot = (n - 1) % static_cast<int>(table.per_page);
            int run = static_cast<int>(table.per_page) - slot;
            if (run > count - n + 1) run = count - n + 1;
            for (int k = 0; k < run; ++k, ++n, p += table.record_size) {
                ++visited;
                if constexpr (std::is_same_v<decltype(fn(n, Ref(p))), bool>) {
                    if (!fn(n, Ref(p))) return visited;
                } else {
                    fn(n, Ref(p));
                }
            }
        }
        return visited;
    }

    StoreLayout layout_;
    HeapRule rule_;
    int list_count_;
    bool extended_;  // extractor records with work fields
    PageTable boxes_, paths_, vertices_;
    std::array<PageTable, instance_lists> instances_;
    std::int64_t hit_step_ = 0;  // 1 in virtual mode: every access to a locked page is a hit
    bool heap_started_ = false;
    int pages_allocated_ = 0;   // blocks of either heap
    int pages_locked_ = 0;      // virtual mode
    int heap_lock_limit_ = 0;   // virtual heap: pages reachable at once
    int heap_block_limit_ = 0;  // virtual heap: blocks in existence
};

// The bounded walk along a path's vertex chain. Files are not trusted: a chain that leaves
// 1..vertex_count, loops, or cannot get a page ends the walk, and a walk never takes more
// than vertex_count steps, so every loop over a chain ends. Every chain walk of db uses it.
//
//   for (VertexWalk walk(store, path); walk.next();) use(walk.number(), walk.vertex());
class VertexWalk {
  public:
    VertexWalk(ObjectStore& store, int path);
    // Moves to the next vertex (the first one on the first call); false at the end.
    bool next();
    int number() const { return current_; }
    VertexRef vertex() const { return ref_; }
    // Vertices visited so far.
    int steps() const { return steps_; }

  private:
    ObjectStore& store_;
    int pending_;  // number the next call moves to
    int current_ = 0;
    int steps_ = 0;
    VertexRef ref_;
};

// Calls fn(vertex number, VertexRef) along the chain of `path` (void, or bool where false
// stops); returns the number of vertices visited.
template <class Fn>
int for_each_vertex(ObjectStore& store, int path, Fn&& fn) {
    VertexWalk walk(store, path);
    while (walk.next()) {
        if constexpr (std::is_same_v<decltype(fn(walk.number(), walk.vertex())), bool>) {
            if (!fn(walk.number(), walk.vertex())) break;
        } else {
            fn(walk.number(), walk.vertex());
        }
    }
    return walk.steps();
}

// ---- Inline field access ----------------------------------------------------------------

inline std::int32_t ObjectStore::get_box(int field, int n) {
    const std::uint8_t* r = reach(boxes_, n);
    if (!r) return 0;
    switch (field) {
        case box_field::flags:
            return load_i16(r);
        case box_field::left:
            return load_i32(r + 2);
        case box_field::bottom:
            return load_i32(r + 6);
        case box_field::right:
            return load_i32(r + 10);
        case box_field::top:
            return load_i32(r + 14);
        case box_field::node:
            return extended_ ? load_i16(r + 18) : 0;
        case box_field::area:
            return extended_ ? load_i32(r + 20) : 0;
        default:
            return 0;
    }
}

inline bool ObjectStore::put_box(std::int32_t value, int field, int n) {
    if (field < 0 || field > (extended_ ? box_field::area : box_field::top)) return false;
    std::uint8_t* r = reach(boxes_, n);
    if (!r) return false;
    auto v = static_cast<std::uint32_t>(value);
    switch (field) {
        case box_field::flags:
            store_u16(r, v);
            break;
        case box_field::left:
            store_u32(r + 2, v);
            break;
        case box_field::bottom:
            store_u32(r + 6, v);
            break;
        case box_field::right:
            store_u32(r + 10, v);
            break;
        case box_field::top:
            store_u32(r + 14, v);
            break;
        case box_field::node:
            store_u16(r + 18, v);
            break;
        default:
            store_u32(r + 20, v);
            break;
    }
    return true;
}

inline std::int32_t ObjectStore::get_path(int field, int n) {
    const std::uint8_t* r = reach(paths_, n);
    if (!r) return 0;
    switch (field) {
        case path_field::flags:
            return load_i16(r);
        case path_field::width:
            return load_i32(r + 2);
        case path_field::first_vertex:
            return load_u16(r + 6);
        case path_field::node:
            return extended_ ? load_i16(r + 8) : 0;
        case path_field::area:
            return extended_ ? load_i32(r + 10) : 0;
        default:
            return 0;
    }
}

inline bool ObjectStore::put_path(std::int32_t value, int field, int n) {
    if (field < 0 || field > (extended_ ? path_field::area : path_field::first_vertex))
        return false;
    std::uint8_t* r = reach(paths_, n);
    if (!r) return false;
    auto v = static_cast<std::uint32_t>(value);
    switch (field) {
        case path_field::flags:
            store_u16(r, v);
            break;
        case path_field::width:
            store_u32(r + 2, v);
            break;
        case path_field::first_vertex:
            store_u16(r + 6, v);
            break;
        case path_field::node:
            store_u16(r + 8, v);
            break;
        default:
            store_u32(r + 10, v);
            break;
    }
    return true;
}

inline std::int32_t ObjectStore::get_vertex(int field, int n) {
    const std::uint8_t* r = reach(vertices_, n);
    if (!r) return 0;
    switch (field) {
        case vertex_field::tag:
            return load_i16(r);
        case vertex_field::x:
            return load_i32(r + 2);
        case vertex_field::y:
            return load_i32(r + 6);
        case vertex_field::next:
            return load_u16(r + 10);
        default:
            return 0;
    }
}

inline bool ObjectStore::put_vertex(std::int32_t value, int field, int n) {
    if (field < 0 || field > vertex_field::next) return false;
    std::uint8_t* r = reach(vertices_, n);
    if (!r) return false;
    auto v = static_cast<std::uint32_t>(value);
    switch (field) {
        case vertex_field::tag:
            store_u16(r, v);
            break;
        case vertex_field::x:
            store_u32(r + 2, v);
            break;
        case vertex_field::y:
            store_u32(r + 6, v);
            break;
        default:
            store_u16(r + 10, v);
            break;
    }
    return true;
}

inline std::int32_t ObjectStore::get_instance(int list, int field, int n) {
    if (!valid_list(list)) return 0;
    const std::uint8_t* r = reach(instances_[list], n);
    if (!r) return 0;
    switch (field) {
        case instance_field::tag:
            return load_i16(r);
        case instance_field::x:
            return load_i32(r + 2);
        case instance_field::y:
            return load_i32(r + 6);
        default:
            return 0;
    }
}

inline bool ObjectStore::put_instance(std::int32_t value, int list, int field, int n) {
    if (!valid_list(list) || field < 0 || field > instance_field::y) return false;
    std::uint8_t* r = reach(instances_[list], n);
    if (!r) return false;
    auto v = static_cast<std::uint32_t>(value);
    switch (field) {
        case instance_field::tag:
            store_u16(r, v);
            break;
        case instance_field::x:
            store_u32(r + 2, v);
            break;
        default:
            store_u32(r + 6, v);
            break;
    }
    return true;
}

}  // namespace zota
