// The panel's lighting switch, kept across runs in the per-user settings file "qorb.ini":
// section "KEYCOLOR", key "DengCheck", "1" when on. A missing value reads as off.
#pragma once

#include <filesystem>

namespace rx::model {

bool ReadLightingSwitch(const std::filesystem::path& settingsFile);
// Writes "1" or "0"; 1 on success.
[[nodiscard]] int SetLightingSwitch(const std::filesystem::path& settingsFile, bool on);

}  // namespace rx::model
