// Turns a Linux key event into the key message the program's key capture and macro recorder
// take: {virtual key, lParam} as the system of the keyboard hooks delivers it, with the repeat
// count 1 in bits 0..15, the set-1 scan code plus 256 for E0 keys in bits 16..24, bit 30 set for
// an auto-repeat and for every release (the key was down before), and bit 31 set for a release.
#pragma once

#include <cstdint>
#include <optional>

namespace rx::platform {

struct KeyMessage {
    std::uint32_t virtualKey;
    std::uint32_t lParam;
};

// The system's key code for one physical key: scan code (0x100 added for E0 keys) and the
// virtual key of the US layout; 0xFF where that layout has none, so the scan code decides.
struct SystemKey {
    std::uint16_t scanCode;
    std::uint8_t virtualKey;
};

// Modifiers that change what a key reports: Ctrl+Pause is Break, Alt+Print Screen is Sys Req.
struct KeyModifiers {
    bool control = false;
    bool alt = false;
};

// The key of a Linux evdev code; nullopt for codes of keys the program does not know.
std::optional<SystemKey> SystemKeyOfEvdev(std::uint32_t evdevCode, KeyModifiers modifiers = {});

KeyMessage MakeKeyMessage(SystemKey key, bool release, bool autoRepeat);

// X11 and Wayland report the evdev code plus 8 as the native scan code.
inline constexpr std::uint32_t kNativeScanCodeOffset = 8;
std::optional<KeyMessage> KeyMessageOfNativeScanCode(std::uint32_t nativeScanCode, bool release,
                                                     bool autoRepeat, KeyModifiers modifiers = {});

}  // namespace rx::platform
