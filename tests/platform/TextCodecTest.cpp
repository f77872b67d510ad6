/*
 * Checks that malformed UTF-8 and lone surrogates decode to U+FFFD instead of failing, that
 * well-formed text survives the way out and back, and that case folding reaches past ASCII.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace rx::platform {
namespace {

TEST(TextCodec, MalformedUtf8BecomesReplacementCharacters) {
    const std::vector<std::pair<std::string, std::u16string>> cases = {
        {"plain", u"plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600"},
        {"a\xC3", u"a\uFFFD"},                              // cut sequence
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\x80x", u"\uFFFDx"},                              // stray continuation byte
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(FromUtf8(bytes), text);
        // The bytes count as valid exactly when decoding put in no U+FFFD. That holds only while
        // no case encodes U+FFFD itself.
        EXPECT_EQ(IsValidUtf8(bytes), text.find(u'\uFFFD') == std::u16string::npos);
    }
}

TEST(TextCodec, RoundTripsAndReplacesLoneSurrogates) {
    const std::u16string text = u"K\u00F6ln \u043A\U0001F600";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(FromUtf16Le(ToUtf16Le(text)), text);
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    // Bytes 00 DC make the lone surrogate DC00, and the leftover 41 adds no second replacement.
    // The explicit length 3 keeps the leading zero byte.
    EXPECT_EQ(FromUtf16Le(std::string("\x00\xDC\x41", 3)), u"\uFFFD");  // lone low, odd byte
}

TEST(TextCodec, FoldsCaseBeyondAscii) {
    EXPECT_EQ(FoldCase(u"Hello \u00C4\u0152\u0394\u0416\u0401\u0178"),
              u"hello \u00E4\u0153\u03B4\u0436\u0451\u00FF");
    EXPECT_EQ(FoldCase(u"\u00D7\u00DF"), u"\u00D7\u00DF");  // sign and sharp s have no pair
}

}  // namespace
}  // namespace rx::platform
