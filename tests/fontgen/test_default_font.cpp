// The default font of the install tree, as the build made it from the Hershey simplex set.
#include <algorithm>
#include <string>

#include "db/text_font.h"
#include "tests/support/golden.h"

namespace zota {
namespace {

struct Bounds {
    int left = 16, bottom = 16, right = -1, top = -1;
};

Bounds bounds_of(const std::vector<GridPolygon>& polygons) {
    Bounds b;
    for (const GridPolygon& polygon : polygons)
        for (const GridPoint& p : polygon) {
            b.left = std::min(b.left, p.x);
            b.right = std::max(b.right, p.x);
            b.bottom = std::min(b.bottom, p.y);
            b.top = std::max(b.top, p.y);
        }
    return b;
}

class DefaultFont : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string path = test::product_dir() + "/TFF.DBD";
        ASSERT_EQ(test::read_file(path).size(), static_cast<std::size_t>(font_file_size));
        ASSERT_EQ(load_font(path, font), 1);
    }
    TextFont font;
};

TEST_F(DefaultFont, EveryRecordIsWholeAndEndsWith255) {
    for (int code = font_first_code; code <= font_last_code; ++code) {
        const std::uint8_t* record = font.bytes.data() + font_record_offset(code);
        EXPECT_EQ(record[font_record_size - 1], 255) << "code " << code;
        const std::vector<GridPolygon> polygons = character_polygons(font, code);
        // Encoding the decoded polygons again gives the same bytes: nothing was cut off.
        std::uint8_t again[font_record_size];
        EXPECT_EQ(encode_character(polygons, again), encoded_size(polygons)) << "code " << code;
        EXPECT_TRUE(std::equal(again, again + font_record_size, record)) << "code " << code;
        if (code == ' ') {
            EXPECT_TRUE(polygons.empty());
            continue;
        }
        EXPECT_FALSE(polygons.empty()) << "code " << code;
        for (const GridPolygon& polygon : polygons)
            EXPECT_GE(polygon.size(), 2u) << "code " << code << ": open polylines have two points";
        // Everything stays inside the advance of 0.75 x size, left of column 12.
        EXPECT_LE(bounds_of(polygons).right, 11) << "code " << code;
    }
}

TEST_F(DefaultFont, LettersShareBaselineCapitalHeightAndDescenders) {
    struct Case {
        char code;
        int bottom, top;
    };
    // Baseline row 3, capitals and ascenders to 13, x-height 10, descenders to row 0.
    const Case cases[] = {{'E', 3, 13}, {'H', 3, 13}, {'x', 3, 10}, {'o', 3, 10},
                          {'b', 3, 13}, {'g', 0, 10}, {'p', 0, 10}, {'y', 0, 10},
                          {'_', 0, 0},  {'(', 0, 15}, {'0', 3, 13}, {'-', 7, 7}};
    for (const Case& c : cases) {
        const Bounds b = bounds_of(character_polygons(font, c.code));
        EXPECT_EQ(b.bottom, c.bottom) << c.code;
        EXPECT_EQ(b.top, c.top) << c.code;
    }
    // Aspect kept: a capital W is about as wide as it is tall, an I is a single stroke.
    const Bounds w = bounds_of(character_polygons(font, 'W'));
    EXPECT_GE(w.right - w.left, 9);
    const Bounds i = bounds_of(character_polygons(font, 'I'));
    EXPECT_EQ(i.right, i.left);
}

}  // namespace
}  // namespace zota
