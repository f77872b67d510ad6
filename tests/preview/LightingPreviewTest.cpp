// The lighting preview tick by tick: which keys get a frame and in which colour, against the
// tables and the per-mode rules, with a fixed random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "model/LightingModes.h"
#include "model/LightingPreview.h"

namespace rx::model {
namespace {

using namespace preview_key;

// Red is 255, so the red part of a scaled frame equals the intensity it was scaled by. The fade
// test relies on this to read the intensity back.
constexpr Colour kColour = RgbColour(255, 128, 64);

// Yields 37, 74, 111 and so on, and begins again at 37 after each seeding. It counts the seedings,
// so a test can tell how often the preview reseeds.
class FixedRandom : public PreviewRandom {
  public:
    void SeedWithTime() override {
        ++seeds;
        next = 0;
    }
    unsigned Next() override { return next += 37; }
    int seeds = 0;
    unsigned next = 0;
};

LightingState Lighting(int mode, int direction = 255, bool multicolour = false) {
    LightingState state;
    state.mode = mode;
    state.direction = direction;
    state.multicolour = multicolour;
    state.colour = kColour;
    return state;
}

bool InSpiral(int key) {
    return SpiralPositionOf(key) >= 0;
}

// Successive Run calls carry on with the same preview_, so its counters build up within a test.
// Tests that need a fresh start build their own LightingPreview. random_ is declared before
// preview_ because preview_ is constructed from it.
class Preview : public ::testing::Test {
  protected:
    const PreviewFrames& Run(const LightingState& lighting, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            preview_.Tick(lighting);
        }
        return preview_.Frames();
    }
    std::optional<Colour> Frame(int key) const { return preview_.Frames()[key]; }

