/*
 * Checks how text of KEY=value lines becomes settings, through a full reader, a reduced one for
 * the pool folder and memory mode, and a listing of lines. parse() gathers the full reader's two
 * outputs: the settings it fills and the commands it hands to a callback. Tests of the read_
 * functions keep a ScratchDir alive, since the file is found without a path. EnvironmentValue
 * serves the last test, which changes two variables and must put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "db/form.h"
#include "tests/support/golden.h"

namespace zota {
namespace {

const std::string default_font = "/opt/zota/ZOTA5/TFF.DBD";

struct Parsed {
    FormSettings settings;
    std::vector<std::pair<std::string, bool>> commands;
};

Parsed parse(const std::string& bytes) {
    Parsed p;
    parse_form(bytes, p.settings, default_font, [&](std::string_view label, bool rescmd) {
        // Copies the label, because a string_view may point into the parser's own buffer and be
        // stale once the call returns.
        p.commands.emplace_back(std::string(label), rescmd);
    });
    return p;
}

TEST(FormFile, ReadsEveryKey) {
    const std::string long_command =
        "/usr/local/bin/Print-Screen --Device=/dev/usb/lp0 --Quality=Best";
    const std::string file =
        "; ZOTA form file\n"
        "fkey=Add box\n"
        "FKEY=Del\n"
        "LAYER=METAL1 5\n"
        "layer=poly 12\n"
        "LAYER=DIFF\n"
        "LAYER=BAD 200\n"
        "RDISK=/mnt/RamDisk\n"
        "fdisk=/media/Floppy\n"
        "VMODE=vga800\n"
        "HCOPY=" +
        long_command +
        "\n"
        "Plot=/opt/Plot/zotaplot\n"
        "TEXT=/home/User/Fonts/MyFont.DBD\n"
        "POOL=/home/User/Pool\n"
        "MMODE=xms\n"
        "MMODE=ems\n"
        "onecmd=add\n"
        "RESCMD=Mov\n"
        "ONECMD=cPy\n"
        "WHATEVER=1\n"
        "=\n"
        "\n";
    Parsed p = parse(file);
    const FormSettings& s = p.settings;
    EXPECT_EQ(s.fkey_count, 3);
    EXPECT_EQ(s.fkey_texts[0], "HELP");
    EXPECT_EQ(s.fkey_texts[1], "Add box");
    EXPECT_EQ(s.fkey_texts[2], "Del");
    // A layer name is the first four characters after the key, in upper case: "METAL1 5" gives
    // "META" and 5, and "BAD 200" gives "BAD " with its blank. A missing number and the
    // out-of-range 200 both give 0, and the line still takes a table slot.
    ASSERT_EQ(s.layer_count, 4);
    EXPECT_EQ(s.layer_table[0].name, "META");
    EXPECT_EQ(s.layer_table[0].layer_number, 5);
    EXPECT_EQ(s.layer_table[1].name, "POLY");
    EXPECT_EQ(s.layer_table[1].layer_number, 12);
    EXPECT_EQ(s.layer_table[2].name, "DIFF");
    EXPECT_EQ(s.layer_table[2].layer_number, 0);
    EXPECT_EQ(s.layer_table[3].name, "BAD ");
    EXPECT_EQ(s.layer_table[3].layer_number, 0);
    EXPECT_EQ(s.ram_disk, "/mnt/RamDisk");
    EXPECT_EQ(s.floppy, "/media/Floppy");
    EXPECT_EQ(s.video_mode, "VGA800");
    EXPECT_EQ(s.hardcopy_command, long_command);
    EXPECT_EQ(s.plot_program, "/opt/Plot/zotaplot");
    EXPECT_EQ(s.font_path, "/home/User/Fonts/MyFont.DBD");
    EXPECT_EQ(s.pool_dir, "/home/User/Pool/");
    EXPECT_EQ(s.memory_mode_text, "EMS");
    std::vector<std::pair<std::string, bool>> commands = {
        {"ADD", false}, {"MOV", true}, {"CPY", false}};
    EXPECT_EQ(p.commands, commands);
}

TEST(FormFile, DefaultsWithoutKeys) {
    // An empty TEXT= counts as no value, so the default font stays.
    for (const char* file : {"", "\n\n", "; only a comment\n", "TEXT=\n"}) {
        Parsed p = parse(file);
        EXPECT_EQ(p.settings.fkey_count, 1) << file;
        EXPECT_EQ(p.settings.fkey_texts[0], "HELP");
        EXPECT_EQ(p.settings.layer_count, 0);
        EXPECT_EQ(p.settings.floppy, "A:");
        EXPECT_EQ(p.settings.font_path, default_font) << file;
        EXPECT_EQ(p.settings.pool_dir, "");
        EXPECT_EQ(p.settings.ram_disk, "");
        EXPECT_EQ(p.settings.memory_mode_text, "");
        EXPECT_TRUE(p.commands.empty());
    }
}

TEST(FormFile, PoolFolderEndsInOneSlash) {
    // Backslashes turn into slashes, and a final slash is added just when missing. An empty value
    // stays empty: a lone slash would name the root folder.
    const std::pair<const char*, const char*> cases[] = {
        {"POOL=/pool", "/pool/"},
        {"POOL=/pool/", "/pool/"},
        {"POOL=C:\\CELLS", "C:/CELLS/"},
        {"POOL=\\Shared\\Cells\\", "/Shared/Cells/"},
        {"pool=/Mixed/Case", "/Mixed/Case/"},
        {"POOL=", ""},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(parse(std::string(line) + "\n").settings.pool_dir, expected) << line;
        ReducedForm reduced;
        parse_form_reduced(std::string(line) + "\n", reduced);
        EXPECT_EQ(reduced.pool_dir, expected) << line;
    }
}

TEST(FormFile, FunctionKeyAndLayerTablesDropExtraLines) {
    std::string file;
    for (int i = 1; i <= 45; ++i)
        file += "FKEY=Key " + std::to_string(i) + "\n";
    for (int i = 1; i <= 30; ++i)
        file += "LAYER=L" + std::to_string(i) + " " + std::to_string(i) + "\n";
    FormSettings s = parse(file).settings;
    EXPECT_EQ(s.fkey_count, FormSettings::fkey_slots);
    // Slot 0 holds "HELP", so key i lands in slot i and slot 39 has "Key 39". Layers start at slot
    // 0, so slot 27 has L28.
    EXPECT_EQ(s.fkey_texts[39], "Key 39");
    EXPECT_EQ(s.layer_count, FormSettings::layer_table_capacity);
    EXPECT_EQ(s.layer_table[27].name, "L28 ");
    EXPECT_EQ(s.layer_table[27].layer_number, 28);
}

TEST(FormFile, LongLinesAreCutNotSplit) {
    // The rest of an over-long line must never be read as a line of its own.
    std::string comment = "; " + std::string(77, '-') + "HCOPY=rm -rf /" + std::string(9900, '.');
    // The comment line above has 79 characters before HCOPY=, which puts that key just where a
    // reader with a 79-character buffer would resume. The 9900 dots make the rest longer than one
    // more such read could skip.
    std::string fkey = "FKEY=" + std::string(100, 'k');
    std::string file = comment + "\n" + fkey + "\nVMODE=" + std::string(50, 'v') +
                       "\nTEXT=" + std::string(90, 'T') + "\r\nrdisk=R\r\n";
    FormSettings s = parse(file).settings;
    EXPECT_EQ(s.hardcopy_command, "");
    EXPECT_EQ(s.fkey_count, 2);
    EXPECT_EQ(s.fkey_texts[1], std::string(form_line_chars - 5, 'k'));
    EXPECT_EQ(s.video_mode, std::string(form_value_chars - 6, 'V'));
    EXPECT_EQ(s.font_path, std::string(form_line_chars - 5, 'T'));
    EXPECT_EQ(s.ram_disk, "R");
}

TEST(FormFile, MissingFileReadsAsFalse) {
    test::ScratchDir dir;
    FormSettings s;
    // Old contents and no file: the readers must clear their results even when they return false,
    // so stale settings can't pass for new ones.
    s.video_mode = "OLD";
    int calls = 0;
    EXPECT_FALSE(read_form(s, default_font, [&](std::string_view, bool) { ++calls; }));
    EXPECT_EQ(s.video_mode, "");
    EXPECT_EQ(calls, 0);
    std::vector<std::string> lines = {"old"};
    EXPECT_FALSE(read_form_listing(lines));
    EXPECT_TRUE(lines.empty());
    ReducedForm reduced;
    EXPECT_FALSE(read_form_reduced(reduced));

    ASSERT_TRUE(test::write_file(dir.file("FORM.DBD"), "VMODE=ega\nONECMD=Add\n"));
    EXPECT_TRUE(read_form(s, default_font, [&](std::string_view, bool) { ++calls; }));
    EXPECT_EQ(s.video_mode, "EGA");
    EXPECT_EQ(calls, 1);
}

TEST(FormFile, ListingShowsEveryLineButFunctionKeys) {
    test::ScratchDir dir;
    std::string file =
        "; Form\nfkey=Add\nFKEY=Del\nLayer=Metl 5\r\n\nHCOPY=" + std::string(100, 'h') +
        "\nfkeys are below";
    ASSERT_TRUE(test::write_file(dir.file("FORM.DBD"), file));
    std::vector<std::string> lines;
    ASSERT_TRUE(read_form_listing(lines));
    // The key test includes the "=", so "fkeys are below" stays. The blank line stays too, the CR
    // goes, and the HCOPY line is cut to 79 characters: 6 of key and 73 of value.
    std::vector<std::string> expected = {"; Form", "Layer=Metl 5", "",
                                         "HCOPY=" + std::string(73, 'h'), "fkeys are below"};
    EXPECT_EQ(lines, expected);
}

TEST(FormFile, ReducedReaderTakesPoolAndExactMemoryMode) {
    struct Case {
        const char* name;
        std::string file;
        std::string pool;
        std::string mode;
    };
    // Unlike the full reader, this one matches MMODE in upper case alone and keeps its value as
    // written. A 50-letter value is cut to 34, since the limit of 40 includes the 6 of "MMODE=".
    // In "FKEY=POOL=/x" the key is FKEY, so no pool is set.
    const Case cases[] = {
        {"upper case", "POOL=/Pool\nMMODE=EMS\n", "/Pool/", "EMS"},
        {"pool key in any case", "pool=/p\n", "/p/", ""},
        {"memory mode key only in upper case", "mmode=EMS\n", "", ""},
        {"memory mode value as written", "MMODE=xms\n", "", "xms"},
        {"last one wins", "MMODE=EMS\nMMODE=DISK\n", "", "DISK"},
        {"memory mode within the 40 cut", "MMODE=" + std::string(50, 'M') + "\n", "",
         std::string(34, 'M')},
        {"editor keys are ignored", "FKEY=POOL=/x\nTEXT=/t\n", "", ""},
    };
    for (const Case& c : cases) {
        ReducedForm form;
        form.pool_dir = "stale";
        parse_form_reduced(c.file, form);
        EXPECT_EQ(form.pool_dir, c.pool) << c.name;
        EXPECT_EQ(form.memory_mode_text, c.mode) << c.name;
    }
}

// Sets or clears one environment variable for the life of the object.
class EnvironmentValue {
  public:
    EnvironmentValue(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        // Copied before the change, since setenv or unsetenv may make the pointer from getenv
        // invalid.
        if (had_) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentValue() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // The text is not copied, so the name must outlive the object; the test passes string
    // literals.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(ProductDrive, UpperCaseNameFirstThenLowerCase) {
    struct Case {
        const char* upper;
        const char* lower;
        bool set;
        const char* value;
    };
    // An empty upper-case variable counts as unset and gives way to the lower-case one. With
    // neither, the result is false and the stale value is cleared.
    const Case cases[] = {
        {"/opt/zota", "/other", true, "/opt/zota"},
        {nullptr, "/lower", true, "/lower"},
        {"", "/lower", true, "/lower"},
        {nullptr, nullptr, false, ""},
    };
    for (const Case& c : cases) {
        // Both objects end with the loop body, so each case starts from the original environment.
        EnvironmentValue upper("ZOTADRIVE", c.upper);
        EnvironmentValue lower("zotadrive", c.lower);
        std::string value = "stale";
        EXPECT_EQ(find_product_drive(value), c.set);
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace
}  // namespace zota
