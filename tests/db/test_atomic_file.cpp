// Replacing files: the old file stays until a complete new one is renamed over it, and no
// temporary file is left behind, whether the replacement is committed, dropped, or cut short
// by the program ending through exit().
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/atomic_file.h"
#include "tests/support/golden.h"
#include "tests/support/small_disk.h"

namespace zota {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// The names in the current folder, sorted, as one line.
std::string folder_names() {
    std::string names;
    // With an error code the iterator does not throw: a folder that cannot be opened gives an
    // empty list, and so an empty line.
    std::error_code ec;
    std::vector<std::string> list;
    for (const auto& entry : fs::directory_iterator(".", ec))
        list.push_back(entry.path().filename().string());
    // Directory order is unspecified, so without sorting the comparisons with fixed strings would
    // depend on the file system.
    std::sort(list.begin(), list.end());
    for (const std::string& n : list)
        names += (names.empty() ? "" : " ") + n;
    return names;
}

// Runs the four ways a replacement can end through the same steps. The failed_write case leaves
// the file unopened, so write and commit must both refuse; the destroyed case does nothing after
// writing and leaves the clean-up to the destructor.
TEST(AtomicFile, OldFileStaysUntilCommitAndNoTemporaryIsLeft) {
    enum class End { commit, discard, destroyed, failed_write };
    struct Case {
        const char* name;
        End end;
        const char* expected;
    };
    const Case cases[] = {
        {"commit", End::commit, "new"},
        {"discard", End::discard, "old"},
        {"destroyed without commit", End::destroyed, "old"},
        {"commit after writing to nothing", End::failed_write, "old"},
    };
    for (const Case& c : cases) {
        test::ScratchDir dir;
        ASSERT_TRUE(write_file("F.DBD", "old"));
        {
            // The object lives in an inner block so that its destructor has run before the folder
            // is checked below.
            AtomicFile file;
            if (c.end == End::failed_write) {
                // Never opened: nothing is written and nothing replaced.
                EXPECT_FALSE(file.write("new"));
                EXPECT_FALSE(file.commit());
            } else {
                ASSERT_TRUE(file.open("F.DBD")) << c.name;
                ASSERT_TRUE(file.write("new")) << c.name;
                // The new bytes are written but not committed, so a reader of the name must still
                // get the old content.
                EXPECT_EQ(read_file("F.DBD"), "old") << c.name;
            }
            if (c.end == End::commit) {
                EXPECT_TRUE(file.commit()) << c.name;
            }
            if (c.end == End::discard) file.discard();
        }
        EXPECT_EQ(read_file("F.DBD"), c.expected) << c.name;
        // A temporary file left over would appear here as a second name.
        EXPECT_EQ(folder_names(), "F.DBD") << c.name;
    }
}

TEST(AtomicFile, OnlyOrdinaryFilesAreReplaced) {
    test::ScratchDir dir;
    fs::create_directory("FOLDER");
    // Renaming over a device node would replace the node itself with a plain file, and a folder
    // cannot be replaced by a file, so open has to refuse both.
    for (const char* path : {"/dev/null", "FOLDER"}) {
        AtomicFile file;
        EXPECT_FALSE(file.open(path)) << path;
    }
    // A name that does not exist yet is accepted, unlike the two above.
    EXPECT_TRUE(write_file_atomically("NEW.SET", "x\n"));
    EXPECT_EQ(read_file("NEW.SET"), "x\n");
    EXPECT_EQ(folder_names(), "FOLDER NEW.SET");
}

// A program ended in the middle of its writes (as the no-exit guard of a script ends it)
// leaves its old files and no temporary ones. The file kept here is never destroyed, as one
// held deep in the program is not when exit() is called.
AtomicFile* never_destroyed = nullptr;

TEST(AtomicFileDeathTest, ExitDuringReplacementsLeavesOldFilesAndNoTemporary) {
    test::ScratchDir dir;
    ASSERT_TRUE(write_file("A.SUM", "old summary"));
    // The block runs in a child process. Code 3 means that both files were open when the program
    // ended, while code 1 means the set-up failed. std::exit does not destroy local objects, so
    // copy gets no destructor call either, and the temporary files must go by some other way than
    // destructors.
    EXPECT_EXIT(
        {
            never_destroyed = new AtomicFile;
            AtomicFile copy;
            if (never_destroyed->open("A.SUM") && never_destroyed->write("half") &&
                copy.open("B.MAP"))
                std::exit(3);
            std::exit(1);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(read_file("A.SUM"), "old summary");
    EXPECT_EQ(folder_names(), "A.SUM");
}

// A child process that leaves through exit() does not take its parent's temporary files.
TEST(AtomicFile, ChildLeavingThroughExitKeepsTheParentsReplacement) {
    test::ScratchDir dir;
    AtomicFile file;
    ASSERT_TRUE(file.open("P.DBD"));
    ASSERT_TRUE(file.write("parent"));
    std::fflush(file.stream());  // else the child's exit writes the buffered bytes again
    // The child starts with a copy of the parent's memory, including the open AtomicFile and any
    // handlers registered for exit().
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // std::exit, not _exit, because the exit handlers have to run in the child for this test to
    // mean anything.
    if (child == 0) std::exit(0);
    int status = 0;
    // Waiting first makes sure the child's exit handling is over before the commit. If it had
    // removed the temporary file, the commit would have nothing to rename.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(read_file("P.DBD"), "parent");
    EXPECT_EQ(folder_names(), "P.DBD");
}

// A process number that belonged to a process which is gone now.
pid_t gone_process() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and the flushing of streams inherited from the test program.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The wait above has reaped the child, so its number no longer belongs even to a zombie
    // process.
    return child;
}

// Builds a name of the form recovery looks for: the target, ".tmp", the owner's process number, a
// dot and six characters. Target A.BP5 with owner 12 gives A.BP5.tmp12.aB3xY9.
std::string temporary_of(const std::string& target, pid_t owner) {
    return target + ".tmp" + std::to_string(owner) + ".aB3xY9";
}

TEST(AtomicFile, LinksAreWrittenThroughAndPermissionsKept) {
    test::ScratchDir dir;
    fs::create_directory("SHARED");
    ASSERT_TRUE(write_file("SHARED/A.BP5", "old"));
    ::chmod("SHARED/A.BP5", 0444);
    fs::create_symlink("SHARED/A.BP5", "A.BP5");
    ASSERT_TRUE(write_file_atomically("A.BP5", "new"));
    // A rename onto the link's own name would have put a plain file in its place and left the
    // shared file old.
    EXPECT_TRUE(fs::is_symlink("A.BP5"));
    EXPECT_EQ(read_file("SHARED/A.BP5"), "new");
    struct stat s;
    ASSERT_EQ(::stat("SHARED/A.BP5", &s), 0);
    // The mask drops the file type bits from st_mode and leaves the permission bits. The file was
    // read-only before the write: renaming over it needs write permission on its folder, not on
    // the file.
    EXPECT_EQ(s.st_mode & 07777, 0444u);
    // This lists the current folder and not what is inside SHARED.
    EXPECT_EQ(folder_names(), "A.BP5 SHARED");
    // A link to a file not made yet makes it.
    fs::create_symlink("SHARED/NEW.BP5", "NEW.BP5");
    // The link dangles at this point, so the target has to be found by reading the link, not by
    // asking whether the file exists.
    ASSERT_TRUE(write_file_atomically("NEW.BP5", "made"));
    EXPECT_TRUE(fs::is_symlink("NEW.BP5"));
    EXPECT_EQ(read_file("SHARED/NEW.BP5"), "made");
}

TEST(AtomicFile, TemporaryFilesAreNamedForTheirProcess) {
    test::ScratchDir dir;
    AtomicFile file;
    ASSERT_TRUE(file.open("F.DBD"));
    // F.DBD does not exist before a commit, so the listing is the temporary name alone.
    const std::string names = folder_names();
    const std::string head = "F.DBD.tmp" + std::to_string(::getpid()) + ".";
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(names.rfind(head, 0), 0u) << names;
    // After the process number and its dot come exactly six characters, the same length
    // temporary_of uses.
    EXPECT_EQ(names.size(), head.size() + 6) << names;
}

TEST(AtomicFileDeathTest, EndingSignalsRemoveTemporaryFiles) {
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        test::ScratchDir dir;
        ASSERT_TRUE(write_file("A.SUM", "old"));
        // KilledBySignal passes only if the child dies of the signal itself, so a handler that
        // cleans up and then exits normally would fail here. The exit with 1 is reached if the
        // set-up fails or the raise returns.
        EXPECT_EXIT(
            {
                remove_temporaries_on_signals();
                never_destroyed = new AtomicFile;
                if (never_destroyed->open("A.SUM") && never_destroyed->write("half"))
                    std::raise(signal_number);
                std::exit(1);
            },
            ::testing::KilledBySignal(signal_number), "");
        EXPECT_EQ(folder_names(), "A.SUM") << signal_number;
        EXPECT_EQ(read_file("A.SUM"), "old") << signal_number;
    }
}

TEST(RecoverFolder, RemovesOnlyTheTemporaryFilesOfProcessesThatAreGone) {
    test::ScratchDir dir;
    const pid_t gone = gone_process();
    // Names that recovery must leave alone, either because their owner still runs or because they
    // do not fit the pattern.
    const std::vector<std::string> kept = {
        "A.BP5",
        temporary_of("A.BP5", ::getpid()),  // this process's
        temporary_of("A.BP5", 1),           // the first process of the system never ends
        "A.BP5.tmp" + std::to_string(gone) + ".short",  // not the pattern
        "NOTES.tmp.txt",
    };
    for (const std::string& name : kept)
        ASSERT_TRUE(write_file(name, "x"));
    ASSERT_TRUE(write_file(temporary_of("A.BP5", gone), "left"));
    ASSERT_TRUE(write_file(temporary_of("CELLS5.DBD", gone), "left"));
    // Two files fit the pattern with an owner that is gone, and the result counts them.
    EXPECT_EQ(recover_folder(), 2);
    // folder_names sorts its list, so the expected line is built from a sorted copy.
    std::vector<std::string> sorted = kept;
    std::sort(sorted.begin(), sorted.end());
    std::string expected;
    for (const std::string& n : sorted)
        expected += (expected.empty() ? "" : " ") + n;
    EXPECT_EQ(folder_names(), expected);
}

// One transaction replaces two files and removes a third, and is then committed, committed after a
// failed step, or destroyed without a commit. The last two must leave the same folder behind.
TEST(FileTransaction, ChangesEveryFileOrNone) {
    enum class End { commit, failed_write, destroyed };
    const End ends[] = {End::commit, End::failed_write, End::destroyed};
    for (const End end : ends) {
        test::ScratchDir dir;
        ASSERT_TRUE(write_file("A.BP5", "old a"));
        ASSERT_TRUE(write_file("B.CL5", "old b"));
        ASSERT_TRUE(write_file("CELLS5.DBD", "old directory"));
        {
            FileTransaction t;
            ASSERT_TRUE(t.replace("A.BP5", "new a"));
            ASSERT_TRUE(t.remove("B.CL5"));
            if (end == End::failed_write) {
                // The folder MISSING does not exist, so this step fails. The failure sticks: the
                // later replace still succeeds, yet the commit below reports failed.
                EXPECT_FALSE(t.replace("MISSING/C.BP5", "c"));
            }
            ASSERT_TRUE(t.replace("CELLS5.DBD", "new directory"));
            // Steps are only staged until commit, so the old content is still what a reader sees.
            EXPECT_EQ(read_file("A.BP5"), "old a");
            if (end == End::commit) {
                EXPECT_EQ(t.commit(), FileTransaction::Result::done);
            }
            if (end == End::failed_write) {
                EXPECT_EQ(t.commit(), FileTransaction::Result::failed);
            }
        }
        const bool changed = end == End::commit;
        EXPECT_EQ(read_file("A.BP5"), changed ? "new a" : "old a");
        EXPECT_EQ(read_file("CELLS5.DBD"), changed ? "new directory" : "old directory");
        // The exact listing also shows that neither a journal nor a temporary file remains, and
        // that B.CL5 is gone only after a commit.
        EXPECT_EQ(folder_names(), changed ? "A.BP5 CELLS5.DBD" : "A.BP5 B.CL5 CELLS5.DBD");
    }
}

TEST(FileTransaction, AFullDiskChangesNothing) {
    test::ScratchDir dir;
    test::SmallDisk disk;
    if (!disk.mount(64)) GTEST_SKIP() << disk.reason();
    ASSERT_TRUE(write_file("A.BP5", "old a"));
    ASSERT_TRUE(write_file("CELLS5.DBD", "old directory"));
    // The sizes are chosen around this room: the first replacement of 8000 fits, the second of
    // 40000 does not.
    ASSERT_TRUE(disk.leave_free(20000));
    FileTransaction t;
    ASSERT_TRUE(t.replace("A.BP5", std::string(8000, 'a')));
    EXPECT_FALSE(t.replace("CELLS5.DBD", std::string(40000, 'd')));
    // The first step succeeded, but one failed step is enough to refuse the whole transaction.
    EXPECT_EQ(t.commit(), FileTransaction::Result::failed);
    EXPECT_EQ(read_file("A.BP5"), "old a");
    EXPECT_EQ(read_file("CELLS5.DBD"), "old directory");
    EXPECT_EQ(folder_names(), "A.BP5 CELLS5.DBD FILLER.BIN");
}

// The state a process killed after putting its journal in place leaves: the journal, the new
// files under their temporary names, the old files.
void leave_journal(pid_t owner, bool whole) {
    // A failed ASSERT returns from this helper only, and the calling test goes on.
    ASSERT_TRUE(write_file("A.BP5", "old a"));
    ASSERT_TRUE(write_file("B.BP5", "old b"));
    ASSERT_TRUE(write_file("K.BP5", "killed"));
    ASSERT_TRUE(write_file("CELLS5.DBD", "old directory"));
    ASSERT_TRUE(write_file(temporary_of("A.BP5", owner), "new a"));
    ASSERT_TRUE(write_file(temporary_of("CELLS5.DBD", owner), "new directory"));
    // The journal has a heading, the owner's process number, one step per line with tabs between
    // its fields, and END. M renames its first name to its second, D removes a file, and R gives
    // just the temporary name, since the target is the part before ".tmp".
    std::string journal = "ZOTA5 JOURNAL\nPID " + std::to_string(owner) + "\n";
    journal += "M\tB.BP5\tC.BP5\n";
    journal += "R\t" + temporary_of("A.BP5", owner) + "\n";
    journal += "R\t" + temporary_of("CELLS5.DBD", owner) + "\n";
    journal += "D\tK.BP5\n";
    // Without END the journal looks like one cut off while it was being written, so its steps
    // cannot be relied on to be complete.
    if (whole) journal += "END\n";
    ASSERT_TRUE(write_file(journal_file_name, journal));
}

TEST(RecoverFolder, CompletesTheJournalOfAProcessThatIsGone) {
    test::ScratchDir dir;
    leave_journal(gone_process(), true);
    // The result is not the number of steps: the journal has four of them.
    EXPECT_EQ(recover_folder(), 3);
    // B.BP5 now goes by the name C.BP5, K.BP5 is removed, and the journal and both temporary files
    // are gone.
    EXPECT_EQ(folder_names(), "A.BP5 C.BP5 CELLS5.DBD");
    EXPECT_EQ(read_file("A.BP5"), "new a");
    EXPECT_EQ(read_file("C.BP5"), "old b");
    EXPECT_EQ(read_file("CELLS5.DBD"), "new directory");
    // Done twice, nothing more happens.
    EXPECT_EQ(recover_folder(), 0);
}

TEST(RecoverFolder, LeavesARunningProcessesJournalAndDropsAnIncompleteOne) {
    {
        test::ScratchDir dir("RecoverFolder.running");
        leave_journal(::getpid(), true);
        // The owner is this very process, which is running, so the journal and its temporary files
        // must all stay in the listing.
        const std::string before = folder_names();
        EXPECT_EQ(recover_folder(), 0);
        EXPECT_EQ(folder_names(), before);
    }
    {
        test::ScratchDir dir("RecoverFolder.incomplete");
        leave_journal(gone_process(), false);
        EXPECT_EQ(recover_folder(), 2);  // the two temporary files, as leftovers
        // B.BP5 and K.BP5 are still there, so no step of the incomplete journal was carried out,
        // though the journal itself was removed.
        EXPECT_EQ(folder_names(), "A.BP5 B.BP5 CELLS5.DBD K.BP5");
        EXPECT_EQ(read_file("A.BP5"), "old a");
    }
}

TEST(FileTransaction, StagedFilesMoveInWithTheOthersAndRecoveryFinishesThem) {
    {
        test::ScratchDir dir("FileTransaction.staged");
        const std::string staging = make_staging_folder(".xfrin");
        // An empty name means the folder could not be made.
        ASSERT_FALSE(staging.empty());
        ASSERT_TRUE(write_file(staging + "/N.BP5", "new n"));
        ASSERT_TRUE(write_file("CELLS5.DBD", "old directory"));
        // The refused steps get a transaction of their own, because one refused step makes its
        // commit fail and would spoil the good one below.
        FileTransaction refused;
        EXPECT_FALSE(refused.move_in("STAGE/N.BP5", "N.BP5"));  // no staging folder
        // The target has to stay in the current folder, so a name that climbs out of it is
        // refused.
        EXPECT_FALSE(refused.move_in(staging + "/N.BP5", "../N.BP5"));
        EXPECT_EQ(refused.commit(), FileTransaction::Result::failed);
        FileTransaction t;
        // This needs the staged file to be where it was, so the refused transaction must not have
        // moved it.
        ASSERT_TRUE(t.move_in(staging + "/N.BP5", "N.BP5"));
        ASSERT_TRUE(t.replace("CELLS5.DBD", "new directory"));
        EXPECT_EQ(t.commit(), FileTransaction::Result::done);
        EXPECT_EQ(read_file("N.BP5"), "new n");
        EXPECT_EQ(read_file("CELLS5.DBD"), "new directory");
        // The commit takes the file out but leaves the empty staging folder in place.
        EXPECT_TRUE(fs::is_empty(staging));
    }
    // A run killed with its journal in place: the next start brings the staged file in, puts
    // the directory in place and removes the staging folder.
    test::ScratchDir dir("FileTransaction.staged.killed");
    const pid_t owner = gone_process();
    // A staging folder is named by the same pattern as a temporary file, which is how its owner
    // can be told.
    const std::string staging = ".xfrin.tmp" + std::to_string(owner) + ".aB3xY9";
    ASSERT_TRUE(fs::create_directory(staging));
    ASSERT_TRUE(write_file(staging + "/N.BP5", "new n"));
    ASSERT_TRUE(write_file("CELLS5.DBD", "old directory"));
    ASSERT_TRUE(write_file(temporary_of("CELLS5.DBD", owner), "new directory"));
    ASSERT_TRUE(write_file(journal_file_name, "ZOTA5 JOURNAL\nPID " + std::to_string(owner) +
                                                  "\nM\t" + staging + "/N.BP5\tN.BP5\nR\t" +
                                                  temporary_of("CELLS5.DBD", owner) + "\nEND\n"));
    EXPECT_EQ(recover_folder(), 3);
    // The listing shows that the journal, the temporary file and the staging folder are all gone.
    EXPECT_EQ(folder_names(), "CELLS5.DBD N.BP5");
    EXPECT_EQ(read_file("N.BP5"), "new n");
    EXPECT_EQ(read_file("CELLS5.DBD"), "new directory");
}

TEST(ParseJournal, RefusesStepsOutsideTheFolderOrOfOtherFiles) {
    // The owner is 12, and the temporary and staging names in the cases carry the same number.
    const std::string head = "ZOTA5 JOURNAL\nPID 12\n";
    const struct {
        const char* steps;
        bool whole;
    } cases[] = {
        {"R\tA.BP5.tmp12.abcdef\nEND\n", true},
        {"D\tA.BP5\nM\tA.BP5\tB.BP5\nEND\n", true},
        {"D\t../A.BP5\nEND\n", false},
        {"M\tA.BP5\t/etc/passwd\nEND\n", false},
        {"R\tA.BP5\nEND\n", false},  // not a temporary file
        {"X\tA.BP5\nEND\n", false},
        {"D\tA.BP5\n", false},  // no end
        // Brought in from a staging folder: only a plain file of one, only to a plain name.
        {"M\t.xfrin.tmp12.abcdef/A.BP5\tA.BP5\nEND\n", true},
        {"M\tSTAGE/A.BP5\tA.BP5\nEND\n", false},
        {"M\t.xfrin.tmp12.abcdef/../A.BP5\tA.BP5\nEND\n", false},
        {"M\t/tmp/.xfrin.tmp12.abcdef/A.BP5\tA.BP5\nEND\n", false},
        {"M\t.xfrin.tmp12.abcdef/A.BP5\t.xfrin.tmp12.abcdef/B.BP5\nEND\n", false},
    };
    for (const auto& c : cases) {
        // Fresh results for each case, so that values from an earlier journal cannot make a later
        // check pass.
        pid_t owner = 0;
        std::vector<JournalStep> steps;
        EXPECT_EQ(parse_journal(head + c.steps, owner, steps), c.whole) << c.steps;
        // The owner is checked just for accepted journals; nothing is expected of the outputs
        // after a refusal.
        if (c.whole) {
            EXPECT_EQ(owner, 12);
        }
    }
}

}  // namespace
}  // namespace zota
