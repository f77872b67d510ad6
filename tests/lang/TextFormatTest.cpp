/*
 * Pins down how FormatText fills printf-style conversions in UTF-16 text and how FormatConversions
 * lists them without filling. The cases are tables of input and expected output, so a new rule is
 * added as a row. Malformed or mismatched formats are part of the contract: they give a defined
 * text instead of an error.
 */
#include "lang/TextFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace rx::skin {
namespace {

TEST(TextFormat, FillsConversionsFromTheirArguments) {
    struct Case {
        std::u16string format;
        std::vector<FormatArg> args;
        std::u16string expected;
    };
    const std::u16string_view path = u"/home/u/a.vnp";
    // Without a length prefix an integer is cut to 32 bits, so -1 under %x gives ffffffff, while
    // %lld keeps -5000000000 whole. A precision on %s limits the characters taken: %.3s of the
    // path gives /ho.
    const std::vector<Case> cases = {
        {u"Key %d", {std::int64_t{42}}, u"Key 42"},
        {u"KEY_%03X", {std::int64_t{30}}, u"KEY_01E"},
        {u"Lang%04X.ini", {std::int64_t{0x409}}, u"Lang0409.ini"},
        {u"%s is not valid", {path}, u"/home/u/a.vnp is not valid"},
        {u"%s%d", {std::u16string_view(u"Macro "), std::int64_t{3}}, u"Macro 3"},
        {u"100%% of %d", {std::int64_t{5}}, u"100% of 5"},
        {u"[%5d|%-5d|%+d]",
         {std::int64_t{7}, std::int64_t{-7}, std::int64_t{7}},
         u"[    7|-7   |+7]"},
        {u"%x %u", {std::int64_t{-1}, std::int64_t{-1}}, u"ffffffff 4294967295"},
        {u"%lld", {std::int64_t{-5'000'000'000}}, u"-5000000000"},
        {u"%.3s|%5s", {path, std::u16string_view(u"ab")}, u"/ho|   ab"},
        {u"%#x %o %c", {std::int64_t{255}, std::int64_t{8}, std::int64_t{u'Z'}}, u"0xff 10 Z"},
        // Faults of the language file: copied as they stand, never read past the arguments.
        {u"%s", {std::int64_t{1}}, u"%s"},
        {u"%d and %d", {std::int64_t{1}}, u"1 and %d"},
        {u"%n%p%", {std::int64_t{1}}, u"%n%p%"},
        {u"no conversions", {std::int64_t{1}}, u"no conversions"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatText(c.format, c.args), c.expected)
            << std::string(c.format.begin(), c.format.end());
    }
}

TEST(TextFormat, HugeWidthIsClamped) {
    // One digit is asked to fill 999999999 places, as a width here and as a precision below; both
    // results stop at 512 characters.
    EXPECT_EQ(FormatText(u"%999999999d", {std::int64_t{1}}).size(), 512u);
    EXPECT_EQ(FormatText(u"%.999999999d", {std::int64_t{1}}).size(), 512u);
}

TEST(TextFormat, ListsConversions) {
    // Flags, widths and length prefixes are skipped, so %-08.3lx is listed as x. An escaped %%
    // adds nothing, while an unknown letter or a percent sign at the end is listed as a question
    // mark.
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"Key %d", u"d"},   {u"%s%d", u"sd"}, {u"50%%", u""},  {u"100%", u"?"},
        {u"%-08.3lx", u"x"}, {u"%z", u"?"},    {u"plain", u""}, {u"%I64d %hs", u"ds"}};
    for (const auto& [format, letters] : cases) {
        EXPECT_EQ(FormatConversions(format), letters) << std::string(format.begin(), format.end());
    }
}

}  // namespace
}  // namespace rx::skin