    FixedRandom random_;
    LightingPreview preview_{random_};
};

TEST(PreviewTables, HoldTheGivenValues) {
    EXPECT_EQ(HueWheel(0), RgbColour(255, 1, 0));
    EXPECT_EQ(HueWheel(32), RgbColour(248, 255, 0));
    EXPECT_EQ(HueWheel(95), RgbColour(0, 255, 255));
    EXPECT_EQ(HueWheel(100), RgbColour(0, 194, 255));
    EXPECT_EQ(HueWheel(140), RgbColour(50, 0, 255));
    EXPECT_EQ(HueWheel(191), RgbColour(255, 0, 0));
    // Past the end of the wheel the index wraps, 200 - 192 = 8, but 256 is out of range and gives
    // 0.
    EXPECT_EQ(ExtendedHueWheel(200), HueWheel(8));
    EXPECT_EQ(ExtendedHueWheel(256), 0u);
    // Each part is multiplied by 128 / 255 and rounded down: 255 gives 128, 128 gives 64 and 1
    // gives 0.
    EXPECT_EQ(ScaledColour(RgbColour(255, 128, 1), 128), RgbColour(128, 64, 0));

    struct Entry {
        // A plain pointer lets all the tables share one list. Nothing checks the index, so an
        // entry must stay within its own table.
        const std::uint8_t* table;
        int index;
        int value;
    };
    for (const Entry& e : std::vector<Entry>{{Ramp96().data(), 0, 22},
                                             {Ramp96().data(), 47, 255},
                                             {Ramp96().data(), 48, 255},
                                             {Ramp96().data(), 86, 49},
                                             {Flash128().data(), 15, 234},
                                             {Flash128().data(), 16, 255},
                                             {Flash128().data(), 63, 22},
                                             {Flash128().data(), 64, 20},
                                             {Flash128().data(), 79, 1},
                                             {Flash128().data(), 80, 0},
                                             {Breath128().data(), 0, 3},
                                             {Breath128().data(), 16, 22},
                                             {Breath128().data(), 63, 255},
                                             {Breath128().data(), 112, 20},
                                             {Breath128().data(), 127, 3}}) {
        EXPECT_EQ(e.table[e.index], e.value) << "entry " << e.index;
    }

    EXPECT_EQ(GridCellOf(J).row, 3);
    EXPECT_EQ(GridCellOf(J).column, 8);
    EXPECT_EQ(KeyGrid()[5][11], Fn);
    EXPECT_EQ(SpiralKeys()[23], Fn);
    EXPECT_EQ(SpiralPositionOf(F1), -1);
    EXPECT_EQ(RingKeys(4).size(), 9u);
    EXPECT_TRUE(RingKeys(11).empty());
}

TEST_F(Preview, ColourCycleTurnsEveryGridKeyAlikeTwoHuesPerTick) {
    for (const auto& [direction, hues] :
         std::vector<std::pair<int, std::vector<int>>>{{0, {190, 188, 186}}, {255, {2, 4, 6}}}) {
        // A new preview for each direction starts the hue at 0 again. Direction 0 then runs
        // downwards, from 0 round to 192 - 2 = 190, and direction 255 upwards from 2.
        LightingPreview preview(random_);
        for (int hue : hues) {
            preview.Tick(Lighting(4, direction));
            for (int key = 0; key < kPreviewKeyCount; ++key) {
                // A row of -1 marks a key without a cell; such a key must hold no frame at all,
                // which is not the same as a black one.
                const bool inGrid = GridCellOf(key).row >= 0;
                EXPECT_EQ(preview.Frames()[key],
                          inGrid ? std::optional(HueWheel(hue)) : std::nullopt)
                    << "direction " << direction << " key " << key;
            }
        }
    }
    // Keys the picture has no cell for are never lit.
    EXPECT_EQ(GridCellOf(Insert).row, -1);
    EXPECT_EQ(GridCellOf(RightCtrl).row, -1);
}

TEST_F(Preview, StillModeShowsOneColourOrAStillRainbow) {
    // Copied by value, because Run returns a reference to frames that later ticks overwrite.
    const PreviewFrames first = Run(Lighting(6), 1);
    EXPECT_EQ(Run(Lighting(6), 5), first);
    EXPECT_EQ(first[F1], kColour);
    EXPECT_EQ(first[NumEnter], kColour);
    EXPECT_EQ(first[Fn], kColour);

    Run(Lighting(6, 255, true), 1);
    EXPECT_EQ(Frame(Esc), HueWheel(0));          // column 0
    EXPECT_EQ(Frame(Backspace), HueWheel(126));  // column 14
    EXPECT_EQ(Frame(NumStar), HueWheel(189));    // column 21
    // Hues lie 9 apart per column: 14 * 9 = 126 and 21 * 9 = 189. Column 22 would reach 198, past
    // the wheel's 192 entries, and gets hue 0 instead of the remainder 6.
    EXPECT_EQ(Frame(NumMinus), HueWheel(0));     // column 22
}

TEST_F(Preview, FlowingLightAdvancesForwardsInBothDirections) {
    struct Probe {
        int key;
        int column;
    };
    const std::vector<Probe> probes{{Esc, 0}, {D1, 2}, {Backspace, 14}, {NumMinus, 22}};
    for (int direction : {255, 0}) {
        LightingPreview preview(random_);
        for (int tick = 1; tick <= 40; ++tick) {
            preview.Tick(Lighting(2, direction));
            // The phase moves on 4 entries a tick and is back at 0 after 32 ticks. It grows in
            // both directions; only the sign of the column's offset differs.
            const int phase = 4 * tick % 128;
            for (const Probe& p : probes) {
                const int offset = 5 * (p.column + 1);
                // Adding 128 keeps the index from going negative. At tick 1 with direction 0,
                // column 22 has offset 115, and 4 - 115 + 128 = 17.
                const int index =
                    ((direction == 255 ? phase + offset : phase - offset) + 128) % 128;
                ASSERT_EQ(preview.Frames()[p.key], ScaledColour(kColour, Flash128()[index]))
                    << "direction " << direction << " tick " << tick << " column " << p.column;
            }
        }
    }
}

TEST_F(Preview, SpiralModesLightOnlySpiralKeys) {
    for (int mode : {3, 10, 11, 13, 14, 15, 16, 18}) {
        for (bool multicolour : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " multicolour " << multicolour);
            LightingPreview preview(random_);
            bool anyLit = false;
            for (int tick = 0; tick < 80; ++tick) {
                preview.Tick(Lighting(mode, 255, multicolour));
                for (int key = 0; key < kPreviewKeyCount; ++key) {
                    const auto frame = preview.Frames()[key];
                    if (!InSpiral(key)) {
                        ASSERT_EQ(frame, std::nullopt) << "key " << key << " tick " << tick;
                    }
                    // A black frame does not count as lit, so a mode that drew nothing but black
                    // would fail.
                    anyLit = anyLit || (frame && *frame != 0);
                }
            }
            EXPECT_TRUE(anyLit);
        }
    }
}

// The fall of an intensity v > 0 per tick, by the mode's rule (thresholds 128, 64, 32, 17).
struct DecayRule {
    int mode;
    // What a tick takes off, from the brightest band to the dimmest: 128 and up, 64 to 127, 32 to
    // 63, 17 to 31, and 1 to 16.
    std::array<int, 5> less;
    bool keysGoDark;  // false where every key is lit again before it is dark
};
// With mode 10's rule 255 falls to 235, and 100 falls to 84. Every rule used below takes 1 in the
// last band, so a value ends at exactly 0 and does not go below it.
int Decayed(int v, const DecayRule& rule) {
    if (v == 0) {
        return 0;
    }
    const int band = v >= 128 ? 0 : v >= 64 ? 1 : v >= 32 ? 2 : v >= 17 ? 3 : 4;
    return v - rule.less[band];
}

