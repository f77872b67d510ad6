/*
 * Computes, tick by tick, the colour each key of the preview shows for the current lighting mode,
 * and leaves it in frames_, where an empty entry is a key that is off. Tick carries out a pending
 * reset, then picks a drawing method by mode number. One group of effects moves a phase and looks
 * colours up by column, row, ring or spiral place. The other lights keys at full intensity, often
 * from bit planes that travel over the grid, and lets them fade. Rings, rain and typing share
 * sharedCounter_, and twinkle and rain share twinkleLights_, so a mode change without RequestReset
 * carries those values over.
 */
#include "model/LightingPreview.h"

#include "model/LightingModes.h"

namespace rx::model {

namespace {

constexpr int kMulticolourHueCycle = kHueWheelSize;
constexpr int kRampCycle = 96;
constexpr int kFlashCycle = 128;
constexpr std::uint8_t kFullIntensity = 255;
constexpr int kRandomHues = 255;
constexpr int kLastColumn = kGridColumns - 1;
constexpr std::uint8_t kTopRowBit = 1;
constexpr std::uint8_t kBelowGridBit = 1 << 6;
// Indices into Planes, each named after the two ways its bits travel. In a plane's column byte,
// bit 0 is the top grid row and a higher bit is a lower row.
constexpr int kDownLeft = 0, kDownRight = 1, kUpRight = 2, kUpLeft = 3;

int Wrapped(int value, int cycle) {
    // The remainder of a negative value is negative in C++, hence the second step: -3 in a cycle
    // of 96 gives -3, then 93. The result can therefore index a table of `cycle` entries directly.
    return ((value % cycle) + cycle) % cycle;
}

// The phase moved by `step` in its cycle: forwards when `forwards`, else backwards.
int Stepped(int phase, int step, int cycle, bool forwards) {
    return Wrapped(forwards ? phase + step : phase - step, cycle);
}

bool Forwards(const LightingState& lighting) {
    return lighting.direction != 0;
}

Colour Hue(int phase) {
    return HueWheel(Wrapped(phase, kHueWheelSize));
}

// One tick of fading, quick while bright and slow near the end. A band's step is no larger than
// the band's lowest value, so the byte cannot pass below 0. With the centre rule 255 goes 215,
// 175, 135, 95, 63, 43, 23, 13 and then down by ones, reaching 0 after 21 ticks.
std::uint8_t Decayed(std::uint8_t v, LightingPreview::Decay decay) {
    struct Rule {
        int from128, from64, from32, from17, from1;
    };
    static constexpr Rule kCentre{40, 32, 20, 10, 1};
    static constexpr Rule kTyping{30, 20, 10, 5, 1};
    static constexpr Rule kTwinkle{20, 16, 10, 5, 1};
    const Rule& rule = decay == LightingPreview::Decay::kCentreRipple ? kCentre
                       : decay == LightingPreview::Decay::kTyping     ? kTyping
                                                                      : kTwinkle;
    const int less = v >= 128  ? rule.from128
                     : v >= 64 ? rule.from64
                     : v >= 32 ? rule.from32
                     : v >= 17 ? rule.from17
                     : v >= 1  ? rule.from1
                               : 0;
    return static_cast<std::uint8_t>(v - less);
}

void SetBitInAll(LightingPreview::Planes& planes, int column, std::uint8_t bit) {
    for (auto& plane : planes) {
        plane[static_cast<std::size_t>(column)] |= bit;
    }
}

std::uint8_t ColumnInAny(const LightingPreview::Planes& planes, int column) {
    std::uint8_t bits = 0;
    for (const auto& plane : planes) {
        bits |= plane[static_cast<std::size_t>(column)];
    }
    return bits;
}

// Each plane moves one row down or up, and takes its neighbour column's old bits: the ripple
// widens diagonally.
void Spread(LightingPreview::Planes& planes) {
    // The copy is needed because the loop runs upwards: by the time column k is computed, column
    // k-1 already holds its new bits, and reading those would carry a bit across the whole grid in
    // one step.
    const LightingPreview::Planes old = planes;
    for (int k = 0; k < kGridColumns; ++k) {
        const auto at = static_cast<std::size_t>(k);
        const std::uint8_t left = k > 0 ? old[kDownRight][at - 1] : 0;
        const std::uint8_t right = k < kLastColumn ? old[kDownLeft][at + 1] : 0;
        const std::uint8_t upLeft = k > 0 ? old[kUpRight][at - 1] : 0;
        const std::uint8_t upRight = k < kLastColumn ? old[kUpLeft][at + 1] : 0;
        // A bit goes on in two places, one row further in its own column and in the same row of
        // the next column. A down-left bit at column 5, row 2 becomes column 5, row 3 and column
        // 4, row 2. Bits shifted out of the byte are lost, which is how a wave ends.
        planes[kDownLeft][at] = static_cast<std::uint8_t>(old[kDownLeft][at] << 1) | right;
        planes[kDownRight][at] = static_cast<std::uint8_t>(old[kDownRight][at] << 1) | left;
        planes[kUpRight][at] = static_cast<std::uint8_t>(old[kUpRight][at] >> 1) | upLeft;
        planes[kUpLeft][at] = static_cast<std::uint8_t>(old[kUpLeft][at] >> 1) | upRight;
    }
}

// Rain: the down planes move one row down, the up planes one row up, without spreading.
void Fall(LightingPreview::Planes& planes) {
    for (int k = 0; k < kGridColumns; ++k) {
        const auto at = static_cast<std::size_t>(k);
        planes[kDownLeft][at] = static_cast<std::uint8_t>(planes[kDownLeft][at] << 1);
        planes[kDownRight][at] = static_cast<std::uint8_t>(planes[kDownRight][at] << 1);
        planes[kUpRight][at] = static_cast<std::uint8_t>(planes[kUpRight][at] >> 1);
        planes[kUpLeft][at] = static_cast<std::uint8_t>(planes[kUpLeft][at] >> 1);
    }
}

}  // namespace

// random_ takes its pointer from ownRandom_ during construction, so ownRandom_ has to stay
// declared before random_ in the class.
LightingPreview::LightingPreview()
    : ownRandom_(std::make_unique<TimeSeededRandom>()), random_(ownRandom_.get()) {}

// The generator belongs to the caller and must outlive the preview, which keeps a pointer to it.
LightingPreview::LightingPreview(PreviewRandom& random) : random_(&random) {}

// The keys go dark at once, but the animation state is cleared at the start of the next Tick.
void LightingPreview::RequestReset() {
    resetDone_ = false;
    FramesOff();
}

// Leaves the animation state alone, so a later Tick goes on from where the effect stopped.
void LightingPreview::SwitchFramesOff() {
    FramesOff();
}

void LightingPreview::FramesOff() {
    frames_.fill(std::nullopt);
}

// Clears the state that modes share and puts the first bits into the rain and corner planes. The
// hue and ramp phases, the swirl, the centre ripple and the typing lights and planes are not
// touched, so those continue from their last values.
void LightingPreview::Reset() {
    twinkleLights_ = {};
    cornerLights_ = {};
    rainPlanes_ = {};
    cornerPlanes_ = {};
    sharedCounter_ = 0;
    typingState_ = 0;
    typingHue_ = 0;
    SetBitInAll(rainPlanes_, 9, kBelowGridBit);
    SetBitInAll(cornerPlanes_, 1, kTopRowBit);
}

bool LightingPreview::Tick(const LightingState& lighting) {
    if (!resetDone_) {
        Reset();
        resetDone_ = true;
    }
    switch (lighting.mode) {
        case 1:
            DrawWave(lighting);
            break;
        case 2:
            DrawFlowingLight(lighting);
            break;
        case 3:
            DrawSpiralWave(lighting);
            break;
        case 4:
            DrawColourCycle(lighting);
            break;
        case 5:
            DrawBreathing(lighting);
            break;
        case 6:
            DrawStill(lighting);
            break;
        case 10:
            DrawTwinkle(lighting);
            break;
        case 11:
            DrawSwirl();
            break;
        case 12:
            DrawRows(lighting);
            break;
        case 13:
            DrawCentreRipple(lighting);
            break;
        case 14:
            DrawTyping(lighting);
            break;
        case 15:
            DrawRain(lighting);
            break;
        case 16:
            DrawCornerRipple(lighting);
            break;
        case 18:
            DrawRings(lighting);
            break;
        case kUserColourMode:
            // The frames stay as they were, and false tells the caller that nothing was drawn for
            // this mode.
            return false;
        default:  // 7, 8, 9 and 17 react to typing on the keyboard only; unknown modes show nothing
            FramesOff();
            break;
    }
    return true;
}

void LightingPreview::SetKey(int key, Colour colour) {
    // The range test also serves the grid walks below, which pass -1 for a cell without a key.
    // Keys that a drawing method does not reach keep their earlier colour until FramesOff.
    if (key >= 0 && key < kPreviewKeyCount) {
        frames_[static_cast<std::size_t>(key)] = colour;
    }
}

void LightingPreview::SetColumn(int column, Colour colour) {
    for (const auto& row : KeyGrid()) {
        SetKey(row[static_cast<std::size_t>(column)] == preview_key::None
                   ? -1
                   : row[static_cast<std::size_t>(column)],
               colour);
    }
}

void LightingPreview::SetRow(int row, Colour colour) {
    for (std::uint8_t key : KeyGrid()[static_cast<std::size_t>(row)]) {
        SetKey(key == preview_key::None ? -1 : key, colour);
    }
}

void LightingPreview::SetAllGridKeys(Colour colour) {
    for (int row = 0; row < kGridRows; ++row) {
        SetRow(row, colour);
    }
}

void LightingPreview::DrawWave(const LightingState& lighting) {
    if (lighting.multicolour) {
        // The step per tick equals the hue distance between columns, so the pattern moves by
        // exactly one column: after a forward step column 0 shows what column 1 showed before. The
        // single-colour ramp does the same with 7.
        waveHuePhase_ = Stepped(waveHuePhase_, 9, kMulticolourHueCycle, Forwards(lighting));
        for (int c = 0; c < kGridColumns; ++c) {
            SetColumn(c, Hue(waveHuePhase_ + 9 * c));
        }
        return;
    }
    waveRampPhase_ = Stepped(waveRampPhase_, 7, kRampCycle, Forwards(lighting));
    for (int c = 0; c < kGridColumns; ++c) {
        SetColumn(c, ScaledColour(lighting.colour,
                                  Ramp96()[Wrapped(waveRampPhase_ + 7 * c, kRampCycle)]));
    }
}

void LightingPreview::DrawFlowingLight(const LightingState& lighting) {
    if (lighting.multicolour) {
        flowHuePhase_ = Stepped(flowHuePhase_, 4, kMulticolourHueCycle, Forwards(lighting));
        for (int c = 0; c < kGridColumns; ++c) {
            SetColumn(c, Hue(flowHuePhase_ + 5 * c));
        }
        return;
    }
    // The flash always runs forwards; the direction only turns its slope across the columns.
    flowFlashPhase_ = Stepped(flowFlashPhase_, 4, kFlashCycle, true);
    const bool rising = lighting.direction == kFirstDirection;
    for (int c = 0; c < kGridColumns; ++c) {
        const int offset = 5 * (c + 1);
        // With a rising slope the flash travels towards column 0, otherwise away from it. The
        // falling case can go below zero, which Wrapped handles: phase 0 at column 0 gives -5, so
        // entry 123.
        const int index =
            Wrapped(rising ? flowFlashPhase_ + offset : flowFlashPhase_ - offset, kFlashCycle);
        SetColumn(c, ScaledColour(lighting.colour, Flash128()[static_cast<std::size_t>(index)]));
    }
}

void LightingPreview::DrawSpiralWave(const LightingState& lighting) {
    const auto& spiral = SpiralKeys();
    if (lighting.multicolour) {
        spiralHuePhase_ = Stepped(spiralHuePhase_, 4, kMulticolourHueCycle, Forwards(lighting));
        for (int i = 0; i < kSpiralKeyCount; ++i) {
            SetKey(spiral[static_cast<std::size_t>(i)], Hue(spiralHuePhase_ + 5 * i));
        }
        return;
    }
    spiralRampPhase_ = Stepped(spiralRampPhase_, 4, kRampCycle, Forwards(lighting));
    for (int i = 0; i < kSpiralKeyCount; ++i) {
        const int index = Wrapped(spiralRampPhase_ + 5 * i, kRampCycle);
        SetKey(spiral[static_cast<std::size_t>(i)],
               ScaledColour(lighting.colour, Ramp96()[static_cast<std::size_t>(index)]));
    }
}

void LightingPreview::DrawColourCycle(const LightingState& lighting) {
    cyclePhase_ = Stepped(cyclePhase_, 2, kMulticolourHueCycle, Forwards(lighting));
    SetAllGridKeys(Hue(cyclePhase_));
}

void LightingPreview::DrawBreathing(const LightingState& lighting) {
    // A step of 2 in 128 makes one breath last 64 ticks. The direction plays no part, and in
    // multicolour the hues stand still across the columns while their common brightness changes.
    breathPhase_ = Stepped(breathPhase_, 2, kFlashCycle, true);
    const std::uint8_t factor = Breath128()[static_cast<std::size_t>(breathPhase_)];
    for (int c = 0; c < kGridColumns; ++c) {
        SetColumn(c, ScaledColour(lighting.multicolour ? Hue(7 * c) : lighting.colour, factor));
    }
}

void LightingPreview::DrawStill(const LightingState& lighting) {
    if (!lighting.multicolour) {
        SetAllGridKeys(lighting.colour);
        return;
    }
    for (int c = 0; c < kGridColumns; ++c) {
        SetColumn(c, Hue(c == kLastColumn ? 0 : 9 * c));
    }
}

void LightingPreview::DrawRows(const LightingState& lighting) {
    rowPhase_ = Stepped(rowPhase_, 3, kMulticolourHueCycle, Forwards(lighting));
    for (int r = 0; r < kGridRows; ++r) {
        // 32 is a sixth of the 192-step hue wheel, so six rows would go round it once.
        SetRow(r, Hue(rowPhase_ + 32 * r));
    }
}

void LightingPreview::DrawRings(const LightingState& lighting) {
    // The phase lives in the shared counter instead of a member of its own. Wrapped to the hue
    // wheel it stays below 192 and fits the byte.
    const int phase = Stepped(sharedCounter_, 2, kMulticolourHueCycle, Forwards(lighting));
    sharedCounter_ = static_cast<std::uint8_t>(phase);
    for (int g = 0; g < kRingCount; ++g) {
        for (std::uint8_t key : RingKeys(g)) {
            SetKey(key, Hue(phase + 21 * (g + 1)));
        }
    }
}

void LightingPreview::DrawSwirl() {
    if (!swirlPhases_) {
        std::array<int, kSpiralKeyCount> phases{};
        for (int i = 0; i < kSpiralKeyCount; ++i) {
            int phase = 33 * (i + 1);
            // The test is for more than the wheel size, so a phase of 192 is kept. The sixth key
            // starts at 198 - 192 = 6.
            while (phase > kHueWheelSize) {
                phase -= kHueWheelSize;
            }
            phases[static_cast<std::size_t>(i)] = phase;
        }
        swirlPhases_ = phases;
    }
    for (int i = 0; i < kSpiralKeyCount; ++i) {
        int& phase = (*swirlPhases_)[static_cast<std::size_t>(i)];
        // A phase can start at 192 itself, so it wraps at 192 or beyond, not only on it.
        phase += 3;
        // Start phases are multiples of 3, as 33 and 192 both are, so a running phase lands on 192
        // exactly and setting it to 0 skips no hue. One that starts at 192 arrives here as 195.
        if (phase >= kHueWheelSize) {
            phase = 0;
        }
        SetKey(SpiralKeys()[static_cast<std::size_t>(i)], Hue(phase));
    }
}

void LightingPreview::LightRandomHue(SpiralLights& lights, int position, bool multicolour) {
    const auto at = static_cast<std::size_t>(position);
    lights.intensity[at] = kFullIntensity;
    // In a single colour the hue is left as it was and no random number is drawn, because
    // DrawSpiralKeys then takes the lighting's own colour.
    if (multicolour) {
        lights.hue[at] = static_cast<std::uint8_t>(random_->Next() % kRandomHues);
    }
}

// Lights the keys under the planes' present bits. Callers run it before moving the planes, so that
// a newly placed bit shows in its starting cell. A key that stays under a bit is brought back to
// full intensity at each step.
void LightingPreview::LightStep(const Planes& planes, SpiralLights& lights, bool multicolour) {
    random_->SeedWithTime();
    for (int c = 0; c < kGridColumns; ++c) {
        const std::uint8_t bits = ColumnInAny(planes, c);
        for (int r = 0; r < kGridRows; ++r) {
            const std::uint8_t key =
                KeyGrid()[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // Both tests matter: a grid cell may hold no key, and a key may have no place in the
            // spiral, where intensities and hues are stored.
            const int position = key == preview_key::None ? -1 : SpiralPositionOf(key);
            if ((bits & (1u << r)) != 0 && position >= 0) {
                LightRandomHue(lights, position, multicolour);
            }
        }
    }
}

void LightingPreview::DrawSpiralKeys(SpiralLights& lights, Decay decay,
                                     const LightingState& lighting) {
    for (int i = 0; i < kSpiralKeyCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Fading comes before drawing, so a key lit in this tick already shows less than 255: 235
        // with the twinkle rule, 215 with the centre rule.
        lights.intensity[at] = Decayed(lights.intensity[at], decay);
        const Colour base =
            lighting.multicolour ? ExtendedHueWheel(lights.hue[at]) : lighting.colour;
        SetKey(SpiralKeys()[at], ScaledColour(base, lights.intensity[at]));
    }
}

void LightingPreview::DrawTwinkle(const LightingState& lighting) {
    random_->SeedWithTime();
    for (int n = 0; n < 3; ++n) {
        twinklePosition_ = (twinklePosition_ + 1) % kSpiralKeyCount;
        LightRandomHue(twinkleLights_, TwinkleOrder()[static_cast<std::size_t>(twinklePosition_)],
                       lighting.multicolour);
    }
    DrawSpiralKeys(twinkleLights_, Decay::kTwinkle, lighting);
}

void LightingPreview::DrawCentreRipple(const LightingState& lighting) {
    constexpr int kCentreColumn = 9;
    if (!centreRippleStarted_) {
        SetBitInAll(centrePlanes_, kCentreColumn, kBelowGridBit);
        centreRippleStarted_ = true;
    }
    // When the wave has left the grid at one edge, it starts again from that edge.
    const std::uint8_t edge = ColumnInAny(centrePlanes_, kCentreColumn);
    // The comparison is with the whole column, so it holds just when the wave is down to that one
    // bit. From bit 6 the up planes need six spreads to reach bit 0. The new bit there is then
    // carried down by the down planes in six more, and the ripple keeps running between the two
    // edges.
    if (edge == kTopRowBit) {
        SetBitInAll(centrePlanes_, kCentreColumn, kTopRowBit);
    } else if (edge == kBelowGridBit) {
        SetBitInAll(centrePlanes_, kCentreColumn, kBelowGridBit);
    }
    LightStep(centrePlanes_, centreLights_, lighting.multicolour);
    Spread(centrePlanes_);
    DrawSpiralKeys(centreLights_, Decay::kCentreRipple, lighting);
}

void LightingPreview::DrawCornerRipple(const LightingState& lighting) {
    // The wave runs between two opposite corners. Once the last column holds nothing but the bit
    // below the grid, a new wave starts there, and its up-left plane brings it back to the top of
    // column 1, where this test starts the next one.
    if (ColumnInAny(cornerPlanes_, 1) == kTopRowBit) {
        SetBitInAll(cornerPlanes_, 1, kTopRowBit);
    }
    if (ColumnInAny(cornerPlanes_, kLastColumn) == kBelowGridBit) {
        SetBitInAll(cornerPlanes_, kLastColumn, kBelowGridBit);
    }
    LightStep(cornerPlanes_, cornerLights_, lighting.multicolour);
    Spread(cornerPlanes_);
    DrawSpiralKeys(cornerLights_, Decay::kTwinkle, lighting);
}

void LightingPreview::DrawRain(const LightingState& lighting) {
    // The counter is shared with the rings and the typing script; a value they left beyond the
    // grid is brought back into it rather than used as a column.
    int column = sharedCounter_ > 15 ? sharedCounter_ - 16 : sharedCounter_ + 7;
    for (int n = 0; n < 3; ++n) {
        column += 3;
        while (column > kLastColumn) {
            column -= kGridColumns;
        }
        // The bit goes into all four planes, but in the up planes the next Fall shifts it out, so
        // the drop only moves down. From a counter of 0 the column starts at 7 and the first drop
        // lands in column 10.
        SetBitInAll(rainPlanes_, column, kTopRowBit);
    }
    // Keeps the last drop's column, from which the next tick works out its own three.
    sharedCounter_ = static_cast<std::uint8_t>(column);
    LightStep(rainPlanes_, twinkleLights_, lighting.multicolour);
    Fall(rainPlanes_);
    DrawSpiralKeys(twinkleLights_, Decay::kTwinkle, lighting);
}

void LightingPreview::DrawTyping(const LightingState& lighting) {
    // Advances on every tick, also in a single colour, so the hue of the next typed key depends on
    // the time passed as well as on the keys before it.
    ++typingHue_;
    RunTypingScript(lighting.multicolour);
    DrawSpiralKeys(typingLights_, Decay::kTyping, lighting);
}

// Plays one step of a repeating script: single steps of keys, then pairs, a pause until L is dark,
// a ripple from J until it reaches LeftCtrl, and a pause until LeftCtrl is dark. typingState_
// holds the stage and sharedCounter_ the step within it.
void LightingPreview::RunTypingScript(bool multicolour) {
    const auto light = [&](std::uint8_t key, int hueStep) {
        // Script keys must have a place in the spiral, as the position is used as an index without
        // a test.
        const auto at = static_cast<std::size_t>(SpiralPositionOf(key));
        typingLights_.intensity[at] = kFullIntensity;
        if (multicolour) {
            typingHue_ = static_cast<std::uint8_t>(typingHue_ + hueStep);
            typingLights_.hue[at] = typingHue_;
        }
    };
    const auto intensityOf = [&](std::uint8_t key) {
        return typingLights_.intensity[static_cast<std::size_t>(SpiralPositionOf(key))];
    };
    int step = sharedCounter_;
    switch (typingState_) {
        case 0:
            // A step left past the script by another mode's use of the counter starts it over.
            if (step >= kTypingStepCount) {
                step = 0;
            }
            for (std::uint8_t key : TypingStepKeys(step)) {
                light(key, 11);
            }
            ++step;
            if (step == kTypingStepCount) {
                step = 0;
                typingState_ = 1;
            }
            break;
        case 1:
            if (step < kTypingPairCount) {
                for (std::uint8_t key : TypingPairs()[static_cast<std::size_t>(step)]) {
                    light(key, 1);
                }
                ++step;
            } else if (intensityOf(preview_key::L) == 0) {
                step = 0;
                typingState_ = 2;
            }
            break;
        case 2: {
            const GridCell j = GridCellOf(preview_key::J);
            SetBitInAll(typingPlanes_, j.column, static_cast<std::uint8_t>(1u << j.row));
            typingState_ = 3;
            break;
        }
        case 3:
            LightStep(typingPlanes_, typingLights_, multicolour);
            Spread(typingPlanes_);
            // LightStep has just set LeftCtrl to full intensity if the ripple covers it, so the
            // stage ends in the tick in which the wave arrives.
            if (intensityOf(preview_key::LeftCtrl) != 0) {
                typingState_ = 4;
            }
            break;
        default:
            // The planes are neither read nor moved in this stage. Nothing is lit again, so
            // LeftCtrl can fade to 0 and let the script start over.
            if (intensityOf(preview_key::LeftCtrl) == 0) {
                step = 0;
                typingState_ = 0;
            }
            break;
    }
    sharedCounter_ = static_cast<std::uint8_t>(step);
}

}  // namespace rx::model
