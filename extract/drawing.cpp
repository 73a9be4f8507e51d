/*
 * Reads the drawing's tables and each cell's files and hands them over as plain vectors with no
 * links into the object store. load_drawing fills a Drawing that the cell sources afterwards only
 * read. A source looks its cell up in the directory, has the files read into its store and copies
 * the wanted part out, so a later load may reuse the store. That store is the working state of one
 * source, which is why another thread gets a source of its own from another().
 */
#include "extract/drawing.h"

#include <algorithm>

#include "db/cell_files.h"

namespace zota::extract {

// The records are rebuilt in directory order, which puts cell k at index k - 1, and only once the
// tables were read; on any other status drawing.cells keeps what it held.
StartupStatus load_drawing(Drawing& drawing) {
    const StartupStatus status = read_reduced_drawing(drawing.form, drawing.directory,
                                                      drawing.scale, ScaleReader::extractor);
    if (status != StartupStatus::ok) return status;
    drawing.cells.clear();
    for (int k = 1; k <= drawing.directory.cell_count(); ++k) {
        const CellEntry& e = *drawing.directory.entry(k);
        CellRecord record;
        record.name = e.name;
        record.rank = e.rank();
        record.pool = e.pool();
        record.extent = {e.left, e.bottom, e.right, e.top};
        record.instance_total = e.instance_total;
        drawing.cells.push_back(record);
    }
    return StartupStatus::ok;
}

namespace {

// Coordinates of a drawing lie within +-2^23 and no wire is wider than the drawing; a damaged
// file's values are brought into that range, so that no outline can span more scanlines than
// a drawing has.
std::int32_t coordinate(std::int32_t v) {
    return std::clamp(v, -coordinate_limit, coordinate_limit);
}
// The sign is kept, since path_rect takes a negative width by its size. Twice the limit is the
// distance between the two ends of the coordinate range.
std::int32_t width_of(std::int32_t w) {
    return std::clamp(w, -2 * coordinate_limit, 2 * coordinate_limit);
}

}  // namespace

void copy_geometry(ObjectStore& store, CellGeometry& out) {
    out = CellGeometry{};
    out.boxes.reserve(static_cast<std::size_t>(store.box_count));
    store.for_each_box([&](int, BoxRef box) {
        GeoBox b;
        b.flags = static_cast<std::uint16_t>(box.flags());
        b.rect = {coordinate(box.left()), coordinate(box.bottom()), coordinate(box.right()),
                  coordinate(box.top())};
        out.boxes.push_back(b);
    });
    // One mark per vertex, kept across all paths of the cell; the extra place lets a vertex number
    // equal to vertex_count index it.
    std::vector<std::uint8_t> used(static_cast<std::size_t>(store.vertex_count) + 1, 0);
    out.paths.reserve(static_cast<std::size_t>(store.path_count));
    for (int n = 1; n <= store.path_count; ++n) {
        GeoPath path;
        const PathRef ref = store.path_ref(n);
        // A path number without a record keeps the default flags and width but is still added, so
        // path n stays at index n - 1.
        if (ref) {
            path.flags = static_cast<std::uint16_t>(ref.flags());
            path.width = width_of(ref.width());
        }
        path.first = static_cast<std::uint32_t>(out.points.size());
        const bool text = (path.flags & path_flags::text) != 0;
        int characters = 0;
        for (VertexWalk walk(store, n); walk.next();) {
            std::uint8_t& mark = used[static_cast<std::size_t>(walk.number())];
            if (mark) break;
            mark = 1;
            const VertexRef v = walk.vertex();
            // A text's first vertex is its position and the only point kept; x and y of the later
            // ones hold packed characters, so they must not go through coordinate().
            if (!text || path.count == 0) {
                out.points.push_back({coordinate(v.x()), coordinate(v.y())});
                ++path.count;
                if (text) continue;
            } else if ((v.tag() & vertex_tag::text_data) &&
                       characters < text_max_chars / text_chars_per_vertex) {
                // Counts vertices, not characters, hence the division in the limit above.
                ++characters;
                if (!unpack_text_chars(v.x(), v.y(), path.text)) break;
            } else {
                break;
            }
        }
        if (path.text.size() > static_cast<std::size_t>(text_max_chars))
            path.text.resize(text_max_chars);
        out.paths.push_back(std::move(path));
    }
}

void copy_instances(ObjectStore& store, std::vector<Instance>& out) {
    out.clear();
    out.reserve(static_cast<std::size_t>(store.instance_count[0]));
    store.for_each_instance(0, [&](int, InstanceRef ref) {
        Instance instance;
        instance.cell = ref.cell();
        instance.orientation = orientation_of(ref.tag());
        instance.x = ref.x();
        instance.y = ref.y();
        out.push_back(instance);
    });
}

// store_ binds to the member own_, not to the parameter emptied by the move; this relies on own_
// being declared before store_.
StoreCellSource::StoreCellSource(std::unique_ptr<ObjectStore> own, ObjectStore& first,
                                 const Drawing& drawing)
    : own_(std::move(own)), first_(&first), store_(*own_), drawing_(drawing) {}

// first_ is set only in a source made by another(), which then has own_ as well. The first store
// must outlive every source made from it.
StoreCellSource::~StoreCellSource() {
    if (first_ && own_->ran_out_of_memory) first_->ran_out_of_memory = true;
}

// Passes on the very first store even when this source was itself made here, so a shortage is
// noted there directly.
std::unique_ptr<CellSource> StoreCellSource::another() {
    auto store = std::make_unique<ObjectStore>(StoreLayout::extractor, HeapRule::tool);
    ObjectStore& first = first_ ? *first_ : store_;
    return std::unique_ptr<CellSource>(new StoreCellSource(std::move(store), first, drawing_));
}

// The store is copied even after a failed read, so false may come with part of the cell's
// geometry.
bool StoreCellSource::load_geometry(int cell, CellGeometry& out) {
    const CellEntry* entry = drawing_.directory.entry(cell);
    if (!entry) {
        out = CellGeometry{};
        return false;
    }
    store_.start_cell();
    const int failed = read_geometry_reduced(store_, folder_prefix(drawing_.form.pool_dir),
                                             entry->name, entry->pool());
    copy_geometry(store_, out);
    return failed == 0;
}

// As with load_geometry, false may come with some instances: compile_cell reports the error and
// still plans the circuit from what it got.
bool StoreCellSource::load_instances(int cell, std::vector<Instance>& out) {
    const CellEntry* entry = drawing_.directory.entry(cell);
    if (!entry) {
        out.clear();
        return false;
    }
    const int failed = read_instances_reduced(store_, entry->name, 0);
    copy_instances(store_, out);
    return failed == 0;
}

}  // namespace zota::extract
