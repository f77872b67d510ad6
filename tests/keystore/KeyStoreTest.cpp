/*
 * Checks the key store's serialised form: a fixed image of 32832 bytes with headers and entries,
 * then 16512 bytes for each macro, then the texts as 16-bit characters. Serialise gives the text
 * entries their offsets into the text area, and Deserialise uses those offsets to find the texts
 * again. The tests cover the exact layout, the round trip, and input whose sizes or offsets do not
 * match its bytes. StoreWithMacrosAndTexts supplies the filled store that most of them start from.
 */
#include "model/KeyStore.h"

#include <gtest/gtest.h>

#include "platform/LittleEndian.h"

namespace rx::model {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(KeyStore, EmptyStoreSerialisesToHeadersAndTaggedGSlots) {
    const Bytes bytes = EmptySerialisedKeyStore();
    // 64 bytes of headers plus four pages of 512 entries of 16 bytes: 64 + 32768 = 32832. The
    // first header repeats this total at offset 8 as 0x8040, and has the macro count at 14 and the
    // size of the text area at 16.
    ASSERT_EQ(bytes.size(), 32832u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 32),
              (Bytes{0x46, 0x44, 32, 0, 3, 0, 1, 0, 0x40, 0x80, 0, 0, 0, 8, 0, 0,
                     0,    0,    0,  0, 0, 0, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0x76}));
    EXPECT_EQ(Bytes(bytes.begin() + 32, bytes.begin() + 64),
              (Bytes{0x4B, 0x48, 0x20, 0x00, 0x20, 0x80, 0x00, 0x00, 0x04, 0x00, 0x00,
                     0x02, 0x00, 0x00, 0x00, 0x00, 0x45, 0x0C, 0x31, 0x76, 0x4F, 0x1C,
                     0x0E, 0x00, 0,    0,    0,    0,    0,    0,    0,    0}));
    for (int g = 0; g < 18; ++g) {
        // An entry holds its type at +0, parameter at +2 and value at +4. For g = 0 the entry
        // starts at 64 + 256 * 16 = 4160, so its tag is at 4162. Adding 512 * 16 reaches the same
        // slot one page on.
        const std::size_t at = 64 + (256 + g) * 16;
        EXPECT_EQ(GetLe16(bytes, at + 2), g < 9 ? 0x0301 + g : 0x1301 + g - 9) << g;
        EXPECT_EQ(GetLe16(bytes, at + 2 + 512 * 16), 0) << "page 1 carries no tags";
    }
}

KeyStore StoreWithMacrosAndTexts() {
    KeyStore store;
    std::vector<MacroRecord> macros(3);
    for (std::uint16_t i = 0; i < 3; ++i) {
        // The ids 4, 5 and 6 differ from the list positions 0, 1 and 2, so a mix-up of the two
        // shows.
        macros[i].SetId(static_cast<std::uint16_t>(i + 4));
        macros[i].SetName(u"m" + std::u16string(1, char16_t(u'0' + i)));
        EXPECT_EQ(macros[i].AppendAction({10u * i, 30, KeyDirection::Press}), 1);
    }
    EXPECT_EQ(store.SetMacros(macros), 1);
    KeyEntry launch;
    launch.type = KeyActionType::LaunchProgram;
    launch.value = 0xDEAD;  // stale until the store is saved
    store.SetEntry(0, 30, launch);
    store.SetText(30, u"0123456789");
    launch.type = KeyActionType::TextBlock;
    store.SetEntry(2, 48, launch);
    // The key is page * 512 + slot, here 1072.
    store.SetText(2 * 512 + 48, u"abcdefghijklmnopqrst");
    return store;
}

TEST(KeyStore, TextsOfTenAndTwentyCharactersTakeSixtyFourBytes) {
    KeyStore store = StoreWithMacrosAndTexts();
    const Bytes bytes = store.Serialise();
    // Each character takes two bytes and each text ends with a two-byte zero: 22 bytes for ten
    // characters and 42 for twenty.
    EXPECT_EQ(GetLe32(bytes, 16), 64u);
    EXPECT_EQ(GetLe32(bytes, 8), 3u * 16512 + 64 + 32832);
    EXPECT_EQ(GetLe16(bytes, 14), 3);
    ASSERT_EQ(bytes.size(), 3u * 16512 + 64 + 32832);
    // Serialise also updates the store it is called on: the stale 0xDEAD is replaced by the real
    // offsets, 0 for the first text and 22 for the second.
    EXPECT_EQ(store.Entry(0, 30).value, 0u);
    EXPECT_EQ(store.Entry(2, 48).value, 22u);
    EXPECT_EQ(GetLe16(bytes, 3 * 16512 + 32832 + 22), u'a');

    KeyStore loaded;
    ASSERT_EQ(loaded.Deserialise(bytes), 1);
    EXPECT_EQ(loaded.Text(30), u"0123456789");
    EXPECT_EQ(loaded.Text(2 * 512 + 48), u"abcdefghijklmnopqrst");
    EXPECT_EQ(loaded.StringTotal(), 64u);
    ASSERT_EQ(loaded.Macros().size(), 3u);
    EXPECT_EQ(loaded.Macros()[2], store.Macros()[2]);
    EXPECT_EQ(loaded.Serialise(), bytes);
}

