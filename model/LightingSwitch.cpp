/*
 * Keeps the lighting switch as one value in an ini file. Reading defaults to 0, so a missing value
 * is off.
 */
#include "model/LightingSwitch.h"

#include <string_view>

#include "platform/IniFile.h"

namespace rx::model {

namespace {
constexpr std::u16string_view kSection = u"KEYCOLOR";
constexpr std::u16string_view kKey = u"DengCheck";
}  // namespace

bool ReadLightingSwitch(const std::filesystem::path& settingsFile) {
    // Only the value 1 counts as on.
    return platform::IniReadInt(settingsFile, kSection, kKey, 0) == 1;
}

// Passes on the write's result, which the caller must check.
int SetLightingSwitch(const std::filesystem::path& settingsFile, bool on) {
    return platform::IniWriteString(settingsFile, kSection, kKey, on ? u"1" : u"0");
}

}  // namespace rx::model
