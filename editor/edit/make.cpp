#include "editor/edit/make.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/named_file.h"
#include "db/records.h"
#include "db/store.h"
#include "editor/edit/edit_support.h"
#include "editor/shell/dialog.h"
#include "editor/shell/editor.h"

namespace zota::editor {

namespace {

// An error that ends the command stays readable before the screen changes.
void refuse(Editor& e, const char* message) {
    say_on_dialog_line(e.dialog, message, attr::warning);
    pause_ticks(10);
    e.keep_dialog_line = true;
}

// A NAME.CL5 left by an earlier cell of that name would become the instances of a rank-1 cell
// the moment its rank is raised: a cell made without instances has none on the disk.
bool remove_stale_instances(const std::string& name) {
    const std::string path = name_to_replace(instances_file_name("", name));
    if (!named_file_exists(path)) return true;
    std::error_code ec;
    return std::filesystem::remove(path, ec) || !ec;
}

}  // namespace

int rank_of_selection(Editor& e) {
    int highest = 0;
    bool any = false;
    e.store.for_each_instance(0, [&](int, InstanceRef i) {
        if (!(i.tag() & instance_tag::selected)) return;
        any = true;
        if (const CellEntry* c = e.directory.entry(i.cell()))
            if (c->rank() > highest) highest = c->rank();
    });
    return any ? highest + 1 : 1;
}

void make_cell(Editor& e) {
    Dialog& d = e.dialog;
    std::string name;
    for (;;) {
        ask_on_dialog_line(d, "Name of Cell to Make ?", attr::prompt, cell_name_chars);
        if (d.answer.escaped || d.answer.answer_text.empty()) return;
        name = d.answer.answer_name;
        // The name becomes a file name: only a cell name, and only a new one, is taken.
        if (is_valid_cell_name(name, 0) && e.directory.find_cell(name) == 0) break;
    }
    if (e.directory.cell_count() >= directory_copy_limit) {
        refuse(e, "Too Many Cells!");
        return;
    }
    if (!active_geometry_ready(e)) return;
    const int rank = rank_of_selection(e);
    if (rank > max_rank) {
        refuse(e, "Rank Error!");
        return;
    }

    CellFiles& files = e.files;
    const bool instances = rank > 1;
    bool written =
        instances ? files.write_selected_instances("", name) == 0 : remove_stale_instances(name);
    written = written && files.write_selected_geometry("", name) == 0;
    // The entry counts what the files hold, and its extent is theirs, read back as any reader
    // of the new cell will find them.
    auto made = std::make_unique<ObjectStore>();
    made->start_cell();
    CellFiles made_files(*made, e.directory);
    written = written && made_files.read_geometry("", name, false) == 0 &&
              (!instances || made_files.read_instances("", name, 0, 0) == 0);
    if (!written) {
        refuse(e, "File Error!");
        return;
    }
    const int cell = e.directory.add_entry(name, rank);
    if (!e.directory.refresh_entry(cell, *made, rank) || !write_directory(e.directory)) {
        // The entry just added is the last one: taking it away cannot fail.
        (void)e.directory.remove_entry(cell);
        refuse(e, "File Error!");
    }
}

int make_command(Editor& e) {
    make_cell(e);
    return 0;
}

}  // namespace zota::editor
