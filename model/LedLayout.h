// The LED index of every key button of the main window, of the G keys and of Fn. The keyboard has
// 126 LEDs (indexes 0 to 125); keys outside that range have no per-key colour.
#pragma once

#include <cstdint>
#include <optional>

namespace rx::model {

inline constexpr int kLedCount = 126;
inline constexpr int kNoLed = 255;     // keys without an LED
inline constexpr int kGKeysLed = 125;  // G1 to G9 share one LED
inline constexpr int kFnLed = 70;

// True for an index of the per-key colour table (0 to 125).
constexpr bool HasLed(int led) {
    return led >= 0 && led < kLedCount;
}

// LED index of key button 0 to 103 (button-position order); kNoLed for a position outside.
// Note that the result can lie outside 0 to 125 (255 for keys without an LED, 560 for Home).
int LedOfButton(int buttonPosition);
// LED index of the key button with this key id; nullopt when no key button has it.
std::optional<int> LedOfKeyId(std::uint16_t keyId);
// True for an LED that a key button, Fn or the G keys light; the other indexes of the table
// belong to no key.
bool IsKeyLed(int led);

}  // namespace rx::model
