#include "editor/shell/startup.h"

#include <cstdio>
#include <memory>

#include "db/form.h"
#include "db/named_file.h"
#include "db/text_lines.h"
#include "editor/shell/editor.h"
#include "editor/shell/loops.h"
#include "editor/shell/message_sink.h"
#include "platform/host_checks.h"
#include "platform/keys.h"
#include "platform/program_start.h"
#include "platform/screen.h"
#include "platform/system.h"

namespace zota::editor {

namespace {

constexpr const char* editor_usage =
    "usage: zota [--script FILE] [CELL]\n"
    "The layout editor, on the drawing directory: the current directory, which holds\n"
    "FORM.DBD (CELLS5.DBD and CONSTS5.DBD are written when missing).\n"
    "\n"
    "  CELL           open this cell of CELLS5.DBD at once (any case)\n"
    "  --script FILE  play FILE instead of the keyboard and mouse, without a window\n"
    "  -h, --help     show this text\n"
    "\n"
    "Environment:\n"
    "  ZOTADRIVE              the folder standing for the product drive (ZOTADRIVE/ZOTA5);\n"
    "                         unset: the folder above the ZOTA5 folder holding zota\n"
    "  ZOTA_SCRIPT            a script, as --script\n"
    "  ZOTA_SCREEN=headless   the pixel screen without a window\n"
    "  DISPLAY, WAYLAND_DISPLAY  the display the window opens on\n"
    "  ZOTA_SCALE             whole-number scale of the window\n"
    "  ZOTA_NO_MOUSE          a headless run without a mouse\n"
    "  ZOTA_FIXED_TIME        fix the date and time, for repeatable files\n"
    "\n"
    "Exit status: 0 left normally; 1 a start-up failure (its message says which) or files\n"
    "that could not be written at the exit; 2 a bad command line or script; 3 a script that\n"
    "ran out without the editor leaving.\n";

constexpr int minimum_auto_backup_minutes = 10;

bool fail(const char* message) {
    std::fputs(message, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return false;
}

// A file that could not be read: its message, and the reason when the file was refused (not
// an ordinary file, several files matching its name).
bool fail_reading(const char* message) {
    fail(message);
    const std::string& problem = last_named_file_problem();
    if (!problem.empty()) fail(problem.c_str());
    return false;
}

void set_display_defaults(Editor& e) {
    e.grid = GridState{};
    e.view = ViewState{};
    e.layer_colour = default_layer_colours();
}

}  // namespace

bool start_editor(Editor& e) {
    // A processor check has nothing to find on this system: every machine it runs on is
    // past the 386.
    if (!sys::ignore_interrupt_key()) return fail(startup_message::interrupt);
    std::string drive;
    find_product_drive(drive);
    std::string default_font = sys::host_path(sys::drive_prefix() + "\\ZOTA5\\TFF.DBD");
    auto on_command = [&e](std::string_view label, bool rescmd) {
        apply_onecmd_rescmd(e.menu_flags, label, rescmd);
    };
    if (!read_form(e.form, default_font, on_command))
        return fail_reading(startup_message::form_missing);
    // A drawing folder: what an earlier run left half done is completed or cleared first.
    recover_folder();
    e.files.set_ram_disk(e.form.ram_disk);
    e.files.set_pool_folder(e.form.pool_dir);
    e.current_command = code_get;
    e.repeat_command = code_get;
    set_display_defaults(e);

    int constants = read_constants(e.constants);
    if (constants == 0) {
        set_constant_defaults(e.constants);
        if (!write_constants_file(e)) return fail(startup_message::constants_incorrect);
        constants = 1;
    }
    if (constants != 1) return fail_reading(startup_message::constants_incorrect);
    apply_colour_letters(e.constants.colour_letters, e.layer_colour);
    if (e.constants.auto_backup_minutes < minimum_auto_backup_minutes)
        e.constants.auto_backup_minutes = minimum_auto_backup_minutes;
    e.auto_backup_minutes = e.constants.auto_backup_minutes;
    e.pointer.x_multiplier = mickey_multiplier(e.constants.x_mickey_multiplier);
    e.pointer.y_multiplier = mickey_multiplier(e.constants.y_mickey_multiplier);

    if (load_font(e.form.font_path, e.font) != 1) return fail_reading(startup_message::font);
    // The mouse is asked for before the screen opens, as the order of the checks has it; the
    // screen's own mouse is reset once it is open.
    if (!sys::mouse_present()) return fail(startup_message::mouse);

    e.video = choose_video_mode(e.form.video_mode, sys::graphics_adapter_present());
    if (e.video.mode < 0) return fail(startup_message::no_vga);
    if (!enter_video_mode(e.video, e.geometry)) return fail(startup_message::video);
    e.pointer.pointer_shape = e.video.bold_cursor ? 261 : 256;
    e.dialog.dialog_row = e.geometry.rows;
    e.dialog.status_command_row = e.geometry.rows - 1;
    e.dialog.line_left = 2;
    e.dialog.line_right = e.geometry.menu_left - 1;
    screen::set_end_of_script_keys({keys::extended(keys::ctrl_end), keys::escape});

    e.store.survey_memory({sys::free_memory_k(), sys::free_disk_k()});
    e.store.choose_memory_mode(e.form.memory_mode_text);
    e.memory_mode_name = memory_mode_name(e.store.memory_mode);
    e.memory_amount_k = e.store.memory_amount_k();
    e.dos_free_k = e.store.survey.dos_free_k;

    if (!screen::mouse_reset()) {
        screen::close_screen();
        return fail(startup_message::mouse);
    }
    centre_pointer(e);
    // From here on a replacement under way is cleaned up when the program is ended by a
    // signal; the window keeps its own handling of SIGTERM (it asks the editor to leave).
    remove_temporaries_on_signals();
    if (!read_directory(e.directory)) {
        // A directory file that is there but was refused (a pipe, several spellings of its
        // name) is not replaced by an empty one.
        if (!last_named_file_problem().empty()) {
            screen::close_screen();
            return fail(last_named_file_problem().c_str());
        }
        e.directory.clear();
        if (!write_directory(e.directory)) {
            screen::close_screen();
            return fail(startup_message::directory_incorrect);
        }
    } else if (e.directory.damaged) {
        // A directory read only in part would lose the cells it did not give when it is
        // written back: the editor works on none of it and the file stays as it is.
        screen::close_screen();
        return fail(startup_message::directory_incorrect);
    }
    e.idle_since = screen::tick_count();
    return true;
}

int run_editor(int argc, char** argv) {
    platform::start_program(argc, argv, editor_usage);
    auto editor = std::make_unique<Editor>();
    Editor& e = *editor;
    DialogSink sink(e);
    ScopedMessageSink installed(&sink);
    std::string start_cell = argc > 1 ? ascii_upper(argv[1]) : std::string();
    if (!start_editor(e)) return 1;
    if (!start_cell.empty() && e.directory.find_cell(start_cell) != 0) {
        if (open_cell(e, start_cell)) run_drawing_level(e);
    }
    int status = run_cell_level(e);
    if (e.quit_save_failed) status = 1;
    if (status != 0) fail("\nFile Error!");
    return status;
}

}  // namespace zota::editor
