// The fixed tables the on-screen lighting preview animates with: the hue wheel, the brightness
// ramps, the keyboard picture as a grid of cells, the spiral of keys, the twinkle order, the rings
// around J and the script of the typing demonstration. Keys are named by their key button
// position (model/KeyCatalogue), with Fn after the 104 key buttons.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/KeyCatalogue.h"
#include "model/LightingColour.h"

namespace rx::model {

// Keys the preview colours: the key buttons in button-position order, then Fn.
namespace preview_key {
// clang-format off
enum : std::uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    D1, D2, D3, D4, D5, D6, D7, D8, D9, D0,
    Enter, Esc, Backspace, Tab, Space, Minus, Equal, LeftBracket, RightBracket, Backslash,
    Semicolon, Quote, Grave, Comma, Period, Slash,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    PrintScreen, Pause, Insert, Delete, Home, End, PageUp, PageDown, Up, Down, Left, Right,
    ScrollLock, CapsLock, App,
    LeftCtrl, RightCtrl, LeftShift, RightShift, LeftAlt, RightAlt, LeftWin, RightWin,
    Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Num0, NumLock, NumEnter, NumPeriod, NumSlash, NumStar, NumMinus, NumPlus,
    Fn,
    None = 0xFF,  // an empty grid cell
};
// clang-format on
}  // namespace preview_key

inline constexpr int kPreviewFnKey = preview_key::Fn;
inline constexpr int kPreviewKeyCount = kPreviewFnKey + 1;
static_assert(kPreviewFnKey == kKeyButtonCount, "Fn follows the key buttons");

// Hue wheel of 192 colours; the extended wheel repeats its first 64 to serve hue indexes 0..255.
inline constexpr int kHueWheelSize = 192;
inline constexpr int kExtendedHueWheelSize = 256;
Colour HueWheel(int index);          // index 0..191; black outside
Colour ExtendedHueWheel(int index);  // index 0..255; black outside
// Each channel times factor / 255, the fraction dropped.
Colour ScaledColour(Colour colour, int factor);

// Brightness factors (0 to 255).
const std::array<std::uint8_t, 96>& Ramp96();
const std::array<std::uint8_t, 128>& Flash128();
const std::array<std::uint8_t, 128>& Breath128();

// The keyboard picture as 6 rows of 23 cells; keys that span two cells fill both.
inline constexpr int kGridRows = 6;
inline constexpr int kGridColumns = 23;
using PreviewGrid = std::array<std::array<std::uint8_t, kGridColumns>, kGridRows>;
const PreviewGrid& KeyGrid();
struct GridCell {
    int row;
    int column;
};
// The first cell of a key in the grid; {-1, -1} for a key outside it.
GridCell GridCellOf(int key);

// The 68 keys of the spiral in order; only they take part in the spiral-based animations.
inline constexpr int kSpiralKeyCount = 68;
const std::array<std::uint8_t, kSpiralKeyCount>& SpiralKeys();
// Spiral position of a key; -1 for a key outside the spiral.
int SpiralPositionOf(int key);

// Spiral positions in the order the twinkle animation lights them.
const std::array<std::uint8_t, kSpiralKeyCount>& TwinkleOrder();

// Twelve rings of keys around J (the last one empty).
inline constexpr int kRingCount = 12;
std::span<const std::uint8_t> RingKeys(int ring);

// The typing demonstration: the keys of each step of its first part, and the pairs of its second.
inline constexpr int kTypingStepCount = 15;
std::span<const std::uint8_t> TypingStepKeys(int step);
inline constexpr int kTypingPairCount = 7;
const std::array<std::array<std::uint8_t, 2>, kTypingPairCount>& TypingPairs();

}  // namespace rx::model
