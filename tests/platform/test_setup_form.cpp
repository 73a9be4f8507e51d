// The parts every setup screen shares: typing into a field, and the setup values' command-line
// settings with their messages.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/setup_fields.h"
#include "platform/setup_form.h"

namespace zota {
namespace {

TEST(SetupForm, EditingKeys) {
    struct Case {
        const char* before;
        std::size_t limit;
        std::vector<int> keys;
        const char* after;
    };
    const int del = keys::extended(keys::del);
    const Case cases[] = {
        {"OLD", 8, {'N', 'E', 'W'}, "NEW"},  // the first key replaces the value
        {"OLD", 8, {' ', 'X'}, "OLD X"},     // but a space is appended
        {"ABCDEFGH", 8, {'Z'}, "Z"},
        {"ABCDEFGH", 8, {' ', 'Z'}, "ABCDEFGZ"},  // full: the last character is replaced
        {"12", 2, {'3', '4', '5'}, "35"},
        {"TOO LONG", 4, {' '}, "TOO "},             // a value over the limit is cut to it
        {"OLD", 8, {keys::backspace, 'X'}, "OLX"},  // after Backspace keys are appended
        {"OLD", 8, {del, 'A', 'B'}, "AB"},
        {"", 1, {'y', 'n'}, "n"},
        {"", 0, {'y'}, ""},  // a field that holds nothing takes nothing
    };
    for (const Case& c : cases) {
        std::string value = c.before;
        bool first = true;
        for (const int key : c.keys)
            EXPECT_TRUE(console::edit_form_value(value, c.limit, first, key));
        EXPECT_EQ(value, c.after) << "from \"" << c.before << "\"";
    }
    std::string value = "X";
    bool first = true;
    for (const int key :
         {keys::enter, keys::escape, keys::extended(keys::f10), keys::extended(keys::up)})
        EXPECT_FALSE(console::edit_form_value(value, 8, first, key)) << key;
    EXPECT_TRUE(first);
    EXPECT_EQ(value, "X");
}

TEST(SetupSettings, NameFieldsByKeyWithoutRegardToCase) {
    const platform::SetupField fields[] = {
        {"Name ", 2, 2, 15, "???", 8, "cell"},
        {"File ", 3, 2, 15, "", 12, "summary"},
        {"Pause ", 4, 2, 15, "y", 1, "pause"},
    };
    std::array<std::string, 3> values;
    platform::set_default_values(fields, values);
    EXPECT_EQ(values[0], "???");
    struct Case {
        const char* word;
        const char* problem;
    };
    const Case cases[] = {
        {"CELL=inv", ""},
        {"Summary=Run 1.sum", ""},
        {"summary=", ""},
        {"cell", "'cell' is not of the form FIELD=VALUE"},
        {"colour=red", "'colour' is not a setup field"},
        {"cells=x", "'cells' is not a setup field"},
        {"cell=TOOLONGNAME", "the value of 'cell' is longer than 8 characters"},
        {"=x", "'' is not a setup field"},
        {"pause=yes", "the value of 'pause' is longer than 1 character"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::apply_setup_setting(c.word, fields, values), c.problem) << c.word;
    EXPECT_EQ(values[0], "inv");
    EXPECT_EQ(values[1], "");
}

}  // namespace
}  // namespace zota
