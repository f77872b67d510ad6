/*
 * Checks the translation between key entries and the three-byte codes of the keyboard's matrix, in
 * both directions. Table tests cover single codes first; the KeyMatrix tests then take a whole
 * page through BuildKeyMatrix and back through DecodeKeyMatrix. Both calls need the same default
 * matrix, because a position's default code decides which key's slot it belongs to. A lookup
 * passed in by the test stands for the macro list, and no keyboard is involved.
 */
#include "model/KeyMatrixCodec.h"

#include <gtest/gtest.h>

#include "model/KeyCatalogue.h"

namespace rx::model {
namespace {

// Two tests share this pair and read it in opposite directions: KeyIdOfMatrixCode goes from code
// to id, ActionCodeOfKeyId from id to code.
struct CodeCase {
    DeviceKeyCode code;
    std::uint16_t keyId;
};

TEST(KeyIdOfMatrixCode, NamesTheKeyOfEveryKindOfCode) {
    // An id of 0 means the code names no key. Kind 2 with b1 = 1 carries modifier bits, and the
    // lowest set bit decides: 0x06 gives 42, the key of bit 0x02. Kind 3 holds a usage with its
    // low byte first, so {3, 0x34, 0x12} is 0x1234, which has no key. For {6, 0xA2, n} the id is
    // 511 + n with n from 1 to 18, hence 529 for 18 and 0 for 19.
    const CodeCase cases[] = {
        {{0, 0, 0}, 0},         {{1, 1, 1}, 369},     {{1, 1, 2}, 370},     {{1, 1, 4}, 371},
        {{1, 5, 1}, 353},       {{1, 5, 0xFF}, 354},  {{1, 1, 3}, 0},       {{1, 2, 1}, 0},
        {{2, 1, 0x01}, 29},     {{2, 1, 0x06}, 42},   {{2, 1, 0x80}, 348},  {{2, 1, 0}, 0},
        {{2, 3, 0x10}, 285},    {{2, 2, 0x04}, 30},   {{2, 2, 0xE5}, 54},   {{2, 2, 0x48}, 69},
        {{3, 0xE9, 0x00}, 304}, {{3, 0x34, 0x12}, 0}, {{4, 0x81, 0}, 350},  {{4, 0x80, 0}, 0},
        {{5, 1, 3}, 0},         {{6, 0xA2, 1}, 512},  {{6, 0xA2, 18}, 529}, {{6, 0xA2, 19}, 0},
        {{6, 0xA2, 0}, 0},      {{6, 0xA1, 1}, 0},    {{7, 2, 4}, 0},       {{0xFF, 2, 4}, 0},
    };
    for (const CodeCase& c : cases) {
        // The casts print numbers; a std::uint8_t would be streamed as a character.
        EXPECT_EQ(KeyIdOfMatrixCode(c.code), c.keyId)
            << int(c.code.kind) << " " << int(c.code.b1) << " " << int(c.code.b2);
    }
}

KeyEntry Entry(KeyActionType type, std::uint32_t value) {
    KeyEntry entry;
    entry.type = type;
    entry.value = value;
    return entry;
}

TEST(MatrixCodeOfEntry, EncodesEachActionType) {
    const DeviceKeyCode defaultCode{2, 2, 0x04};
    // Only macro 7 has a place of its own, position 2. Any other id gives 0, the same answer as
    // for the first macro in a list.
    const MacroPositionLookup position = [](std::uint16_t id) {
        return static_cast<std::uint8_t>(id == 7 ? 2 : 0);
    };
    struct Case {
        KeyEntry entry;
        DeviceKeyCode code;
    };
    // Entries the keyboard cannot carry out fall into two groups: LaunchProgram and an unknown
    // type keep the key's default code, while TextBlock and a Multimedia value without a code
    // become all zeros, like Disabled. Multimedia 8 shows the byte order, usage 0x0223 being sent
    // as 0x23, 0x02. Function keeps only the low byte of its value, so 0x103 ends in 0x03.
    const Case cases[] = {
        {Entry(KeyActionType::Default, 0), defaultCode},
        {Entry(KeyActionType::LaunchProgram, 64), defaultCode},
        {Entry(KeyActionType::Disabled, 0), {0, 0, 0}},
        {Entry(KeyActionType::TextBlock, 0), {0, 0, 0}},
        {Entry(KeyActionType::SingleKey, 304), {2, 2, 0xC0}},  // Volume Up
        {Entry(KeyActionType::SingleKey, 350), {2, 2, 0x00}},  // Power, a system key
        {Entry(KeyActionType::SingleKey, 30), {2, 2, 0x04}},
        {Entry(KeyActionType::SingleKey, 29), {2, 1, 0x01}},
        {Entry(KeyActionType::SingleKey, 348), {2, 1, 0x80}},
        {Entry(KeyActionType::SingleKey, 312), {2, 1, 0x40}},
        {Entry(KeyActionType::SingleKey, 369), {1, 1, 1}},
        {Entry(KeyActionType::SingleKey, 371), {1, 1, 4}},
        {Entry(KeyActionType::SingleKey, 353), {1, 5, 1}},
        {Entry(KeyActionType::SingleKey, 354), {1, 5, 0xFF}},
        {Entry(KeyActionType::Macro, 7), {5, 1, 2}},
        {Entry(KeyActionType::Macro, 99), {5, 1, 0}},  // not in the list: position 0
        {Entry(KeyActionType::StopMacro, 0), {5, 2, 0}},
        {Entry(KeyActionType::Multimedia, 6), {3, 0xE9, 0x00}},
        {Entry(KeyActionType::Multimedia, 8), {3, 0x23, 0x02}},
        {Entry(KeyActionType::Multimedia, 18), {0, 0, 0}},
        {Entry(KeyActionType::Function, 0x103), {5, 5, 0x03}},
        {Entry(static_cast<KeyActionType>(9), 1), defaultCode},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatrixCodeOfEntry(c.entry, defaultCode, position), c.code)
            << "type " << int(c.entry.type) << " value " << c.entry.value;
    }
}

// A default matrix with A, B, Left Ctrl, G1, a position naming no key, and zeros after.
KeyMatrix SmallDefaults() {
    // Value-initialised, so each position from 5 on holds {0, 0, 0}.
    KeyMatrix defaults{};
    SetMatrixCodeAt(defaults, 0, {2, 2, 0x04});  // A, slot 30
    SetMatrixCodeAt(defaults, 1, {2, 2, 0x05});  // B, slot 48
    SetMatrixCodeAt(defaults, 2, {2, 1, 0x01});  // Left Ctrl, slot 29
    // The key id of this code is 512, but its entry lies in slot 256 of the page; the two
    // numberings must not be mixed.
    SetMatrixCodeAt(defaults, 3, {6, 0xA2, 1});  // G1, slot 256
    SetMatrixCodeAt(defaults, 4, {0x0E, 1, 2});  // names no key
    return defaults;
}

TEST(KeyMatrix, BuildsFromTheDefaultMatrixAndReadsBack) {
    const KeyMatrix defaults = SmallDefaults();
    KeyPage page = EmptyKeyPage();
    page[30] = Entry(KeyActionType::SingleKey, 48);
    page[48] = Entry(KeyActionType::LaunchProgram, 10);
    page[29] = Entry(KeyActionType::Macro, 5);
    // Type and value are set one at a time so that the parameter from EmptyKeyPage stays.
    // Assigning a whole Entry would replace it.
    page[256].type = KeyActionType::Multimedia;
    page[256].value = 2;
    // Each macro is reported at position 3, so macro 5 is sent as {5, 1, 3} and comes back as 4.
    // The id itself is not in the matrix and cannot be recovered from it.
    const MacroPositionLookup position = [](std::uint16_t) { return std::uint8_t{3}; };

    const KeyMatrix matrix = BuildKeyMatrix(page, defaults, position);
    EXPECT_EQ(MatrixCodeAt(matrix, 0), (DeviceKeyCode{2, 2, 0x05}));
    EXPECT_EQ(MatrixCodeAt(matrix, 1), (DeviceKeyCode{2, 2, 0x05}));  // its default
    EXPECT_EQ(MatrixCodeAt(matrix, 2), (DeviceKeyCode{5, 1, 3}));
    EXPECT_EQ(MatrixCodeAt(matrix, 3), (DeviceKeyCode{3, 0xB7, 0}));
    EXPECT_EQ(MatrixCodeAt(matrix, 4), (DeviceKeyCode{0x0E, 1, 2}));  // never changed
    EXPECT_EQ(MatrixCodeAt(matrix, 5), (DeviceKeyCode{}));

    const KeyPage read = DecodeKeyMatrix(matrix, defaults);
    EXPECT_EQ(read[30], Entry(KeyActionType::SingleKey, 48));
    EXPECT_EQ(read[48].type, KeyActionType::Default);     // the program path does not come back
    EXPECT_EQ(read[29], Entry(KeyActionType::Macro, 4));  // position + 1
    EXPECT_EQ(read[256].type, KeyActionType::Multimedia);
    EXPECT_EQ(read[256].value, 2u);
    EXPECT_EQ(read[256].parameter, 0x0301);  // G-key tags survive decoding
    // Slot 273 is the eighteenth G-key: 0x1301 + 17 - 9 = 0x1309.
    EXPECT_EQ(read[273].parameter, 0x1309);
}

TEST(KeyMatrix, AKeyAssignedItsOwnDefaultReadsBackAsDefault) {
    const KeyMatrix defaults = SmallDefaults();
    KeyPage page = EmptyKeyPage();
    // Key 30 encodes to {2, 2, 0x04}, which is also the default at position 0. The matrix cannot
    // tell the two apart, so decoding takes any code equal to the default as Default.
    page[30] = Entry(KeyActionType::SingleKey, 30);
    const KeyPage read = DecodeKeyMatrix(
        BuildKeyMatrix(page, defaults, [](std::uint16_t) { return std::uint8_t{0}; }), defaults);
    EXPECT_EQ(read[30].type, KeyActionType::Default);
}

TEST(KeyMatrix, CodesThatNameNothingDecodeAsDisabled) {
    const KeyMatrix defaults = SmallDefaults();
    // Some of these do name a key for KeyIdOfMatrixCode, such as {4, 0x81, 0} and {6, 0xA2, 2},
    // but they are not actions an entry can hold. Decoding an action is therefore narrower than
    // naming a key.
    const DeviceKeyCode unknown[] = {{1, 1, 3},    {2, 2, 0xFF}, {2, 7, 1},    {3, 0x34, 0x12},
                                     {4, 0x81, 0}, {5, 9, 9},    {6, 0xA2, 2}, {0xFF, 0xFF, 0xFF}};
    for (const DeviceKeyCode& code : unknown) {
        // A fresh copy each round, so that one code's result cannot hide another's.
        KeyMatrix matrix = defaults;
        SetMatrixCodeAt(matrix, 0, code);
        SetMatrixCodeAt(matrix, 4, {0, 0, 0});  // a position naming no key is ignored
        const KeyPage read = DecodeKeyMatrix(matrix, defaults);
        EXPECT_EQ(read[30], Entry(KeyActionType::Disabled, 0)) << int(code.kind);
        // Position 4 has a default that names no key, which the lookup reports as id 0. Its
        // changed code must not end up in slot 0.
        EXPECT_EQ(read[0].type, KeyActionType::Default);
    }
}

TEST(ActionCodeOfKeyId, FollowsTheDeviceCodeClass) {
    // The result can differ from what MatrixCodeOfEntry gives for a SingleKey entry: id 350 is {4,
    // 0x81, 0} here but {2, 2, 0x00} there. Ids without a code, such as 366 and 0, give all zeros.
    const CodeCase cases[] = {
        {{2, 2, 0x04}, 30},  {{2, 1, 0x02}, 42},  {{2, 1, 0x80}, 348},
        {{1, 1, 1}, 369},    {{1, 5, 0xFF}, 354}, {{4, 0x81, 0}, 350},
        {{2, 2, 0xC0}, 304}, {{0, 0, 0}, 366},    {{0, 0, 0}, 0},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(ActionCodeOfKeyId(c.keyId), c.code) << c.keyId;
    }
}

}  // namespace
}  // namespace rx::model