TEST(KeyStore, TextOfAnEntryWithoutTextTypeIsCountedButNotWritten) {
    KeyStore store;
    store.SetText(5, u"left over");  // the entry is Default
    const Bytes bytes = store.Serialise();
    // Nine characters and the terminator take 20 bytes. The space is reserved but stays zero, and
    // without a text type on the entry nothing is loaded from it.
    EXPECT_EQ(GetLe32(bytes, 16), 20u);
    EXPECT_EQ(Bytes(bytes.end() - 20, bytes.end()), Bytes(20, 0));
    KeyStore loaded;
    ASSERT_EQ(loaded.Deserialise(bytes), 1);
    EXPECT_FALSE(loaded.Text(5).has_value());
}

TEST(KeyStore, MacroPositionIsTheFirstListPlaceOfTheId) {
    KeyStore store = StoreWithMacrosAndTexts();
    EXPECT_EQ(store.MacroPosition(5), 1);
    EXPECT_EQ(store.MacroPosition(6), 2);
    // An unknown id also gives 0, so the result alone does not tell a missing macro from the first
    // one.
    EXPECT_EQ(store.MacroPosition(1), 0);
    EXPECT_EQ(store.SetMacros(std::vector<MacroRecord>(101)), 0);
    // A refused list leaves the old one in place.
    EXPECT_EQ(store.Macros().size(), 3u);
}

// Serialised stores whose headers lie: refused without change, or texts kept inside the area.
TEST(KeyStore, DeserialiseKeepsEveryAccessInsideTheBytes) {
    KeyStore good = StoreWithMacrosAndTexts();
    const Bytes bytes = good.Serialise();

    KeyStore store = StoreWithMacrosAndTexts();
    // This first Serialise settles the stale offsets, so a later difference can only come from a
    // Deserialise that changed the store.
    const Bytes before = store.Serialise();
    const struct {
        const char* what;
        Bytes bytes;
    } refused[] = {
        {"shorter than the image", Bytes(bytes.begin(), bytes.begin() + 32831)},
        {"one string byte short", Bytes(bytes.begin(), bytes.end() - 1)},
        {"macro count 101",
         [&] {
             Bytes b = bytes;
             PutLe16(b, 14, 101);
             return b;
         }()},
        {"string area past the end",
         [&] {
             Bytes b = bytes;
             // Tests that the size check does not wrap. In 32 bits, 82368 bytes of image and
             // macros plus 0xFFFFFFFF come to 82367, which would look as if it fitted into the
             // 82432 bytes given.
             PutLe32(b, 16, 0xFFFFFFFF);
             return b;
         }()},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(store.Deserialise(c.bytes), 0) << c.what;
        EXPECT_EQ(store.Serialise(), before) << c.what;
    }

    Bytes odd = bytes;
    const std::size_t entry30 = 64 + 30 * 16;
    PutLe32(odd, entry30 + 4, 23);  // odd: rounded down to 22, the second text
    const std::size_t entry2_48 = 64 + (2 * 512 + 48) * 16;
    PutLe32(odd, entry2_48 + 4, 64);  // at the area's end: an empty text
    const std::size_t entry1_5 = 64 + (512 + 5) * 16;
    // Type 6 is TextBlock; the value set next points at offset 22, where the second text starts.
    PutLe16(odd, entry1_5, 6);  // a text block sharing the second text
    PutLe32(odd, entry1_5 + 4, 22);
    ASSERT_EQ(store.Deserialise(odd), 1);
    EXPECT_EQ(store.Text(30), u"abcdefghijklmnopqrst");
    EXPECT_EQ(store.Text(2 * 512 + 48), u"");
    EXPECT_EQ(store.Text(512 + 5), u"abcdefghijklmnopqrst");
    // What was loaded saves to bytes that load back to the same store: the saved area is larger
    // than the one read, so an offset left stale would now point into a text.
    const Bytes saved = store.Serialise();
    // On saving, each entry gets a copy of its own, even of a shared text: 42 + 2 + 42 = 86 bytes
    // in place of 64.
    KeyStore again;
    ASSERT_EQ(again.Deserialise(saved), 1);
    EXPECT_EQ(again.Serialise(), saved);

    Bytes unterminated = bytes;
    unterminated.resize(unterminated.size() - 2);  // drop the last terminator
    // The size in the header has to shrink with the bytes, or the store would be refused as too
    // short. The total at offset 8 is left as it was and does not stop the load.
    PutLe32(unterminated, 16, 62);
    ASSERT_EQ(store.Deserialise(unterminated), 1);
    EXPECT_EQ(store.Text(2 * 512 + 48), u"abcdefghijklmnopqrst");  // ends at the area's end
}

}  // namespace
}  // namespace rx::model
