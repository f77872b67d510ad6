// What the single-key capture and the macro recorder both read from a key message: its release
// and repeat flags, and the keys that neither takes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/KeyCatalogue.h"
#include "ui/dialogs/KeyPromptText.h"

namespace rx::ui {

inline constexpr std::uint32_t kKeyRepeatBit = 1u << 30;  // the key was down before
inline constexpr std::uint32_t kKeyReleaseBit = 1u << 31;

inline bool IsMultimediaKey(std::uint16_t keyId) {
    return std::find(kMultimediaKeyIds.begin(), kMultimediaKeyIds.end(), keyId) !=
           kMultimediaKeyIds.end();
}

// Keys without a key id and the multimedia keys go on to the desktop and the widgets untouched
// while the capture or the recorder listens.
inline bool PassesKeyMessage(std::uint32_t virtualKey, std::uint32_t lParam) {
    const std::uint16_t keyId = model::KeyIdOfKeyMessage(virtualKey, lParam);
    return keyId == 0 || IsMultimediaKey(keyId);
}

}  // namespace rx::ui
