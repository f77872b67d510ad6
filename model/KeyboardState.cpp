/*
 * Keeps the default matrix, the macro space and the current profile for threads that share them:
 * the matrix under a mutex, the two numbers as atomics. The profile works as a cache that
 * CurrentProfile fills from the settings block and SelectProfile replaces after a write.
 */
#include "model/KeyboardState.h"

#include <algorithm>
#include <array>

#include "device/Commands.h"
#include "model/LightingSettings.h"

namespace rx::model {

int ActiveProfileOf(std::span<const std::uint8_t, device::kSettingsBlockSize> block) {
    const int profile = block[kSettingsActiveProfileOffset];
    return profile < device::kProfileCount ? profile : kProfileUnset;
}

// Returns a copy made under the lock, so a caller never sees a half-replaced matrix.
KeyMatrix KeyboardState::DefaultMatrix() const {
    std::lock_guard lock(matrixLock_);
    return defaultMatrix_;
}

void KeyboardState::SetDefaultMatrix(std::span<const std::uint8_t, kMatrixSize> matrix) {
    std::lock_guard lock(matrixLock_);
    std::copy(matrix.begin(), matrix.end(), defaultMatrix_.begin());
}

void KeyboardState::SetSettingsBlock(
    std::span<const std::uint8_t, device::kSettingsBlockSize> block) {
    // A byte of 64 gives 64 * 128 = 8192 bytes; the largest possible, 255, gives 32640.
    macroSpace_ = block[kSettingsMacroSpaceOffset] * kMacroSpaceUnit;
}

int KeyboardState::CurrentProfile(device::CommandExchange& exchange) {
    if (profile_ != kProfileUnset) {
        return profile_;
    }
    std::array<std::uint8_t, device::kSettingsBlockSize> block{};
    if (device::ReadSettingsBlock(exchange, block) != device::kResultOk) {
        return kProfileUnset;
    }
    // A byte outside 0 to 2 caches kProfileUnset, so the next call reads the block again.
    profile_ = ActiveProfileOf(block);
    return profile_;
}

int KeyboardState::SelectProfile(device::CommandExchange& exchange, int profile) {
    if (profile < 0) {
        return 0;
    }
    // The block is read first so that the write returns its other bytes unchanged.
    std::array<std::uint8_t, device::kSettingsBlockSize> block{};
    if (device::ReadSettingsBlock(exchange, block) != device::kResultOk) {
        return 0;
    }
    block[kSettingsActiveProfileOffset] = static_cast<std::uint8_t>(profile);
    if (device::WriteSettingsBlock(exchange, block) != device::kResultOk) {
        // After a failed write the keyboard's profile is uncertain, so the next CurrentProfile has
        // to ask.
        profile_ = kProfileUnset;
        return 0;
    }
    profile_ = profile;
    return 1;
}

KeyboardState& ProcessKeyboardState() {
    static KeyboardState state;
    return state;
}

}  // namespace rx::model
