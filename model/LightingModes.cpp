/*
 * Turns the mode bytes of the settings block into an ordered list once, after which a list index,
 * a mode number and a display name are found from that list without asking the keyboard again.
 */
#include "model/LightingModes.h"

#include <algorithm>

#include "lang/LanguageTables.h"
#include "model/LightingSettings.h"
#include "platform/TextCodec.h"

namespace rx::model {

LightingModeList LightingModeList::FromSettingsBlock(
    std::span<const std::uint8_t, device::kSettingsBlockSize> block) {
    LightingModeList list;
    for (std::uint8_t mode : block.subspan(kSettingsModesOffset, kSettingsModeCount)) {
        if (mode != 0) {
            list.modes_.push_back(mode);
        }
    }
    return list;
}

int LightingModeList::ModeAt(int index) const {
    if (index < 0 || index >= Count()) {
        return -1;
    }
    return modes_[static_cast<std::size_t>(index)];
}

int LightingModeList::IndexOfMode(int mode) const {
    const auto found = std::find(modes_.begin(), modes_.end(), mode);
    // A mode byte that the block holds twice stays twice in the list, and the first place wins:
    // with modes 3, 20, 3, mode 3 gives index 0.
    return found == modes_.end() ? -1 : static_cast<int>(found - modes_.begin());
}

std::vector<std::u16string> LightingModeList::Names(int languageIndex) const {
    std::vector<std::u16string> names;
    names.reserve(modes_.size());
    for (int mode : modes_) {
        names.push_back(
            skin::LoadModeText(platform::FromUtf8(std::to_string(mode)), languageIndex));
    }
    return names;
}

}  // namespace rx::model
