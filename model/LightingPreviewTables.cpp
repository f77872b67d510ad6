/*
 * Builds the preview's fixed tables at compile time and hands them out as references, spans or
 * bounds-checked lookups. Short hand-written ramps are mirrored and joined into the colour wheel
 * and brightness curves. The spiral of keys is inverted into a position table, which static
 * assertions then use to check the rings and the typing steps, so a bad edit stops the build.
 * Nothing changes at run time.
 */
#include "model/LightingPreviewTables.h"

#include <algorithm>

namespace rx::model {

namespace {

using namespace preview_key;

constexpr std::uint8_t _ = None;

// Channel steps for one sixth of the hue wheel. The rise starts at 1 and the fall at 248, so no
// colour repeats where two sixths meet.
constexpr std::array<std::uint8_t, 32> kRising{
    1,  3,  5,  7,   10,  14,  18,  22,  26,  32,  38,  44,  50,  57,  65,  73,
    81, 89, 99, 109, 119, 129, 140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
constexpr std::array<std::uint8_t, 32> kFalling{
    248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
    69,  61,  53,  47,  41,  35,  29,  24,  20,  16,  12,  8,   6,   4,  2,  0};

// Six runs of 32 colours, each moving one channel: red, yellow, green, cyan, blue, magenta and
// back to red. Entry 31 is (255, 255, 0) and entry 32 is (248, 255, 0). Entry 191 is (255, 0, 0),
// next to entry 0 at (255, 1, 0), so a phase wraps smoothly.
constexpr std::array<Colour, kHueWheelSize> BuildHueWheel() {
    std::array<Colour, kHueWheelSize> wheel{};
    for (int i = 0; i < 32; ++i) {
        const std::uint8_t u = kRising[i];
        const std::uint8_t d = kFalling[i];
        wheel[i] = RgbColour(255, u, 0);
        wheel[32 + i] = RgbColour(d, 255, 0);
        wheel[64 + i] = RgbColour(0, 255, u);
        wheel[96 + i] = RgbColour(0, d, 255);
        wheel[128 + i] = RgbColour(u, 0, 255);
        wheel[160 + i] = RgbColour(255, 0, d);
    }
    return wheel;
}
constexpr auto kHueWheel = BuildHueWheel();

constexpr std::array<std::uint8_t, 48> kRampRise{
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

// Mirrors the rise: entries 47 and 48 are both 255, entries 0 and 95 both 22. The equal ends let a
// phase wrap from 95 to 0 without a jump.
constexpr std::array<std::uint8_t, 96> BuildRamp96() {
    std::array<std::uint8_t, 96> ramp{};
    for (int i = 0; i < 48; ++i) {
        ramp[i] = kRampRise[i];
        ramp[95 - i] = kRampRise[i];
    }
    return ramp;
}
constexpr auto kRamp96 = BuildRamp96();

// A quick flash with a long fade: entry 15 reaches 234, entry 16 takes the peak of 255 from the
// falling half of the ramp, entry 63 is down to 22, and the tail goes from 20 to 1.
constexpr std::array<std::uint8_t, 128> BuildFlash128() {
    constexpr std::array<std::uint8_t, 16> kAttack{0,  4,  8,   14,  22,  33,  45,  61,
                                                   77, 94, 114, 134, 158, 182, 206, 234};
    constexpr std::array<std::uint8_t, 16> kTail{20, 18, 16, 14, 12, 10, 9, 8,
                                                 7,  6,  5,  4,  3,  2,  2, 1};
    std::array<std::uint8_t, 128> flash{};
    for (int i = 0; i < 16; ++i) {
        flash[i] = kAttack[i];
        flash[64 + i] = kTail[i];
    }
    for (int i = 0; i < 48; ++i) {
        flash[16 + i] = kRamp96[48 + i];
    }
    return flash;  // entries 80 to 127 stay 0
}
constexpr auto kFlash128 = BuildFlash128();

// The start climbs from 3 to 20 to meet the ramp's first value, 22, at entry 16. The second half
// mirrors the first, so entry 127 is back at 3 and the light does not reach 0.
constexpr std::array<std::uint8_t, 128> BuildBreath128() {
    constexpr std::array<std::uint8_t, 16> kStart{3,  3,  4,  5,  6,  7,  8,  9,
                                                  10, 11, 12, 13, 14, 16, 18, 20};
    std::array<std::uint8_t, 128> breath{};
    for (int i = 0; i < 64; ++i) {
        breath[i] = i < 16 ? kStart[i] : kRamp96[i - 16];
        breath[127 - i] = breath[i];
    }
    return breath;
}
constexpr auto kBreath128 = BuildBreath128();

// clang-format off
constexpr PreviewGrid kGrid{{
    {_, _, _, F1, F2, F3, F4, _, F5, F6, F7, F8, F9, F10, F11, F12, _, ScrollLock, _, _, _, _, _},
    {Esc, _, D1, D2, D3, D4, D5, D6, D7, D8, D9, D0, Minus, Equal, Backspace, _, Pause, Home,
     NumLock, NumLock, NumSlash, NumStar, NumMinus},
    {_, Tab, Q, W, E, R, T, Y, U, I, O, P, LeftBracket, RightBracket, Backslash, _, PageUp, End,
     _, Num7, Num8, Num9, _},
    {_, CapsLock, A, S, D, F, G, H, J, K, L, Semicolon, Quote, _, Enter, _, PageDown, _, _,
     Num4, Num5, Num6, NumPlus},
    {_, LeftShift, Z, X, C, V, B, N, M, Comma, Period, Slash, RightShift, RightShift, Up, _,
     Delete, _, _, Num1, Num2, Num3, NumEnter},
    {LeftCtrl, LeftWin, LeftAlt, _, _, _, Space, _, _, RightAlt, RightAlt, Fn, App, Left, Down, _,
     Right, _, _, Num0, Num0, NumPeriod, _},
}};

// The order matters: a key's index here is its spiral position. The path runs left from Pause to
// Esc, down to LeftCtrl, right to the arrows, then inwards to S.
constexpr std::array<std::uint8_t, kSpiralKeyCount> kSpiral{
    Pause, Backspace, Equal, Minus, D0, D9, D8, D7, D6, D5, D4, D3, D2, D1, Esc, Tab, CapsLock,
    LeftShift, LeftCtrl, LeftWin, LeftAlt, Space, RightAlt, Fn, App, Left, Down, Right, Delete,
    PageDown, PageUp, Backslash, RightBracket, LeftBracket, P, O, I, U, Y, T, R, E, W, Q, A, Z, X,
    C, V, B, N, M, Comma, Period, Slash, RightShift, Up, Enter, Quote, Semicolon, L, K, J, H, G,
    F, D, S};
// clang-format on

constexpr std::array<std::int8_t, kPreviewKeyCount> BuildSpiralPositions() {
    std::array<std::int8_t, kPreviewKeyCount> positions{};
    // Marks all keys as outside first, because a leftover 0 would read as the position of Pause.
    for (auto& position : positions) {
        position = -1;
    }
    for (int i = 0; i < kSpiralKeyCount; ++i) {
        positions[kSpiral[i]] = static_cast<std::int8_t>(i);
    }
    return positions;
}
constexpr auto kSpiralPositions = BuildSpiralPositions();

// These are spiral positions, not key numbers: the first entry, 24, stands for App and the second,
// 57, for Enter.
constexpr std::array<std::uint8_t, kSpiralKeyCount> kTwinkle{
    24, 57, 16, 35, 34, 36, 51, 18, 12, 66, 33, 41, 55, 52, 48, 10, 23, 39, 3,  17, 65, 31, 4,
    15, 60, 54, 21, 6,  61, 49, 20, 5,  14, 27, 1,  0,  9,  22, 46, 37, 32, 8,  29, 56, 44, 13,
    47, 42, 43, 28, 58, 59, 50, 38, 53, 2,  62, 64, 40, 25, 26, 7,  30, 45, 67, 19, 11, 63};

// The rings one after another; kRingStarts[g] is where ring g begins.
// clang-format off
constexpr std::array<std::uint8_t, 67> kRings{
    J,                                                      // 0
    U, I, H, K, N, M,                                       // 1
    D7, D8, D9, Y, O, G, L, B, Comma, Space,                // 2
    D6, D0, T, P, F, Semicolon, V, RightAlt,                // 3
    D5, Minus, R, LeftBracket, D, Quote, C, Slash, Fn,      // 4
    D4, Equal, E, RightBracket, S, X, RightShift, App,      // 5
    D3, W, Enter, A, Z, LeftAlt, Left,                      // 6
    D2, Backslash, Backspace, Q, Up, LeftWin, Down,         // 7
    D1, Tab, CapsLock, LeftShift,                           // 8
    Esc, PageUp, PageDown, Delete, LeftCtrl,                // 9
    Pause, Right,                                           // 10
};
// clang-format on
constexpr std::array<std::uint8_t, kRingCount + 1> kRingStarts{0,  1,  7,  17, 25, 34, 42,
                                                               49, 56, 60, 65, 67, 67};

// The steps of the typing script one after another; kTypingStarts[s] is where step s begins.
// clang-format off
constexpr std::array<std::uint8_t, 46> kTypingSteps{
    Esc, Right,                   // 0
    D1, Down,                     // 1
    D2, Left,                     // 2
    D3, App, Tab, Delete,         // 3
    D4, Fn, Q, Up,                // 4
    D5, RightAlt, W, RightShift,  // 5
    D6, E, Slash,                 // 6
    D7, R,                        // 7
    D8, T, Comma,                 // 8
    I, M, Y, M,                   // 9
    K, N, U, N,                   // 10
    M, H, I, H,                   // 11
    N, U, K,                      // 12
    H, I, J,                      // 13
    U, K,                         // 14
};
// clang-format on
constexpr std::array<std::uint8_t, kTypingStepCount + 1> kTypingStarts{
    0, 2, 4, 6, 10, 14, 18, 21, 23, 26, 30, 34, 38, 41, 44, 46};

// The two keys of a pair face each other across J. Pairs 3 to 5 repeat pairs 0 to 2 swapped, and
// the last names J twice.
constexpr std::array<std::array<std::uint8_t, 2>, kTypingPairCount> kTypingPairs{
    {{U, M}, {I, N}, {K, H}, {M, U}, {N, I}, {H, K}, {J, J}}};

// Every table names keys of the picture, and the ones the spiral animations use are spiral keys.
constexpr bool AllSpiralKeys(std::span<const std::uint8_t> keys) {
    return std::all_of(keys.begin(), keys.end(),
                       [](std::uint8_t key) { return kSpiralPositions[key] >= 0; });
}
// With 68 entries, all in range and none repeated, every position must occur, so gaps need no test
// of their own.
constexpr bool IsPermutation(const std::array<std::uint8_t, kSpiralKeyCount>& order) {
    std::array<bool, kSpiralKeyCount> seen{};
    for (std::uint8_t position : order) {
        if (position >= kSpiralKeyCount || seen[position]) {
            return false;
        }
        seen[position] = true;
    }
    return true;
}
// The closing start gives the last step its length, so change the starts together with the keys.
static_assert(kTypingStarts.back() == kTypingSteps.size());
static_assert(kRingStarts.back() == kRings.size());
static_assert(AllSpiralKeys(kRings) && AllSpiralKeys(kTypingSteps));
static_assert(IsPermutation(kTwinkle), "the twinkle order visits every spiral key once");
constexpr bool SpiralKeysDistinct() {
    for (int i = 0; i < kSpiralKeyCount; ++i) {
        // A key listed twice keeps its later position, so its earlier place fails here. A missing
        // entry is caught too: it is filled with 0, which is A, already in the list.
        if (kSpiral[i] == None || kSpiralPositions[kSpiral[i]] != i) {
            return false;
        }
    }
    return true;
}
static_assert(SpiralKeysDistinct(), "each key has one place in the spiral");

}  // namespace

Colour HueWheel(int index) {
    return index >= 0 && index < kHueWheelSize ? kHueWheel[static_cast<std::size_t>(index)] : 0;
}

// Index 200 gives entry 200 % 192 = 8. Index 255 gives entry 63, pure green, so a byte counter
// wrapping to 0 jumps to red.
Colour ExtendedHueWheel(int index) {
    if (index < 0 || index >= kExtendedHueWheelSize) {
        return 0;
    }
    return kHueWheel[static_cast<std::size_t>(index % kHueWheelSize)];
}

// Keep the factor within 0 to 255, or the cast to a byte can drop high bits. With factor 128 a
// channel of 200 becomes 25600 / 255 = 100.
Colour ScaledColour(Colour colour, int factor) {
    const auto scale = [factor](std::uint8_t channel) {
        return static_cast<std::uint8_t>(channel * factor / 255);
    };
    return RgbColour(scale(RedOf(colour)), scale(GreenOf(colour)), scale(BlueOf(colour)));
}

const std::array<std::uint8_t, 96>& Ramp96() {
    return kRamp96;
}
const std::array<std::uint8_t, 128>& Flash128() {
    return kFlash128;
}
const std::array<std::uint8_t, 128>& Breath128() {
    return kBreath128;
}
const PreviewGrid& KeyGrid() {
    return kGrid;
}
// Searches each row from the left, so a key filling two cells gives its left one: RightShift, in
// columns 12 and 13 of row 4, returns {4, 12}.
GridCell GridCellOf(int key) {
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            if (kGrid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == key) {
                return {row, column};
            }
        }
    }
    return {-1, -1};
}

const std::array<std::uint8_t, kSpiralKeyCount>& SpiralKeys() {
    return kSpiral;
}

int SpiralPositionOf(int key) {
    return key >= 0 && key < kPreviewKeyCount ? kSpiralPositions[static_cast<std::size_t>(key)]
                                              : -1;
}

const std::array<std::uint8_t, kSpiralKeyCount>& TwinkleOrder() {
    return kTwinkle;
}

// A ring ends where the next one starts: ring 1 runs from 1 up to 7, six keys. Ring 11 starts and
// ends at 67, so it is empty.
std::span<const std::uint8_t> RingKeys(int ring) {
    if (ring < 0 || ring >= kRingCount) {
        return {};
    }
    return std::span(kRings).subspan(kRingStarts[ring], kRingStarts[ring + 1] - kRingStarts[ring]);
}

// Step 3 covers entries 6 to 9. A step may name a key twice, as step 9 does with M.
std::span<const std::uint8_t> TypingStepKeys(int step) {
    if (step < 0 || step >= kTypingStepCount) {
        return {};
    }
    return std::span(kTypingSteps)
        .subspan(kTypingStarts[step], kTypingStarts[step + 1] - kTypingStarts[step]);
}

const std::array<std::array<std::uint8_t, 2>, kTypingPairCount>& TypingPairs() {
    return kTypingPairs;
}

}  // namespace rx::model