TEST_F(Preview, LitKeysFadeByTheirModesRuleWithoutMulticolour) {
    const std::vector<DecayRule> rules{{10, {20, 16, 10, 5, 1}, false},
                                       {13, {40, 32, 20, 10, 1}, false},
                                       {14, {30, 20, 10, 5, 1}, true},
                                       {15, {20, 16, 10, 5, 1}, false},
                                       {16, {20, 16, 10, 5, 1}, true}};
    for (const DecayRule& rule : rules) {
        SCOPED_TRACE(::testing::Message() << "mode " << rule.mode);
        LightingPreview preview(random_);
        std::array<int, kSpiralKeyCount> previous{};
        std::array<int, kSpiralKeyCount> fadeLength{};
        int longestFade = 0;
        bool fadedOut = false;
        // A key is lit at 255 and loses its first step within the same tick, so a newly lit key
        // shows 235 in mode 10 and 225 in mode 14.
        const int lit = Decayed(255, rule);
        for (int tick = 0; tick < 300; ++tick) {
            preview.Tick(Lighting(rule.mode));
            for (int i = 0; i < kSpiralKeyCount; ++i) {
                const auto frame = preview.Frames()[SpiralKeys()[i]];
                ASSERT_TRUE(frame.has_value());
                const int v = RedOf(*frame);
                ASSERT_EQ(*frame, ScaledColour(kColour, v));
                // A key must either have faded by exactly one step or show the value of a new
                // lighting; any other change fails. A dark key that stays at 0 counts as faded.
                const bool decayed = v == Decayed(previous[i], rule);
                ASSERT_TRUE(decayed || v == lit)
                    << "key " << i << " from " << previous[i] << " to " << v << " at tick " << tick;
                // Counts the ticks in a row in which a key has been falling. Being lit again or
                // resting at 0 sets the count back.
                fadeLength[i] = decayed && previous[i] != 0 ? fadeLength[i] + 1 : 0;
                longestFade = std::max(longestFade, fadeLength[i]);
                // The last band takes 1 a tick, so a key goes dark from 1; a faded step from 1 is
                // the moment it does.
                fadedOut = fadedOut || (decayed && previous[i] == 1);
                previous[i] = v;
            }
        }
        // At least one key must have faded for eight ticks running, so constant relighting cannot
        // pass as a fade.
        EXPECT_GE(longestFade, 8);
        EXPECT_EQ(fadedOut, rule.keysGoDark);
    }
}

