#include "model/LedLayout.h"

#include <array>

#include "model/KeyCatalogue.h"

namespace rx::model {

namespace {

constexpr int kHomeLed = 560;  // what the keyboard's table gives Home: outside the LED range

// LED index of each key button, in the catalogue's button-position order.
constexpr std::array<int, kKeyButtonCount> kButtonLeds{
    // A to Z
    31, 51, 49, 33, 18, 34, 35, 36, 23, 37, 38, 39, 53, 52, 24, 25, 16, 19, 32, 20, 22, 50, 17, 48,
    21, 47,
    // 1 to 0
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
    // Enter, Esc, Backspace, Tab, Space, -, =, [, ], \, ;, ', grave accent, comma, ., /
    43, 0, 13, 15, 66, 11, 12, 26, 27, 28, 40, 41, kNoLed, 54, 55, 56,
    // F1 to F12
    kNoLed, kNoLed, kNoLed, kNoLed, kNoLed, kNoLed, kNoLed, kNoLed, kNoLed, kNoLed, kNoLed, kNoLed,
    // Print Screen, Pause, Insert, Delete, Home, End, Page Up, Page Down, Up, Down, Left, Right
    kNoLed, 14, kNoLed, 59, kHomeLed, kNoLed, 29, 44, 58, 73, 72, 74,
    // Scroll Lock, Caps Lock, App
    kNoLed, 30, 71,
    // Left Ctrl, Right Ctrl, Left Shift, Right Shift, Left Alt, Right Alt, Left Win, Right Win
    60, 113, 45, 57, 62, 69, 61, 112,
    // Num 1 to Num 3, Num 4 to Num 6, Num 7 to Num 9
    101, 102, 103, 80, 81, 82, kNoLed, kNoLed, kNoLed,
    // Num 0, Num Lock, Num Enter, Num ., Num /, Num *, Num -, Num +
    123, 108, 104, 124, kNoLed, kNoLed, kNoLed, kNoLed};

}  // namespace

int LedOfButton(int buttonPosition) {
    if (buttonPosition < 0 || buttonPosition >= kKeyButtonCount) {
        return kNoLed;
    }
    return kButtonLeds[static_cast<std::size_t>(buttonPosition)];
}

std::optional<int> LedOfKeyId(std::uint16_t keyId) {
    const auto& buttons = KeyButtons();
    for (std::size_t position = 0; position < buttons.size(); ++position) {
        if (buttons[position].keyId == keyId) {
            return kButtonLeds[position];
        }
    }
    return std::nullopt;
}

bool IsKeyLed(int led) {
    static const std::array<bool, kLedCount> keyLeds = [] {
        std::array<bool, kLedCount> leds{};
        for (int led : kButtonLeds) {
            if (HasLed(led)) {
                leds[static_cast<std::size_t>(led)] = true;
            }
        }
        leds[kFnLed] = true;
        leds[kGKeysLed] = true;
        return leds;
    }();
    return HasLed(led) && keyLeds[static_cast<std::size_t>(led)];
}

}  // namespace rx::model
