// The lighting modes the keyboard offers, in the order its settings block lists them, and the
// translation between a place in the panel's mode list and a mode number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device/Commands.h"

namespace rx::model {

inline constexpr int kUserColourMode = 20;

class LightingModeList {
  public:
    // An empty list: what a keyboard whose settings block cannot be read offers.
    LightingModeList() = default;
    // Every non-zero mode byte of the block, in order; zeros between modes are skipped.
    static LightingModeList FromSettingsBlock(
        std::span<const std::uint8_t, device::kSettingsBlockSize> block);

    int Count() const { return static_cast<int>(modes_.size()); }
    // Mode number at list index `index`; -1 outside the list.
    int ModeAt(int index) const;
    // List index of `mode`; -1 for a mode the keyboard does not offer.
    int IndexOfMode(int mode) const;
    bool Offers(int mode) const { return IndexOfMode(mode) >= 0; }
    bool OffersUserColourMode() const { return Offers(kUserColourMode); }
    // Display names in list order: section MODE of the language file under the decimal number.
    std::vector<std::u16string> Names(int languageIndex) const;

  private:
    std::vector<int> modes_;
};

}  // namespace rx::model