TEST_F(Preview, ChoosingAModeAgainRestartsOnlyTheModesThatReset) {
    struct Case {
        int mode;
        bool carriesOn;
    };
    for (const Case& c : {Case{11, true}, Case{13, true}, Case{16, false}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
        LightingPreview chosenTwice(random_);
        for (int i = 0; i < 7; ++i) {
            chosenTwice.Tick(Lighting(c.mode));
        }
        chosenTwice.RequestReset();
        // Another mode runs between the two choices; its ticks must not advance the first mode's
        // state.
        for (int i = 0; i < 3; ++i) {
            chosenTwice.Tick(Lighting(4));
        }
        chosenTwice.RequestReset();
        LightingPreview reference(random_);
        // A mode that carries on has seven ticks behind it, so its next is the eighth. One that
        // resets shows its first tick again.
        const int referenceTicks = c.carriesOn ? 8 : 1;
        for (int i = 0; i < referenceTicks; ++i) {
            reference.Tick(Lighting(c.mode));
        }
        for (int i = 0; i < 5; ++i) {
            chosenTwice.Tick(Lighting(c.mode));
            ASSERT_EQ(chosenTwice.Frames(), reference.Frames()) << "tick " << i;
            // The reference already stands one tick ahead when the loop begins, so it is stepped
            // after the comparison.
            reference.Tick(Lighting(c.mode));
        }
    }
}

TEST_F(Preview, SwirlWrapsEveryHuePhaseOnTheWheel) {
    // Spiral key 63 starts at phase 192 itself; it wraps to the wheel's start, as all do at 192.
    Run(Lighting(11), 1);
    EXPECT_EQ(Frame(SpiralKeys()[63]), HueWheel(0));
    EXPECT_EQ(Frame(SpiralKeys()[0]), HueWheel(36));
    EXPECT_EQ(Frame(SpiralKeys()[5]), HueWheel(9));  // 198 - 192 + 3
    Run(Lighting(11), 62);
    // The hue advances 3 a tick: 36 + 186 = 222, which wraps to 30.
    EXPECT_EQ(Frame(SpiralKeys()[0]), HueWheel((36 + 62 * 3) % 192));
}

TEST_F(Preview, TypingScriptRestartsWhenChosenAndRunsThroughItsRipple) {
    // Ten ticks move the script and its hue counter on, so that the restart below can be told from
    // a continuation.
    Run(Lighting(14, 255, true), 10);
    preview_.RequestReset();
    Run(Lighting(14, 255, true), 1);
    // The hue counter starts again: 1 for the tick, then 11 for each key lit.
    EXPECT_EQ(Frame(Esc), ScaledColour(ExtendedHueWheel(12), 225));
    EXPECT_EQ(Frame(Right), ScaledColour(ExtendedHueWheel(23), 225));

    LightingPreview preview(random_);
    std::vector<int> escStarts;
    bool ctrlLitBetween = false;
    // No reset is requested here, so Esc lighting a second time means the script came round by
    // itself. The limit of 400 ticks ends the search if it does not.
    for (int tick = 0; tick < 400 && escStarts.size() < 2; ++tick) {
        preview.Tick(Lighting(14));
        if (preview.Frames()[Esc] == ScaledColour(kColour, 225)) {
            escStarts.push_back(tick);
        }
        // Counts only once Esc has been lit, to show that the script went on to other keys before
        // starting over.
        ctrlLitBetween = ctrlLitBetween || (!escStarts.empty() && preview.Frames()[LeftCtrl] != 0u);
    }
    ASSERT_EQ(escStarts.size(), 2u);
    EXPECT_EQ(escStarts[0], 0);
    EXPECT_TRUE(ctrlLitBetween);
}

TEST_F(Preview, RandomHuesComeFromTheSourceReseededForEachBatch) {
    Run(Lighting(10, 255, true), 1);
    EXPECT_EQ(random_.seeds, 1);
    for (int n = 1; n <= 3; ++n) {
        // The batch begins at entry 1 of the twinkle order, and its nth key takes the nth number
        // drawn: 37, 74, 111. The intensity 235 is 255 less mode 10's first step of 20.
        const int key = SpiralKeys()[TwinkleOrder()[n]];
        EXPECT_EQ(Frame(key), ScaledColour(ExtendedHueWheel(37 * n % 255), 235)) << n;
    }
    Run(Lighting(13, 255, true), 4);
    // Mode 13 seeds once in each of its four ticks, which with the one before makes 5.
    EXPECT_EQ(random_.seeds, 5);
}

TEST_F(Preview, UnknownModesAndReactiveModesDrawNoFrames) {
    for (int mode : {0, 7, 17, 19, 21, 100, 255, -1, 100000}) {
        // Mode 4 fills the grid first, so finding every key empty afterwards proves that the tick
        // cleared the old frames.
        Run(Lighting(4), 1);
        EXPECT_TRUE(preview_.Tick(Lighting(mode)));
        EXPECT_EQ(std::count(preview_.Frames().begin(), preview_.Frames().end(), std::nullopt),
                  kPreviewKeyCount)
            << "mode " << mode;
    }
    // The user-colour mode leaves the keys as they are.
    const PreviewFrames before = Run(Lighting(4), 1);
    // Tick returns false here, where the frames stay untouched, and true above, where they were
    // cleared.
    EXPECT_FALSE(preview_.Tick(Lighting(kUserColourMode)));
    EXPECT_EQ(preview_.Frames(), before);
}

TEST_F(Preview, RainAndTypingStartFromACounterTheRingsLeftHigh) {
    for (int mode : {15, 14}) {
        LightingPreview preview(random_);
        // Mode 18 runs long enough to leave its state behind, and no reset is requested, so the
        // next mode has to cope with what it finds.
        for (int i = 0; i < 95; ++i) {
            preview.Tick(Lighting(18));
        }
        // A mode taken over from the keyboard is not a choice in the list: no reset.
        bool anyLit = false;
        // Within ten ticks some spiral key must show a colour other than black.
        for (int i = 0; i < 10; ++i) {
            preview.Tick(Lighting(mode));
            anyLit = anyLit ||
                     std::any_of(SpiralKeys().begin(), SpiralKeys().end(),
                                 [&](std::uint8_t key) { return preview.Frames()[key] != 0u; });
        }
        EXPECT_TRUE(anyLit) << "mode " << mode;
    }
}

}  // namespace
}  // namespace rx::model
