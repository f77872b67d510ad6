/*
 * Checks the key catalogue by feeding known key ids, virtual keys, device codes and key messages
 * into its free lookup functions and comparing the answers with literal values. Key ids are the
 * common currency: a key id leads to a row, the row holds the names and codes, and the reverse
 * lookups lead from a code back to a key id, with 0 for no key. One test walks the catalogue to
 * prove that rows and list positions agree. The name tests first set up a language folder, because
 * the displayed names come from a file and not from the catalogue.
 */
#include "model/KeyCatalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "tests/support/LanguageFolder.h"

namespace rx::model {
namespace {

using rx::test::LanguageFolder;

// Builds the 32-bit parameter of a Windows key message: repeat count 1 in the low word, the scan
// code from bit 16. A key id from 256 up also sets bit 24, the extended-key flag, so Message(310)
// is 0x01360001: scan code 0x36 (54) with the flag. The extra bits are 30 and 31, which Windows
// sets on a release; the lookup has to mask them off.
std::uint32_t Message(std::uint16_t scan, bool extraBits = false) {
    return std::uint32_t{scan} << 16 | (extraBits ? 0xC0000001u : 1u);
}

// Joins both halves of a device code into one number, so that a single comparison covers class and
// code: class 7 with code 4 becomes 0x70004.
std::uint32_t Packed(DeviceCodeClass code) {
    return std::uint32_t{code.deviceClass} << 16 | code.code;
}

// Key ids 256 to 383 lie 128 above their rows, so Print Screen, 311, is row 183. Ids 384 and 511
// give rows 0 and 127 again, while 512 gives 256, the index of the shared empty row. Id 200 passes
// through as 200 although that row belongs to key 328, so a row number alone doesn't prove that
// the key id was valid.
TEST(KeyCatalogue, Lookups) {
    // Results are widened to 32 bits so that rows, key ids, list positions, packed codes and
    // booleans fit one table; true compares as 1.
    struct Case {
        const char* what;
        std::uint32_t actual;
        std::uint32_t expected;
    };
    // Reverse lookups answer with the lowest row where two share a code: device code 0xE5 gives
    // 54, not 310, and virtual key 0x2C gives 84, not 311. Codes must not be cut to a byte: 0x104
    // would turn into A's code 4, and 0x141 into the virtual key of A. In a message the scan code
    // picks between keys that share a virtual key, but where the two disagree the virtual key
    // wins: 'A' with scan code 48 gives 30. Without a scan code the virtual key decides alone, and
    // with 0xFF the scan code does.
    const Case cases[] = {
        {"row of 0", static_cast<std::uint32_t>(RowOfKeyId(0)), 0},
        {"row of 127", static_cast<std::uint32_t>(RowOfKeyId(127)), 127},
        {"row of 200 (no row of its own)", static_cast<std::uint32_t>(RowOfKeyId(200)), 200},
        {"row of 256", static_cast<std::uint32_t>(RowOfKeyId(256)), 128},
        {"row of Print Screen", static_cast<std::uint32_t>(RowOfKeyId(311)), 183},
        {"row of 383", static_cast<std::uint32_t>(RowOfKeyId(383)), 255},
        {"row of 384", static_cast<std::uint32_t>(RowOfKeyId(384)), 0},
        {"row of 511", static_cast<std::uint32_t>(RowOfKeyId(511)), 127},
        {"row of 512", static_cast<std::uint32_t>(RowOfKeyId(512)), 256},
        {"key of row 128", KeyIdOfRow(128), 256},
        {"key of row 183", KeyIdOfRow(183), 311},

        {"list position of A", ListPositionOfKeyId(30), 0},
        {"list position of Right Shift", ListPositionOfKeyId(54), 103},
        {"list position of E0 Right Shift", ListPositionOfKeyId(310), 103},
        {"list position of Roll Down", ListPositionOfKeyId(354), 111},
        {"list position of Power", ListPositionOfKeyId(350), 0x8001},
        {"list position of F13", ListPositionOfKeyId(100), 0x8000 + 45},
        {"list position of empty row 85", ListPositionOfKeyId(85), 0xFFFF},
        {"list position of key 0", ListPositionOfKeyId(0), 0xFFFF},
        {"list position of key 200", ListPositionOfKeyId(200), 0xFFFF},
        {"list position of key 456", ListPositionOfKeyId(456), 0xFFFF},
        {"key at position 103", KeyIdOfListPosition(103), 54},
        {"key at position 106", KeyIdOfListPosition(106), 0},
        {"key at position 64", KeyIdOfListPosition(64), 311},
        {"key at position 0x802D", KeyIdOfListPosition(0x802D), 100},

        {"device code of A", Packed(DeviceCodeOfKeyId(30)), 0x70004},
        {"device code of Power", Packed(DeviceCodeOfKeyId(350)), 0x10081},
        {"device code of Left Button", Packed(DeviceCodeOfKeyId(369)), 0x200F1},
        {"device code of V+", Packed(DeviceCodeOfKeyId(304)), 0x700C0},
        {"device code of Sys Req", Packed(DeviceCodeOfKeyId(84)), 0},
        {"device code of Copy", Packed(DeviceCodeOfKeyId(374)), 0},
        {"device code of key 200", Packed(DeviceCodeOfKeyId(200)), 0},
        {"consumer volume up", KeyIdOfDeviceCode({12, 0xE9}), 304},
        {"consumer next track", KeyIdOfDeviceCode({12, 0xB5}), 281},
        {"consumer unknown", KeyIdOfDeviceCode({12, 0x1234}), 0},
        {"consumer usage 0", KeyIdOfDeviceCode({12, 0}), 0},
        {"system 0x80", KeyIdOfDeviceCode({1, 0x80}), 0},
        {"system sleep", KeyIdOfDeviceCode({1, 0x82}), 351},
        {"keyboard 0xE5 is row 54", KeyIdOfDeviceCode({7, 0xE5}), 54},
        {"keyboard 0x48 is Pause", KeyIdOfDeviceCode({7, 0x48}), 69},
        {"keyboard 0 is no key", KeyIdOfDeviceCode({7, 0}), 0},
        {"keyboard code above a byte", KeyIdOfDeviceCode({7, 0x104}), 0},
        {"mouse class", KeyIdOfDeviceCode({2, 0xF1}), 0},

        {"generic Shift", KeyIdOfVirtualKey(0x10), 42},
        {"generic Control", KeyIdOfVirtualKey(0x11), 29},
        {"generic Menu", KeyIdOfVirtualKey(0x12), 56},
        {"VK A", KeyIdOfVirtualKey('A'), 30},
        {"VK Return is Enter", KeyIdOfVirtualKey(0x0D), 28},
        {"VK Snapshot is Sys Req first", KeyIdOfVirtualKey(0x2C), 84},
        {"VK left button", KeyIdOfVirtualKey(0x01), 369},
        {"VK of no row", KeyIdOfVirtualKey(0x07), 0},
        {"VK 0xFF", KeyIdOfVirtualKey(0xFF), 0},

        {"message Right Shift", KeyIdOfKeyMessage(0x10, Message(54)), 54},
        {"message E0 Right Shift", KeyIdOfKeyMessage(0x10, Message(310)), 54},
        {"message E0 Right Shift, own VK", KeyIdOfKeyMessage(0xA1, Message(310)), 54},
        {"message Left Shift", KeyIdOfKeyMessage(0x10, Message(42)), 42},
        {"message Right Ctrl", KeyIdOfKeyMessage(0x11, Message(285)), 285},
        {"message Right Alt", KeyIdOfKeyMessage(0x12, Message(312)), 312},
        {"message Num 7, Num Lock off", KeyIdOfKeyMessage(0x24, Message(71)), 71},
        {"message Num 7, Num Lock on", KeyIdOfKeyMessage(0x67, Message(71)), 71},
        {"message Home", KeyIdOfKeyMessage(0x24, Message(327)), 327},
        {"message Num Enter", KeyIdOfKeyMessage(0x0D, Message(284)), 284},
        {"message Print Screen", KeyIdOfKeyMessage(0x2C, Message(311)), 311},
        {"message Sys Req", KeyIdOfKeyMessage(0x2C, Message(84)), 84},
        {"message Break", KeyIdOfKeyMessage(0x03, Message(326)), 326},
        {"message Num Lock", KeyIdOfKeyMessage(0x90, Message(325)), 325},
        {"message without VK", KeyIdOfKeyMessage(0xFF, Message(115)), 115},
        {"message without scan code", KeyIdOfKeyMessage('A', 0), 30},
        {"message release and repeat bits", KeyIdOfKeyMessage('A', Message(30, true)), 30},
        {"message scan and VK disagree", KeyIdOfKeyMessage('A', Message(48)), 30},
        {"message VK out of range", KeyIdOfKeyMessage(0x141, Message(48)), 0},

        {"single event Sys Req", IsSingleEventKey(84), true},
        {"single event KL", IsSingleEventKey(113), true},
        {"single event KR", IsSingleEventKey(114), true},
        {"single event Print Screen", IsSingleEventKey(311), true},
        {"single event Pause", IsSingleEventKey(69), false},
        {"single event 0", IsSingleEventKey(0), false},

        {"consumer entry 0", ConsumerTable()[0], 0xE9},
        {"consumer entry 17", ConsumerTable()[17], 0xB5},
        {"consumer entry 18", ConsumerTable()[18], 0},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong entry by its
    // description.
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.what;
    }
}

TEST(KeyCatalogue, RowsAreConsistent) {
    int named = 0;
    // Counts the named rows at each list position; empty rows never get here.
    std::map<std::uint16_t, int> positions;
    for (int row = 0; row < kCatalogueRows; ++row) {
        // Going from a row to its key id and back must return the same row, for empty rows as
        // well.
        EXPECT_EQ(RowOfKeyId(KeyIdOfRow(row)), row);
        const CatalogueRow& r = Row(row);
        // A row without an English name is a gap and must carry no codes, or a reverse lookup
        // could land on it.
        if (r.englishName.empty()) {
            EXPECT_EQ(r.listPosition, kNoListPosition) << row;
            EXPECT_EQ(r.virtualKey, 0) << row;
            EXPECT_EQ(r.deviceCode, 0) << row;
            continue;
        }
        ++named;
        ++positions[r.listPosition];
        // These eleven keypad rows carry two virtual keys, since Num Lock changes what they send:
        // row 71 answers to 0x24 and to 0x67. Elsewhere the alternate must repeat the main key,
        // not be 0.
        const bool keypad = row >= 71 && row <= 83 && row != 74 && row != 78;
        EXPECT_EQ(r.alternateVirtualKey != r.virtualKey, keypad) << row;
        EXPECT_NE(r.virtualKey, 0) << row;
    }
    // The total ties in with the counts below: positions 0 to 111 take 112 rows (none at 106, two
    // at 103) and the 0x8000 range takes 45, together 157. A named row at some other position
    // would break one of these sums.
    EXPECT_EQ(named, 157);
    for (std::uint16_t position = 0; position <= 111; ++position) {
        const int expected = position == 106 ? 0 : position == 103 ? 2 : 1;
        // Indexing the map with a position that no row took inserts a 0, which is what position
        // 106 expects.
        EXPECT_EQ(positions[position], expected) << position;
    }
    for (std::uint16_t n = 1; n <= 45; ++n) {
        EXPECT_EQ(positions[0x8000 + n], 1) << n;
    }
    // Comparing addresses shows that an index below or above the table yields one shared empty
    // row, so callers can read the result without a range check.
    EXPECT_EQ(&Row(-1), &Row(256));
    EXPECT_TRUE(Row(256).englishName.empty());
    // Row 182 (E0 Right Shift) repeats row 54.
    EXPECT_EQ(Row(182).englishName, Row(54).englishName);
    EXPECT_EQ(Row(182).deviceCode, Row(54).deviceCode);
}

TEST(KeyCatalogue, ButtonsAndSkinNames) {
    std::set<int> controls;
    std::set<std::uint16_t> keys;
    for (const KeyButton& button : KeyButtons()) {
        // Sets drop duplicates, so a control or key used twice would bring the size below 104.
        controls.insert(button.controlId);
        keys.insert(button.keyId);
        EXPECT_FALSE(Row(RowOfKeyId(button.keyId)).languageKey.empty()) << button.keyId;
    }
    EXPECT_EQ(controls.size(), 104u);
    EXPECT_EQ(keys.size(), 104u);
    EXPECT_EQ(KeyButtons()[82].keyId, 54);
    // The suffix is the row in three hex digits: button 0 is A, row 30 or 0x01E, and button 64 is
    // Print Screen, row 183 or 0x0B7. An index past the last button gives an empty name.
    EXPECT_EQ(KeyButtonSkinName(0), u"KEY_01E");
    EXPECT_EQ(KeyButtonSkinName(64), u"KEY_0B7");
    EXPECT_EQ(KeyButtonSkinName(104), u"");
    EXPECT_EQ(GButtonSkinName(0), u"FUNC_G1");
    EXPECT_EQ(GButtonSkinName(8), u"FUNC_G9");
    EXPECT_EQ(GButtonSkinName(9), u"");
    EXPECT_EQ(GButtonControlIds()[5], 1140);
}

TEST(KeyCatalogue, NamesFromTheLanguageFile) {
    LanguageFolder folder;
    folder.WriteLanguageFile(
        "[TEXT]\nUNKNOWN_KEY=Key %d\nIDS_KEYBOARD_A=A\nIDS_KEYBOARD_BS=\nIDS_KEYBOARD_UP=Up\n"
        "IDS_KEYBOARD_RSHIFT=Right Shift\nIDS_KEYBOARD_PRINT=Print Screen\n");
    struct Case {
        std::uint16_t keyId;
        // The capacity counts a terminator, as in a C buffer: 4 leaves room for "Pri", and 0 gives
        // an empty string.
        std::size_t capacity;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {30, 260, u"A"},        {0, 260, u"Key 0"},
        {100, 260, u"Key 100"},  // F13 has no language key
        {200, 260, u"Key 200"},  // row 200 belongs to Up, not to key id 200
        {14, 260, u"Key 14"},    // an empty name falls back as well
        {328, 260, u"Up"},      {311, 4, u"Pri"},
        {311, 0, u""},          {1000, 260, u"Key 1000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyName(c.keyId, 0, c.capacity), c.expected) << c.keyId;
    }
    // Unlike KeyName, a list position has no numbered fallback: where KeyName(100) says "Key 100",
    // F13's position gives an empty string.
    EXPECT_EQ(NameOfListPosition(103, 0), u"Right Shift");
    EXPECT_EQ(NameOfListPosition(106, 0), u"");
    EXPECT_EQ(NameOfListPosition(0x802D, 0), u"");  // F13
}

// No file is written here. The fallback text is itself an entry of the language file, so even F13,
// which has no language key, gives the error text instead of "Key 100".
TEST(KeyCatalogue, NamesWithoutALanguageFile) {
    LanguageFolder folder;
    EXPECT_EQ(KeyName(30, 0), u"#Error");
    EXPECT_EQ(KeyName(100, 0), u"#Error");
}

}  // namespace
}  // namespace rx::model
