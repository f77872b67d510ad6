// Layout of the keyboard's 44-byte settings block (read with command 3, written with command 4
// as a whole). Bytes 0 to 9 are not interpreted and are written back as read.
#pragma once

#include <cstddef>

namespace rx::model {

inline constexpr std::size_t kSettingsActiveProfileOffset = 10;  // 0 to 2
inline constexpr std::size_t kSettingsMacroSpaceOffset = 11;     // units of 128 bytes
inline constexpr std::size_t kSettingsModesOffset = 12;          // the modes the keyboard offers
inline constexpr std::size_t kSettingsModeCount = 32;            // 0 marks an empty place

}  // namespace rx::model
