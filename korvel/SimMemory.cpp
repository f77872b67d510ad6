#include "korvel/SimMemory.h"

#include <algorithm>

namespace korvel {

namespace {

constexpr std::uint8_t kKindKeyboard = 2;
constexpr std::uint8_t kKeyboardModifier = 1;
constexpr std::uint8_t kKeyboardKey = 2;
constexpr std::uint8_t kKindGKey = 6;
constexpr std::uint8_t kGKeyMarker = 0xA2;

// The device key code {kind, b1, b2} of each of the 104 keys of the keyboard picture, in the
// picture's button order (A..Z, 1..0, Enter, Esc, Backspace, Tab, Space, punctuation, F1..F12,
// navigation, locks, App, modifiers, numeric keypad). Ordinary keys are {2, 2, HID usage}, the
// eight modifiers {2, 1, mask}.
struct DefaultKey {
    std::uint8_t b1;
    std::uint8_t b2;
};

constexpr DefaultKey Key(std::uint8_t usage) {
    return {kKeyboardKey, usage};
}
constexpr DefaultKey Modifier(std::uint8_t mask) {
    return {kKeyboardModifier, mask};
}

constexpr std::size_t kPictureKeyCount = 104;

constexpr std::array<DefaultKey, kPictureKeyCount> kPictureKeys{{
    // A..Z
    Key(0x04),
    Key(0x05),
    Key(0x06),
    Key(0x07),
    Key(0x08),
    Key(0x09),
    Key(0x0A),
    Key(0x0B),
    Key(0x0C),
    Key(0x0D),
    Key(0x0E),
    Key(0x0F),
    Key(0x10),
    Key(0x11),
    Key(0x12),
    Key(0x13),
    Key(0x14),
    Key(0x15),
    Key(0x16),
    Key(0x17),
    Key(0x18),
    Key(0x19),
    Key(0x1A),
    Key(0x1B),
    Key(0x1C),
    Key(0x1D),
    // 1..9, 0
    Key(0x1E),
    Key(0x1F),
    Key(0x20),
    Key(0x21),
    Key(0x22),
    Key(0x23),
    Key(0x24),
    Key(0x25),
    Key(0x26),
    Key(0x27),
    // Enter, Esc, Backspace, Tab, Space, - = [ ] \ ; ' ` , . /
    Key(0x28),
    Key(0x29),
    Key(0x2A),
    Key(0x2B),
    Key(0x2C),
    Key(0x2D),
    Key(0x2E),
    Key(0x2F),
    Key(0x30),
    Key(0x31),
    Key(0x33),
    Key(0x34),
    Key(0x35),
    Key(0x36),
    Key(0x37),
    Key(0x38),
    // F1..F12
    Key(0x3A),
    Key(0x3B),
    Key(0x3C),
    Key(0x3D),
    Key(0x3E),
    Key(0x3F),
    Key(0x40),
    Key(0x41),
    Key(0x42),
    Key(0x43),
    Key(0x44),
    Key(0x45),
    // Print Screen, Pause, Insert, Delete, Home, End, Page Up, Page Down, Up, Down, Left, Right
    Key(0x46),
    Key(0x48),
    Key(0x49),
    Key(0x4C),
    Key(0x4A),
    Key(0x4D),
    Key(0x4B),
    Key(0x4E),
    Key(0x52),
    Key(0x51),
    Key(0x50),
    Key(0x4F),
    // Scroll Lock, Caps Lock, App
    Key(0x47),
    Key(0x39),
    Key(0x65),
    // Left Ctrl, Right Ctrl, Left Shift, Right Shift, Left Alt, Right Alt, Left Win, Right Win
    Modifier(0x01),
    Modifier(0x10),
    Modifier(0x02),
    Modifier(0x20),
    Modifier(0x04),
    Modifier(0x40),
    Modifier(0x08),
    Modifier(0x80),
    // Num 1..3, Num 4..6, Num 7..9, Num 0, Num Lock, Num Enter, Num ., Num /, Num *, Num -, Num +
    Key(0x59),
    Key(0x5A),
    Key(0x5B),
    Key(0x5C),
    Key(0x5D),
    Key(0x5E),
    Key(0x5F),
    Key(0x60),
    Key(0x61),
    Key(0x62),
    Key(0x53),
    Key(0x58),
    Key(0x63),
    Key(0x54),
    Key(0x55),
    Key(0x56),
    Key(0x57),
}};

// Modes offered: 1..18 and the user-colour mode 20.
constexpr std::uint8_t kUserColourMode = 20;
constexpr std::uint8_t kLastBuiltInMode = 18;

// Mode 1, brightness 8, speed 4, direction 0, multicolour on, colour white, report rate 0.
constexpr std::array<std::uint8_t, 8> kFactoryLightingStart{0x01, 0x08, 0x04, 0x00,
                                                            0xFF, 0xFF, 0xFF, 0xFF};

void PutCode(std::span<std::uint8_t> matrix, std::size_t position, std::uint8_t kind,
             std::uint8_t b1, std::uint8_t b2) {
    matrix[position * 3] = kind;
    matrix[position * 3 + 1] = b1;
    matrix[position * 3 + 2] = b2;
}

}  // namespace

std::span<std::uint8_t> SimMemory::Area(int area) {
    switch (area) {
        case KORVEL_SIM_AREA_SETTINGS:
            return settings;
        case KORVEL_SIM_AREA_LIGHTING:
            return lighting;
        case KORVEL_SIM_AREA_KEY_MATRICES:
            return keyMatrices;
        case KORVEL_SIM_AREA_DEFAULT_MATRIX:
            return defaultMatrix;
        case KORVEL_SIM_AREA_MACRO:
            return macro;
        case KORVEL_SIM_AREA_KEY_COLOURS:
            return keyColours;
        default:
            return {};
    }
}

std::span<const std::uint8_t> SimMemory::Area(int area) const {
    return const_cast<SimMemory*>(this)->Area(area);
}

SimMemory SimMemory::Factory() {
    SimMemory m;
    m.settings[kSettingsProfileAt] = 0;
    m.settings[kSettingsMacroUnitsAt] = kFactoryMacroUnits;
    for (std::uint8_t mode = 1; mode <= kLastBuiltInMode; ++mode) {
        m.settings[kSettingsModesAt + mode - 1] = mode;
    }
    m.settings[kSettingsModesAt + kLastBuiltInMode] = kUserColourMode;

    for (std::size_t p = 0; p < kProfileCount; ++p) {
        std::copy(kFactoryLightingStart.begin(), kFactoryLightingStart.end(),
                  m.lighting.begin() + p * kLightingRecordSize);
    }

    for (std::size_t k = 0; k < kPictureKeys.size(); ++k) {
        PutCode(m.defaultMatrix, k, kKindKeyboard, kPictureKeys[k].b1, kPictureKeys[k].b2);
    }
    for (std::size_t g = 0; g < kGKeyCodeCount; ++g) {
        PutCode(m.defaultMatrix, kFirstGKeyPosition + g, kKindGKey, kGKeyMarker,
                static_cast<std::uint8_t>(g + 1));
    }
    PutCode(m.defaultMatrix, kFnPosition, kFnCode[0], kFnCode[1], kFnCode[2]);
    for (std::size_t p = 0; p < kProfileCount; ++p) {
        std::copy(m.defaultMatrix.begin(), m.defaultMatrix.end(),
                  m.keyMatrices.begin() + p * kKeyMatrixSize);
    }
    return m;
}

}  // namespace korvel
