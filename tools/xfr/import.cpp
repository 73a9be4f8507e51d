#include "tools/xfr/import.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "db/atomic_file.h"
#include "db/cell_files.h"
#include "db/named_file.h"
#include "platform/stop_signals.h"

namespace zota::xfr {

namespace {

// The staging folder; removed with whatever it still holds when the object goes.
class Staging {
  public:
    ~Staging() { remove(); }
    bool make() {
        folder_ = make_staging_folder(".xfrin");
        return !folder_.empty();
    }
    std::string prefix() const { return folder_ + "/"; }
    void remove() {
        if (folder_.empty()) return;
        // A folder that stays is left to the next start-up: the drawing is as it was.
        static_cast<void>(remove_staging_folder(folder_));
        folder_.clear();
    }

  private:
    std::string folder_;
};

}  // namespace

bool fill_store(const ImportPlan& plan, const PlannedCell& cell, ObjectStore& store) {
    store.start_cell();
    bool ok = true;
    int n = 0;
    for (const Box& b : cell.boxes)
        ok = store.put_box_record(b, ++n) && ok;
    store.box_count = n;
    int vertex = 0, path = 0;
    for (const PlannedPath& p : cell.paths) {
        ++path;
        Path record;
        record.flags = p.flags;
        record.width = p.width;
        record.first_vertex = static_cast<std::uint16_t>(p.count ? vertex + 1 : 0);
        ok = store.put_path_record(record, path) && ok;
        for (std::uint32_t k = 0; k < p.count; ++k) {
            const PlannedVertex& v = cell.vertices[p.first + k];
            ++vertex;
            Vertex record_v;
            record_v.tag = static_cast<std::uint16_t>((path & vertex_tag::owner_mask) |
                                                      (v.text_data ? vertex_tag::text_data : 0));
            record_v.x = v.x;
            record_v.y = v.y;
            record_v.next = static_cast<std::uint16_t>(k + 1 < p.count ? vertex + 1 : 0);
            ok = store.put_vertex_record(record_v, vertex) && ok;
        }
    }
    store.path_count = path;
    store.vertex_count = vertex;
    int i = 0;
    for (const PlannedInstance& in : cell.instances) {
        CellInstance record;
        const int number = plan.cells[static_cast<std::size_t>(in.child)].number;
        record.tag =
            static_cast<std::uint16_t>((number & instance_tag::cell_mask) |
                                       ((in.orientation & 7) << instance_tag::orientation_shift));
        record.x = in.x;
        record.y = in.y;
        ok = store.put_instance_record(record, 0, ++i) && ok;
    }
    store.instance_count[0] = i;
    return ok;
}

bool write_import(const ImportPlan& plan, const ImportWrite& write, ObjectStore& store,
                  std::string& message) {
    auto stopped = [&] { return write.stop_requested && write.stop_requested(); };
    const char* interrupted = "stopped: the drawing is as it was";
    CellDirectory updated = *write.directory;
    for (const PlannedCell& c : plan.cells) {
        if (c.replaces) {
            CellEntry* e = updated.entry(c.number);
            if (!e) {
                message = "internal error: cell " + c.name + " has no entry to replace";
                return false;
            }
            // Its files now live in the drawing folder, whatever it was before.
            e->rank_word = static_cast<std::uint16_t>(c.rank);
        } else if (updated.add_entry(c.name, c.rank) != c.number) {
            message = "internal error: cell " + c.name + " does not get its planned number";
            return false;
        }
    }
    Staging staging;
    if (!staging.make()) {
        message = "no staging folder can be made in the drawing folder";
        return false;
    }
    // Cells rank by rank: every extent takes those of the cells it places from the directory,
    // so a rank starts once the ranks below it are done. Within a rank the cells are
    // independent and go to worker threads, each with a store of its own, so that the writes
    // (each file flushed to the disk before it counts as written) overlap.
    const std::string prefix = staging.prefix();
    const unsigned hardware = std::thread::hardware_concurrency();
    const std::size_t workers = std::clamp<std::size_t>(hardware, 1, 8);
    std::vector<std::unique_ptr<ObjectStore>> stores;
    for (std::size_t w = 1; w < workers; ++w)
        stores.push_back(std::make_unique<ObjectStore>());
    std::mutex failure_lock;
    std::string failure;
    std::atomic<bool> failed{false};
    for (int rank = 1; rank <= max_rank; ++rank) {
        std::vector<const PlannedCell*> level;
        for (const PlannedCell& c : plan.cells)
            if (c.rank == rank) level.push_back(&c);
        if (level.empty()) continue;
        std::atomic<std::size_t> next{0};
        auto work = [&](ObjectStore& own) {
            CellFiles files(own, updated);
            for (std::size_t k; !failed && (k = next++) < level.size();) {
                if (stopped()) {
                    failed = true;
                    const std::lock_guard<std::mutex> hold(failure_lock);
                    if (failure.empty()) failure = interrupted;
                    return;
                }
                const PlannedCell& c = *level[k];
                if (!fill_store(plan, c, own) || !updated.refresh_entry(c.number, own, c.rank) ||
                    files.write_geometry(prefix, c.name) != 0 ||
                    (c.rank >= 2 && files.write_instances(prefix, c.name, 0) != 0)) {
                    failed = true;
                    const std::lock_guard<std::mutex> hold(failure_lock);
                    if (failure.empty())
                        failure = "the files of cell " + c.name + " cannot be written";
                    return;
                }
            }
        };
        std::vector<std::thread> threads;
        for (std::size_t w = 0; w + 1 < workers && w + 1 < level.size(); ++w)
            threads.emplace_back(work, std::ref(*stores[w]));
        work(store);
        for (std::thread& t : threads)
            t.join();
        if (failed) {
            message = failure;
            return false;
        }
    }
    for (const RefreshedCell& r : plan.refreshed) {
        CellEntry* e = updated.entry(r.number);
        if (!e) continue;
        store.start_cell();
        const std::string name = e->name;
        if (read_geometry_reduced(store, write.pool_prefix, name, e->pool()) != 0 ||
            (e->rank() >= 2 && named_file_exists(instances_file_name("", name)) &&
             read_instances_reduced(store, name, 0) != 0)) {
            message = "cell " + name + " of the drawing cannot be read to refresh its entry";
            return false;
        }
        if (!updated.refresh_entry(r.number, store, r.rank)) {
            message = "cell " + name + " of the drawing has no entry to refresh";
            return false;
        }
    }
    if (stopped()) {
        message = interrupted;
        return false;
    }
    // The staged files, the removals of stale NAME.CL5 files, CONSTS5.DBD and CELLS5.DBD go in
    // as one transaction: its journal lets the next program that starts here finish the work
    // of a run killed while the files went into place.
    FileTransaction t;
    bool staged = true;
    for (const PlannedCell& c : plan.cells) {
        // A file of the drawing in another case is the one replaced (or removed), so that
        // no cell is left with two spellings of its files.
        const std::string bp5 = geometry_file_name("", c.name);
        const std::string cl5 = instances_file_name("", c.name);
        staged = staged && t.move_in(prefix + bp5, name_to_replace(bp5));
        if (c.rank >= 2)
            staged = staged && t.move_in(prefix + cl5, name_to_replace(cl5));
        else if (named_file_exists(cl5))
            staged = staged && t.remove(cl5);
    }
    if (!staged) {
        message = "the cells' files cannot be put into the drawing folder";
        return false;
    }
    if (write.new_constants &&
        !t.replace(constants_file_name, format_constants(*write.new_constants))) {
        message = "CONSTS5.DBD cannot be written";
        return false;
    }
    if (!t.replace(directory_file_name, format_directory(updated))) {
        message = "CELLS5.DBD cannot be written";
        return false;
    }
    FileTransaction::Result result;
    {
        // From here on the work is finished whatever comes: the files go into place in one go.
        sys::HeldSignals held;
        result = t.commit();
    }
    if (result == FileTransaction::Result::failed) {
        message = "the files cannot be put into the drawing folder; the drawing is unchanged";
        return false;
    }
    // The directory on the disk is the new one now, whatever failed.
    *write.directory = updated;
    if (result == FileTransaction::Result::partly) {
        message = "some files of the imported cells could not be put into place";
        return false;
    }
    return true;
}

}  // namespace zota::xfr
