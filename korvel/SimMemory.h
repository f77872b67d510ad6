// What the simulated keyboard keeps on board: its six memory areas, and their factory contents.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "korvel/korvel_sim.h"

namespace korvel {

inline constexpr std::size_t kSettingsSize = 44;
inline constexpr std::size_t kSettingsProfileAt = 10;
inline constexpr std::size_t kSettingsMacroUnitsAt = 11;
inline constexpr std::size_t kSettingsModesAt = 12;
inline constexpr std::size_t kMacroUnitSize = 128;
inline constexpr std::size_t kProfileCount = 3;
inline constexpr std::size_t kLightingRecordSize = 42;
inline constexpr std::size_t kKeyPositionCount = 126;
inline constexpr std::size_t kKeyMatrixSize = KORVEL_SIM_KEY_MATRIX_SIZE;  // 126 positions * 3
inline constexpr std::size_t kMacroCapacity = 255 * kMacroUnitSize;  // the most byte 11 can offer
inline constexpr std::size_t kKeyColourProfileSize = 512;

// Factory values: no macro recorded, 32 units (4096 bytes) of macro space.
inline constexpr std::uint8_t kFactoryMacroUnits = 32;

// Device key codes of the factory default matrix's positions beyond the 104 keys.
inline constexpr std::size_t kFirstGKeyPosition = 104;  // G1..G18: {6, 0xA2, g}
inline constexpr std::size_t kGKeyCodeCount = 18;
inline constexpr std::size_t kFnPosition = 122;
inline constexpr std::array<std::uint8_t, 3> kFnCode{0x07, 0x01, 0x00};

struct SimMemory {
    std::array<std::uint8_t, kSettingsSize> settings{};
    std::array<std::uint8_t, kProfileCount * kLightingRecordSize> lighting{};
    std::array<std::uint8_t, kProfileCount * kKeyMatrixSize> keyMatrices{};
    std::array<std::uint8_t, kKeyMatrixSize> defaultMatrix{};
    std::array<std::uint8_t, kMacroCapacity> macro{};
    std::array<std::uint8_t, kProfileCount * kKeyColourProfileSize> keyColours{};

    // The whole of an area (KORVEL_SIM_AREA_*), empty for an unknown one.
    std::span<std::uint8_t> Area(int area);
    std::span<const std::uint8_t> Area(int area) const;
    // The part of the macro area that commands reach: settings byte 11 units of 128 bytes.
    std::size_t MacroSpace() const { return settings[kSettingsMacroUnitsAt] * kMacroUnitSize; }

    static SimMemory Factory();
};

}  // namespace korvel
