#include "model/LightingModeChoice.h"

#include <array>
#include <cstdint>

namespace rx::model {

namespace {

// The keyboard keeps one multicolour byte for all modes; these modes read it and so have it
// restated whenever they are chosen.
bool ModeCarriesMulticolour(int mode) {
    switch (mode) {
        case 1:
        case 2:
        case 3:
        case 5:
        case 7:
        case 8:
        case 9:
        case 13:
        case 14:
        case 15:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool IsKnownLightingMode(int mode) {
    return (mode >= 1 && mode <= 18) || mode == kUserColourMode;
}

int WriteLightingMode(LightingModel& model, int profile, int mode) {
    if (!IsKnownLightingMode(mode)) {
        return 0;
    }
    const std::array<std::uint8_t, 1> modeByte{static_cast<std::uint8_t>(mode)};
    if (!ModeCarriesMulticolour(mode)) {
        return model.WriteLightingField(profile, kModeOffset, modeByte);
    }
    const std::array<std::uint8_t, 1> multicolour{
        static_cast<std::uint8_t>(model.State().multicolour ? 1 : 0)};
    const std::array<LightingFieldWrite, 2> writes{
        LightingFieldWrite{kModeOffset, modeByte},
        LightingFieldWrite{kMulticolourOffset, multicolour}};
    return model.WriteLightingFields(profile, writes);
}

}  // namespace rx::model
