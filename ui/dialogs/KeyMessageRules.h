// What the single-key capture and the macro recorder both read from a key message: its release
// and repeat flags, and the multimedia keys that neither takes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ui/dialogs/KeyPromptText.h"

namespace rx::ui {

inline constexpr std::uint32_t kKeyRepeatBit = 1u << 30;  // the key was down before
inline constexpr std::uint32_t kKeyReleaseBit = 1u << 31;

inline bool IsMultimediaKey(std::uint16_t keyId) {
    return std::find(kMultimediaKeyIds.begin(), kMultimediaKeyIds.end(), keyId) !=
           kMultimediaKeyIds.end();
}

}  // namespace rx::ui
