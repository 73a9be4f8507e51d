#include "db/store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "db/messages.h"

namespace zota {

namespace {

struct KindShape {
    int bytes;
    int per_page;
    int pages;
};
struct LayoutShape {
    KindShape box, path, vertex, instance;
    int lists;
    bool extended;
};

constexpr LayoutShape layout_shapes[] = {
    {{box_bytes, boxes_per_page, box_pages},
     {path_bytes, paths_per_page, path_pages},
     {vertex_bytes, vertices_per_page, vertex_pages},
     {instance_bytes, instances_per_page, instance_pages},
     instance_lists,
     false},
    {{extractor_box_bytes, extractor_boxes_per_page, extractor_box_pages},
     {extractor_path_bytes, extractor_paths_per_page, extractor_path_pages},
     {vertex_bytes, vertices_per_page, vertex_pages},
     {instance_bytes, instances_per_page, instance_pages},
     extractor_instance_lists,
     true},
};

constexpr const char* out_of_dos_memory = "Out of DOS Memory!";
constexpr const char* out_of_virtual_memory = "Out of XMS/EMS Memory!";

// Page counts of the virtual heap are kept in int; no survey of this century overflows it
// once divided by 8K, but a test may inject anything.
int pages_of(long kilobytes) {
    long pages = kilobytes / 8;
    return static_cast<int>(std::clamp(pages, 0L, 1L << 24));
}

}  // namespace

const char* memory_mode_name(int mode) {
    switch (mode) {
        case memory_ems:
            return "EMS";
        case memory_xms:
            return "XMS";
        case memory_disk:
            return "DISK";
        default:
            return "DOS";
    }
}

ObjectStore::ObjectStore(StoreLayout layout)
    : ObjectStore(layout, layout == StoreLayout::extractor ? HeapRule::tool : HeapRule::editor) {}

ObjectStore::ObjectStore(StoreLayout layout, HeapRule rule) : layout_(layout), rule_(rule) {
    const LayoutShape& shape = layout_shapes[layout == StoreLayout::extractor ? 1 : 0];
    list_count_ = shape.lists;
    extended_ = shape.extended;
    auto init = [](PageTable& t, const KindShape& k) {
        t.per_page = static_cast<std::uint32_t>(k.per_page);
        t.record_size = static_cast<std::uint32_t>(k.bytes);
        t.page_limit = k.pages;
        t.capacity = t.per_page * static_cast<std::uint32_t>(k.pages);
        t.reciprocal = ((std::uint64_t{1} << 32) / t.per_page) + 1;
    };
    init(boxes_, shape.box);
    init(paths_, shape.path);
    init(vertices_, shape.vertex);
    for (int k = 0; k < instance_lists; ++k) {
        // Lists beyond the layout's own keep capacity 0, so every access to them fails.
        if (k < list_count_) init(instances_[static_cast<std::size_t>(k)], shape.instance);
    }
}

ObjectStore::~ObjectStore() {
    reset_store();
}

ObjectStore::PageTable* ObjectStore::table_for(PageKind kind, int list) {
    switch (kind) {
        case PageKind::box:
            return &boxes_;
        case PageKind::path:
            return &paths_;
        case PageKind::vertex:
            return &vertices_;
        default:
            return valid_list(list) ? &instances_[static_cast<std::size_t>(list)] : nullptr;
    }
}

const ObjectStore::PageTable* ObjectStore::table_for(PageKind kind, int list) const {
    return const_cast<ObjectStore*>(this)->table_for(kind, list);
}

int ObjectStore::capacity(PageKind kind) const {
    const PageTable* t = table_for(kind, 0);
    return t ? static_cast<int>(t->capacity) : 0;
}
int ObjectStore::record_bytes(PageKind kind) const {
    const PageTable* t = table_for(kind, 0);
    return t ? static_cast<int>(t->record_size) : 0;
}
int ObjectStore::records_per_page(PageKind kind) const {
    const PageTable* t = table_for(kind, 0);
    return t ? static_cast<int>(t->per_page) : 0;
}

// ---- Pages ------------------------------------------------------------------------------

std::uint8_t* ObjectStore::reach_slow(PageTable& table, int page, std::uint32_t slot) {
    if (!ensure_table_page(table, page)) return nullptr;
    return table.address[static_cast<std::size_t>(page)] + slot * table.record_size;
}

bool ObjectStore::ensure_page(PageKind kind, int page, int list) {
    PageTable* t = table_for(kind, list);
    return t && ensure_table_page(*t, page);
}

std::uint8_t* ObjectStore::record_address(PageKind kind, int n, int list) {
    PageTable* t = table_for(kind, list);
    return t ? reach(*t, n) : nullptr;
}

bool ObjectStore::ensure_table_page(PageTable& t, int page) {
    if (page < 0 || page >= t.page_limit) return false;
    auto p = static_cast<std::size_t>(page);
    const bool for_boxes = &t == &boxes_;
    auto fail = [this](const char* text) {
        ran_out_of_memory = true;
        show_message(MessageStyle::warning, text);
        return false;
    };
    if (memory_mode == memory_dos) {
        if (t.address[p]) return true;
        std::uint8_t* block = nullptr;
        if (page_allowance < 0 || pages_allocated_ < page_allowance)
            block = new (std::nothrow) std::uint8_t[page_bytes]();
        if (!block) return fail(out_of_dos_memory);
        t.address[p] = t.block[p] = block;
        ++pages_allocated_;
        t.high_page = std::max(t.high_page, page);
        return true;
    }

    if (!heap_started_ && !start_virtual_heap()) return false;
    auto allocate = [&]() {
        if (pages_allocated_ >= heap_block_limit_) return false;
        std::uint8_t* block = new (std::nothrow) std::uint8_t[page_bytes]();
        if (!block) return false;
        t.block[p] = block;
        ++pages_allocated_;
        return true;
    };
    auto lock = [&]() {
        if (pages_locked_ >= heap_lock_limit_) return false;
        t.address[p] = t.block[p];
        ++t.locks[p];
        ++pages_locked_;
        return true;
    };
    if (!t.block[p] && !allocate()) {
        if (release_one_page(for_boxes)) ++page_swaps;
        if (!allocate()) return fail(out_of_virtual_memory);
    }
    if (t.locks[p] > 0) {
        ++page_hits;
        return true;
    }
    if (!lock()) {
        if (release_one_page(for_boxes)) ++page_swaps;
        if (!lock()) return fail(out_of_dos_memory);
    }
    t.high_page = std::max(t.high_page, page);
    return true;
}

bool ObjectStore::release_in(PageTable& t) {
    int p = t.cursor > t.high_page ? 0 : t.cursor;
    for (int k = 0; k <= t.high_page; ++k) {
        auto at = static_cast<std::size_t>(p);
        int following = p + 1 > t.high_page ? 0 : p + 1;
        if (t.locks[at] > 0) {
            // The block keeps its bytes: this heap "writes back" by simply keeping them.
            t.locks[at] = 0;
            t.address[at] = nullptr;
            --pages_locked_;
            t.cursor = following;
            return true;
        }
        p = following;
    }
    return false;
}

bool ObjectStore::release_one_page(bool for_boxes) {
    int top = std::min(active_rank - 1, list_count_ - 1);
    for (int k = top; k >= 0; --k)
        if (release_in(instances_[static_cast<std::size_t>(k)])) return true;
    PageTable* order_boxes[] = {&boxes_, &vertices_, &paths_};
    PageTable* order_other[] = {&vertices_, &paths_, &boxes_};
    for (PageTable* t : for_boxes ? order_boxes : order_other)
        if (release_in(*t)) return true;
    return false;
}

void ObjectStore::free_table(PageTable& t) {
    for (int page = 0; page < max_table_pages; ++page) {
        auto p = static_cast<std::size_t>(page);
        if (t.block[p]) {
            delete[] t.block[p];
            --pages_allocated_;
        }
        if (t.locks[p] > 0) --pages_locked_;
        t.block[p] = nullptr;
        t.address[p] = nullptr;
        t.locks[p] = 0;
    }
    t.high_page = 0;
    t.cursor = 0;
}

void ObjectStore::reset_store() {
    free_table(boxes_);
    free_table(paths_);
    free_table(vertices_);
    for (PageTable& t : instances_)
        free_table(t);
    pages_allocated_ = 0;
    pages_locked_ = 0;
    heap_started_ = false;
}

void ObjectStore::start_cell() {
    reset_store();
    box_count = path_count = vertex_count = 0;
    instance_count.fill(0);
    level_cell.fill(0);
    page_hits = page_swaps = 1;
    limit_hit = false;
}

void ObjectStore::free_instance_list(int list) {
    if (valid_list(list)) free_table(instances_[static_cast<std::size_t>(list)]);
}

int ObjectStore::high_page(PageKind kind, int list) const {
    const PageTable* t = table_for(kind, list);
    return t ? t->high_page : 0;
}

void ObjectStore::reset_high_page(PageKind kind, int list) {
    if (PageTable* t = table_for(kind, list)) t->high_page = 0;
}

int ObjectStore::release_cursor(PageKind kind, int list) const {
    const PageTable* t = table_for(kind, list);
    return t ? t->cursor : 0;
}

int ObjectStore::lock_count(PageKind kind, int page, int list) const {
    const PageTable* t = table_for(kind, list);
    if (!t || page < 0 || page >= t->page_limit) return 0;
    return t->locks[static_cast<std::size_t>(page)];
}

bool ObjectStore::page_exists(PageKind kind, int page, int list) const {
    const PageTable* t = table_for(kind, list);
    if (!t || page < 0 || page >= t->page_limit) return false;
    return t->block[static_cast<std::size_t>(page)] != nullptr;
}

int ObjectStore::pages_held() const {
    return pages_allocated_;
}

// ---- Memory -----------------------------------------------------------------------------

void ObjectStore::survey_memory(const SystemMemory& system) {
    survey = MemorySurvey{};
    survey.dos_free_k = std::max(0L, system.available_k) / 8 * 8;
    survey.disk_free_k = std::clamp(system.disk_free_k, 0L, 2147483647L);
}

int ObjectStore::choose_memory_mode(std::string& mmode_text) {
    // The mode decides how pages are held; pages of the old mode are not carried over.
    reset_store();
    if (mmode_text.empty()) {
        mmode_text = "DOS";
        if (survey.ems_total_k != 0) mmode_text = "EMS";
        if (survey.xms_free_k != 0) mmode_text = "XMS";
    }
    struct ModeName {
        const char* text;
        std::size_t letters;
        int mode;
    };
    static constexpr ModeName modes[] = {{"EMS", 3, memory_ems},
                                         {"XMS", 3, memory_xms},
                                         {"DISK", 4, memory_disk},
                                         {"DOS", 3, memory_dos}};
    memory_mode = memory_dos;
    for (const ModeName& m : modes) {
        if (mmode_text.compare(0, m.letters, m.text) == 0) {
            memory_mode = m.mode;
            break;
        }
    }
    heap_budget_k = survey.dos_free_k;
    if (memory_mode != memory_dos && !start_virtual_heap()) {
        mmode_text = "DOS";
        memory_mode = memory_dos;
    }
    hit_step_ = memory_mode != memory_dos ? 1 : 0;
    return memory_mode;
}

bool ObjectStore::start_virtual_heap() {
    heap_started_ = false;
    long blocks = heap_budget_k / 8;
    long share = rule_ == HeapRule::editor ? blocks - 10 : blocks;
    if (share < (rule_ == HeapRule::editor ? 1 : 4)) return false;
    long swap_k = 0;
    switch (memory_mode) {
        case memory_ems:
            swap_k = survey.ems_total_k - survey.ems_in_use_k;
            break;
        case memory_xms:
            swap_k = survey.xms_free_k;
            break;
        case memory_disk:
            swap_k = survey.disk_free_k;
            break;
        default:
            return false;
    }
    if (swap_k <= 0) return false;
    heap_lock_limit_ = pages_of(share * 8);
    heap_block_limit_ = heap_lock_limit_ + pages_of(swap_k);
    heap_started_ = true;
    return true;
}

long ObjectStore::memory_amount_k() const {
    switch (memory_mode) {
        case memory_ems:
            return survey.ems_total_k;
        case memory_xms:
            return survey.xms_free_k;
        case memory_disk:
            return survey.disk_free_k;
        default:
            return survey.dos_free_k;
    }
}

std::string ObjectStore::status_text() const {
    char line[128];
    if (memory_mode != memory_dos)
        std::snprintf(line, sizeof line, "Virtual Object Managed (%ldK %s/%dK DOS bytes free)",
                      memory_amount_k(), memory_mode_name(memory_mode),
                      static_cast<int>(std::min(survey.dos_free_k, 2147483647L)));
    else
        std::snprintf(line, sizeof line, "Object Managed (%ldK DOS bytes free)", survey.dos_free_k);
    return line;
}

// ---- Records ----------------------------------------------------------------------------

float ObjectStore::get_box_area(int n) {
    return bits_float(get_box(box_field::area, n));
}
bool ObjectStore::put_box_area(float value, int n) {
    return put_box(float_bits(value), box_field::area, n);
}
float ObjectStore::get_path_area(int n) {
    return bits_float(get_path(path_field::area, n));
}
bool ObjectStore::put_path_area(float value, int n) {
    return put_path(float_bits(value), path_field::area, n);
}

Box ObjectStore::box_record(int n) {
    const std::uint8_t* r = reach(boxes_, n);
    return r ? decode_box(r) : Box{};
}
Path ObjectStore::path_record(int n) {
    const std::uint8_t* r = reach(paths_, n);
    return r ? decode_path(r) : Path{};
}
Vertex ObjectStore::vertex_record(int n) {
    const std::uint8_t* r = reach(vertices_, n);
    return r ? decode_vertex(r) : Vertex{};
}
CellInstance ObjectStore::instance_record(int list, int n) {
    if (!valid_list(list)) return {};
    const std::uint8_t* r = reach(instances_[static_cast<std::size_t>(list)], n);
    return r ? decode_instance(r) : CellInstance{};
}
bool ObjectStore::put_box_record(const Box& box, int n) {
    std::uint8_t* r = reach(boxes_, n);
    if (r) encode_box(box, r);
    return r != nullptr;
}
bool ObjectStore::put_path_record(const Path& path, int n) {
    std::uint8_t* r = reach(paths_, n);
    if (r) encode_path(path, r);
    return r != nullptr;
}
bool ObjectStore::put_vertex_record(const Vertex& vertex, int n) {
    std::uint8_t* r = reach(vertices_, n);
    if (r) encode_vertex(vertex, r);
    return r != nullptr;
}
bool ObjectStore::put_instance_record(const CellInstance& instance, int list, int n) {
    if (!valid_list(list)) return false;
    std::uint8_t* r = reach(instances_[static_cast<std::size_t>(list)], n);
    if (r) encode_instance(instance, r);
    return r != nullptr;
}

// ---- Room checks ------------------------------------------------------------------------

bool ObjectStore::check_box_room() {
    bool room = box_count < box_capacity()
                    ? put_box(0, box_field::flags, box_count + 1)
                    : (show_message(MessageStyle::error, "Box Limit!"), false);
    if (!room) limit_hit = true;
    return room;
}

bool ObjectStore::check_path_room() {
    bool room = path_count < path_capacity()
                    ? put_path(0, path_field::flags, path_count + 1)
                    : (show_message(MessageStyle::error, "Path Limit!"), false);
    if (!room) limit_hit = true;
    return room;
}

bool ObjectStore::check_vertex_room() {
    bool room = vertex_count < vertex_capacity()
                    ? put_vertex(0, vertex_field::tag, vertex_count + 1)
                    : (show_message(MessageStyle::error, "Vertex Limit!"), false);
    if (!room) limit_hit = true;
    return room;
}

bool ObjectStore::check_instance_room(int list) {
    bool room = false;
    if (!valid_list(list)) {
        room = false;
    } else if (instance_count[static_cast<std::size_t>(list)] < instance_capacity()) {
        room = put_instance(0, list, instance_field::tag,
                            instance_count[static_cast<std::size_t>(list)] + 1);
    } else {
        show_message(MessageStyle::error, "Cell Limit!");
    }
    if (!room) limit_hit = true;
    return room;
}

// ---- Vertex chains ----------------------------------------------------------------------

VertexWalk::VertexWalk(ObjectStore& store, int path) : store_(store) {
    pending_ =
        path >= 1 && path <= store.path_count ? store.get_path(path_field::first_vertex, path) : 0;
}

bool VertexWalk::next() {
    if (steps_ >= store_.vertex_count || pending_ < 1 || pending_ > store_.vertex_count) {
        pending_ = 0;
        current_ = 0;
        ref_ = VertexRef();
        return false;
    }
    ref_ = store_.vertex_ref(pending_);
    if (!ref_) {
        pending_ = current_ = 0;
        return false;
    }
    current_ = pending_;
    pending_ = ref_.next();
    ++steps_;
    return true;
}

int ObjectStore::count_vertices(int path) {
    VertexWalk walk(*this, path);
    while (walk.next()) {
    }
    return walk.steps();
}

}  // namespace zota
