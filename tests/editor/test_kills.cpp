// The editor killed (SIGKILL) at random moments while it saves a cell, copies one and resizes
// all: after the next start in the folder every file of the command is the old or the new
// version, all of them together, the directory reads whole and agrees with the cell files,
// and no temporary file is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "db/cell_directory.h"
#include "db/cell_files.h"
#include "db/store.h"
#include "tests/editor/session.h"

namespace zota::editor::test {
namespace {

namespace fs = std::filesystem;
using ::zota::test::read_file;
using ::zota::test::ScratchDir;
using ::zota::test::write_file;

// The files a command changes, name by name (a missing file is "").
using Files = std::map<std::string, std::string>;

Files snapshot(const std::vector<std::string>& names) {
    Files files;
    for (const std::string& n : names)
        files[n] = read_file(n);
    return files;
}

std::chrono::microseconds run_and_kill(const std::string& script, const char* argument,
                                       std::chrono::microseconds delay);

// A small drawing: LEAF, its user MID and TOP above both, with selected marks that every save
// clears (so a saved file differs from the one before) and extents in CELLS5.DBD that a save
// refreshes; then one run that opens nothing, so that CONSTS5.DBD is there as every later run
// leaves it.
void write_small_drawing() {
    write_form({"VMODE=VGA"});
    std::vector<CellSpec> cells = {
        {"LEAF", 1, {box(1, 0, 0, 10, 10), box(2, 20, 0, 30, 10)}, {}, {}, false},
        {"MID", 2, {box(3, 0, 0, 50, 5)}, {instance(1, 0, 0), instance(1, 40, 0)}, {}, false},
        {"TOP", 3, {box(4, 0, 0, 90, 90)}, {instance(2, 0, 0), instance(1, 60, 60)}, {}, false},
    };
    for (CellSpec& c : cells) {
        for (Box& b : c.boxes)
            b.flags = static_cast<std::uint16_t>(b.flags | box_flags::edges);
        for (CellInstance& i : c.instances)
            i.tag = static_cast<std::uint16_t>(i.tag | instance_tag::selected);
    }
    write_drawing(cells);
    // Extents no save would give, counts as they are.
    std::string directory = read_file("CELLS5.DBD");
    CellDirectory d;
    parse_directory(directory, d, false);
    for (int n = 1; n <= d.cell_count(); ++n) {
        CellEntry& e = *d.entry(n);
        e.left = e.bottom = -1;
        e.right = e.top = 1;
    }
    ASSERT_TRUE(write_directory(d));
    run_and_kill("", nullptr, std::chrono::microseconds(-1));
}

// Problems of the directory against the cell files; empty when they agree.
std::string disagreement() {
    CellDirectory d;
    if (!read_directory(d) || d.damaged) return "CELLS5.DBD does not read whole";
    std::string problems;
    for (int n = 1; n <= d.cell_count(); ++n) {
        const CellEntry& e = *d.entry(n);
        auto store = std::make_unique<ObjectStore>();
        const std::string bp5 = read_file(geometry_file_name("", e.name));
        if (bp5.empty() ||
            read_geometry_bytes(*store, reinterpret_cast<const std::uint8_t*>(bp5.data()),
                                bp5.size(), false) != 0 ||
            store->box_count != e.box_total)
            problems += e.name + ".BP5 ";
        if (e.rank() < 2) continue;
        const std::string cl5 = read_file(instances_file_name("", e.name));
        if (read_instances_bytes(*store, reinterpret_cast<const std::uint8_t*>(cl5.data()),
                                 cl5.size(), 0, 0) != 0 ||
            store->instance_count[0] != e.instance_total)
            problems += e.name + ".CL5 ";
    }
    return problems;
}

std::string temporaries() {
    std::string names;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename().string().find(".tmp") != std::string::npos ||
            entry.path().filename().string() == journal_file_name)
            names += entry.path().filename().string() + " ";
    return names;
}

// Starts the editor headless on `script` with `arguments`, kills it after `delay` (or lets it
// end when negative) and returns how long it ran.
std::chrono::microseconds run_and_kill(const std::string& script, const char* argument,
                                       std::chrono::microseconds delay) {
    write_file("session.txt", script);
    const std::string program = ::zota::test::product_dir() + "/zota";
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("ZOTA_SCREEN", "headless", 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execl(program.c_str(), program.c_str(), "--script", "session.txt", argument,
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (delay.count() >= 0) {
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

struct Command {
    const char* name;
    std::string script;
    const char* argument;            // the cell opened at start, or null
    std::vector<std::string> files;  // changed by the command, together
};

// Every file of the current folder, to make the same folder again elsewhere.
Files whole_folder() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    return snapshot(names);
}

void make_folder(const Files& files) {
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE(write_file(name, bytes));
}

TEST(EditorKills, EveryFileIsOldOrNewAllTogetherAndTheDirectoryAgrees) {
    const Command commands[] = {
        {"save", "wait 2\n", "TOP", {"TOP.BP5", "TOP.CL5", "CELLS5.DBD", "CONSTS5.DBD"}},
        {"copy",
         cell_menu(4) + "line MID\nline COPY\nline 2\nwait 2\n",
         nullptr,
         {"COPY.BP5", "COPY.CL5", "CELLS5.DBD"}},
        {"resize all",
         cell_menu(11) + "line *\nline 2\nline y\nwait 2\n",
         nullptr,
         {"LEAF.BP5", "MID.BP5", "MID.CL5", "TOP.BP5", "TOP.CL5", "CELLS5.DBD"}},
    };
    constexpr int kills = 10;  // for each command
    std::mt19937 random(20240611);
    Files drawing;
    {
        ScratchDir dir("EditorKills.drawing");
        write_small_drawing();
        drawing = whole_folder();
    }
    for (const Command& c : commands) {
        // The command run whole gives the new files and how long a run takes.
        Files before, after;
        std::chrono::microseconds whole{};
        {
            ScratchDir dir(std::string("EditorKills.whole.") + c.name);
            make_folder(drawing);
            before = snapshot(c.files);
            whole = run_and_kill(c.script, c.argument, std::chrono::microseconds(-1));
            after = snapshot(c.files);
            ASSERT_NE(before, after) << c.name;
            ASSERT_EQ(disagreement(), "") << c.name;
        }
        std::uniform_int_distribution<long> moment(0, whole.count());
        for (int k = 0; k < kills; ++k) {
            ScratchDir dir(std::string("EditorKills.") + c.name + "." + std::to_string(k));
            make_folder(drawing);
            run_and_kill(c.script, c.argument, std::chrono::microseconds(moment(random)));
            // The next start in the folder finishes or clears what the killed run left.
            run_and_kill("", nullptr, std::chrono::microseconds(-1));
            const Files now = snapshot(c.files);
            EXPECT_TRUE(now == before || now == after) << c.name << ", kill " << k;
            EXPECT_EQ(disagreement(), "") << c.name << ", kill " << k;
            EXPECT_EQ(temporaries(), "") << c.name << ", kill " << k;
        }
    }
}

}  // namespace
}  // namespace zota::editor::test
