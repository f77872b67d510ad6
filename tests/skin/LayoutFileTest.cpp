/*
 * Checks how rectangles and names are read from a skin's layout text, from one value up to a whole
 * file. A value becomes four integers, and a number that cannot be read leaves 1 in its place and
 * in those after it. A rectangle whose x and y are both 1 therefore stands for a missing key, and
 * the lookups rely on this instead of reporting an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "skin/LayoutFile.h"
#include "skin/LayoutRect.h"

namespace rx::skin {
namespace {

struct ParseCase {
    std::u16string value;
    LayoutRect expected;
};

TEST(LayoutRectTest, ReadsUpToFourIntegersAndKeepsTheMarkerForTheRest) {
    // Reading stops at the first number that fails: "10 ,20,30,40" keeps 10 and leaves three ones.
    // Numbers too large for an int are held at its limits instead of wrapping round.
    const ParseCase cases[] = {
        {u"120,200,40,40", {120, 200, 40, 40}},
        {u" 10, 20,\t30, 40", {10, 20, 30, 40}},  // blanks before a number are skipped
        {u"1,2,3,4,x", {1, 2, 3, 4}},             // text after the fourth number is ignored
        {u"7,8,9,10junk", {7, 8, 9, 10}},
        {u"-5,+6,0,-1", {-5, 6, 0, -1}},
        {u"10 ,20,30,40", {10, 1, 1, 1}},  // the comma must follow the number
        {u"5,6", {5, 6, 1, 1}},
        {u"5,6,", {5, 6, 1, 1}},
        {u"abc", {1, 1, 1, 1}},
        {u"", {1, 1, 1, 1}},
        {u"-,2,3,4", {1, 1, 1, 1}},
        {u"99999999999,-99999999999,2147483647,3", {2147483647, -2147483647 - 1, 2147483647, 3}},
        {u"1,1,30,30", {1, 1, 30, 30}},
    };
    for (const ParseCase& c : cases) {
        const LayoutRect rect = ParseLayoutRect(c.value);
        EXPECT_EQ(rect, c.expected) << std::string(c.value.begin(), c.value.end());
    }
}

TEST(LayoutRectTest, MissingMarkerIsXAndYBothOne) {
    // Width and height play no part in the test for the marker, and one coordinate equal to 1 is
    // not enough.
    EXPECT_TRUE((LayoutRect{1, 1, 30, 30}.IsMissingMarker()));
    EXPECT_FALSE((LayoutRect{1, 2, 1, 1}.IsMissingMarker()));
    EXPECT_FALSE((LayoutRect{0, 1, 1, 1}.IsMissingMarker()));
}

TEST(LayoutFileTest, LooksUpRectanglesAndNames) {
    const LayoutFile layout = LayoutFile::Parse(
        "[SCREEN]\nMain=main.bmp\n[ButtonInfo]\nKEY_01E=120,200,40,40\nFLIP_1 = 3,4,5,6 \n"
        "BAD=wide\n");
    EXPECT_EQ(layout.Rect(kButtonSection, u"KEY_01E"), (LayoutRect{120, 200, 40, 40}));
    // Section and key are both matched without regard to case: the text has "[ButtonInfo]" and
    // "KEY_01E".
    EXPECT_EQ(layout.Rect(kButtonSection, u"key_01e"), (LayoutRect{120, 200, 40, 40}));
    EXPECT_EQ(layout.Rect(kButtonSection, u"FLIP_1"), (LayoutRect{3, 4, 5, 6}));
    EXPECT_TRUE(layout.Rect(kButtonSection, u"KEY_FN").IsMissingMarker());
    // A key that is present but holds no number looks the same as an absent one.
    EXPECT_TRUE(layout.Rect(kButtonSection, u"BAD").IsMissingMarker());
    EXPECT_TRUE(layout.Rect(kArrowSection, u"KEY_01E").IsMissingMarker());
    EXPECT_EQ(layout.String(kScreenSection, u"Main", u""), u"main.bmp");
    EXPECT_EQ(layout.String(kScreenSection, u"Mask", u"main.bmp"), u"main.bmp");
}

TEST(LayoutFileTest, ValueIsCutToTheReaderBufferBeforeParsing) {
    // The fourth number starts at character 259: the 259-character buffer holds none of it.
    std::string value = "1,2,3," + std::string(253, ' ') + "7";
    const LayoutFile layout = LayoutFile::Parse("[BUTTONINFO]\nK=" + value + "\n");
    // "1,2,3," takes 6 characters and the blanks 253, which makes 259, so the 7 is cut off and the
    // height keeps its 1.
    EXPECT_EQ(layout.Rect(kButtonSection, u"K"), (LayoutRect{1, 2, 3, 1}));
    EXPECT_EQ(layout.String(kButtonSection, u"K", u"").size(), 259u);
}

TEST(LayoutFileTest, MissingFileGivesMissingKeys) {
    // Loading does not fail on a missing file; the result answers like an empty layout.
    const LayoutFile layout = LayoutFile::Load("/nonexistent/folder/Main.ini");
    EXPECT_TRUE(layout.Rect(kButtonSection, u"KEY_01E").IsMissingMarker());
    EXPECT_EQ(layout.String(kScreenSection, u"Main", u""), u"");
}

}  // namespace
}  // namespace rx::skin
