// What the key store knows about the attached keyboard: its default key matrix, the size of its
// macro area and the cached current profile. Device presence fills it when a keyboard arrives and
// unsets the profile when it goes; sends and reads of the key store use it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>

#include "device/CommandExchange.h"
#include "device/DevicePresence.h"
#include "model/KeyMatrixCodec.h"

namespace rx::model {

inline constexpr int kProfileUnset = -1;
inline constexpr int kMacroSpaceUnit = 128;  // settings byte 11 counts units of this many bytes

// The active profile byte of a settings block: 0 to 2, or kProfileUnset for a number the keyboard
// cannot have, which names no page. Every reader of the byte goes through here.
int ActiveProfileOf(std::span<const std::uint8_t, device::kSettingsBlockSize> block);

class KeyboardState : public device::PresenceModel {
  public:
    // The default matrix; all zero until a keyboard's was read, which leaves every key position
    // as the keyboard has it.
    KeyMatrix DefaultMatrix() const;
    void SetDefaultMatrix(std::span<const std::uint8_t, kMatrixSize> matrix) override;
    // The keyboard's macro area in bytes; 0 until a settings block was read.
    int MacroSpace() const { return macroSpace_; }
    void SetSettingsBlock(std::span<const std::uint8_t, device::kSettingsBlockSize> block) override;

    int CachedProfile() const { return profile_; }
    // Caches the active profile byte of a settings block read from the keyboard.
    void SetCachedProfile(std::span<const std::uint8_t, device::kSettingsBlockSize> block) {
        profile_ = ActiveProfileOf(block);
    }
    void UnsetCurrentProfile() override { profile_ = kProfileUnset; }
    // The cached profile; when unset, read from the settings block and cached. -1 on failure.
    [[nodiscard]] int CurrentProfile(device::CommandExchange& exchange) override;
    // Writes `profile` into the keyboard's settings block (nothing for a negative profile or a
    // failed read). 1 when written; the cache then holds `profile`, and is unset after a failed
    // write.
    [[nodiscard]] int SelectProfile(device::CommandExchange& exchange, int profile);

  private:
    mutable std::mutex matrixLock_;
    KeyMatrix defaultMatrix_{};
    std::atomic<int> macroSpace_{0};
    std::atomic<int> profile_{kProfileUnset};
};

// The process's keyboard state.
KeyboardState& ProcessKeyboardState();

}  // namespace rx::model
