/*
 * Compares built macro blocks with byte lists written out by hand, decodes built blocks back into
 * macros, and feeds the decoder damaged and random bytes. A block is a 16-byte header, a table of
 * two-byte offsets, then for each macro a four-byte head, four bytes per action and, when names
 * are sent, the name in UTF-16. Numbers go low byte first. One two-action macro serves both the
 * exact-byte test and the round trip.
 */
#include "model/MacroBlock.h"

#include <random>

#include <gtest/gtest.h>

namespace rx::model {
namespace {

using Bytes = std::vector<std::uint8_t>;

MacroRecord TwoActionMacro() {
    MacroRecord macro;
    macro.SetName(u"Ab");
    macro.SetId(1);
    macro.SetCycles(3);
    // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which a function
    // returning a macro can't do.
    EXPECT_EQ(macro.AppendAction({120, 30, KeyDirection::Press}), 1);
    EXPECT_EQ(macro.AppendAction({0, 30, KeyDirection::Release}), 1);
    return macro;
}

TEST(MacroBlock, EmptyListIsTheBareHeaderWithNames) {
    EXPECT_EQ(BuildMacroBlock({}, true),
              (Bytes{0xAA, 0x55, 16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(MacroBlock, TwoActionMacroWithAndWithoutItsName) {
    const std::vector<MacroRecord> macros = {TwoActionMacro()};
    // Header 16, offset 2, macro head 4, two actions of 4 and two letters of 2 make 34; without
    // the name it is 30.
    EXPECT_EQ(MacroBlockSize(macros, true), 34u);
    EXPECT_EQ(MacroBlockSize(macros, false), 30u);
    EXPECT_EQ(BuildMacroBlock(macros, true),
              (Bytes{0xAA, 0x55, 34, 0, 1, 0,    1,    0, 0, 0,    0,    0, 0, 0,   0, 0,   18,
                     0,    2,    0,  3, 2, 0x0C, 0xA0, 2, 4, 0x00, 0x20, 2, 4, 'A', 0, 'b', 0}));
    // Without names, both byte 6 of the header and the name length in the macro's head are 0.
    EXPECT_EQ(BuildMacroBlock(macros, false),
              (Bytes{0xAA, 0x55, 30, 0, 1, 0, 0, 0,    0,    0, 0, 0,    0,    0, 0,
                     0,    18,   0,  2, 0, 3, 0, 0x0C, 0xA0, 2, 4, 0x00, 0x20, 2, 4}));
}

// Delays travel in tens within 12 bits: 50000 becomes 5000, and 5000 - 4096 leaves 904. Bit 15
// marks a press, so it is clear here. The word sits at 22, after the header, one offset and the
// macro's head.
TEST(MacroBlock, DelayDropsTheBitsAboveTwelve) {
    MacroRecord macro;
    ASSERT_EQ(macro.AppendAction({50000, 30, KeyDirection::Release}), 1);
    const Bytes block = BuildMacroBlock(std::vector<MacroRecord>{macro}, false);
    const unsigned word = block[22] | (block[23] << 8);
    EXPECT_EQ(word & 0x0FFF, 904u);
    EXPECT_EQ(word & 0x8000, 0u);
}

TEST(MacroBlock, DecodesWhatItBuilds) {
    MacroRecord second;
    second.SetCycles(255);
    ASSERT_EQ(second.AppendAction({40000, 369, KeyDirection::Press}), 1);
    ASSERT_EQ(second.AppendAction({15, 42, KeyDirection::Press}), 1);
    ASSERT_EQ(second.AppendAction({0, 350, KeyDirection::Release}), 1);
    const std::vector<MacroRecord> macros = {TwoActionMacro(), second};

    const auto named = DecodeMacroBlock(BuildMacroBlock(macros, true), u"M");
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].Name(), u"Ab");
    EXPECT_EQ(named[1].Name(), u"M2");  // an empty name travels as length 0
    // No id was set on this macro, so the 2 comes from its place in the block, as does the 2 in
    // its name.
    EXPECT_EQ(named[1].Id(), 2);
    EXPECT_EQ(named[1].Cycles(), 255);
    ASSERT_EQ(named[1].ActionCount(), 3u);
    EXPECT_EQ(named[1].Action(0), (MacroAction{40000, 369, KeyDirection::Press}));
    // 15 is cut down to one whole ten. The 40000 above survives because 4000 still fits in 12
    // bits.
    EXPECT_EQ(named[1].Action(1), (MacroAction{10, 42, KeyDirection::Press}));
    EXPECT_EQ(named[1].Action(2), (MacroAction{0, 350, KeyDirection::Release}));

    const auto unnamed = DecodeMacroBlock(BuildMacroBlock(macros, false), u"Macro ");
    ASSERT_EQ(unnamed.size(), 2u);
    EXPECT_EQ(unnamed[0].Name(), u"Macro 1");
    EXPECT_EQ(unnamed[0].Action(0), (MacroAction{120, 30, KeyDirection::Press}));
}

// Blocks a confused keyboard could send: every decode stays inside the bytes and within the
// key store's limits.
TEST(MacroBlock, NonsenseBlocksDecodeWithinTheirBytes) {
    const Bytes header = {0xAA, 0x55, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        Bytes block;
        std::size_t macros;
    };
    std::vector<Case> cases = {
        {"shorter than its header", {0xAA, 0x55, 16, 0}, 0},
        {"count past the offset table", header, 0},
        {"offset past the end",
         [&] {
             Bytes b = header;
             b.insert(b.end(), {0xF0, 0xFF});
             return b;
         }(),
         0},
        {"action count and name past the end",
         [&] {
             Bytes b = header;
             // Offset 18 leads to a head claiming 65535 actions and 255 letters, but five bytes
             // follow it: one whole action and half a letter. Further table entries would be read
             // from these same bytes and point past the end, so one macro comes out.
             b.insert(b.end(), {18, 0, 0xFF, 0xFF, 1, 0xFF, 0x0C, 0xA0, 2, 4, 'x'});
             return b;
         }(),
         1},
    };
    for (const Case& c : cases) {
        const auto macros = DecodeMacroBlock(c.block, u"M");
        EXPECT_EQ(macros.size(), c.macros) << c.what;
    }
    const auto cut = DecodeMacroBlock(cases[3].block, u"M");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].ActionCount(), 1u);
    EXPECT_EQ(cut[0].Name(), u"");  // a declared name with no bytes left is empty

    // The seed is fixed, so a failing round fails again on the next run.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Bytes block(16 + random() % 4000);
        for (auto& b : block) {
            b = static_cast<std::uint8_t>(random());
        }
        block[4] = 0xFF;  // as many macros as the count can say
        const auto macros = DecodeMacroBlock(block, u"M");
        EXPECT_LE(macros.size(), kMaxMacros);
        for (const auto& macro : macros) {
            EXPECT_LE(macro.ActionCount(), (block.size() - 16) / 4);
        }
    }
}

}  // namespace
}  // namespace rx::model
