// The copy of the keyboard's contents taken before its firmware is updated: its key matrices and
// macros as a profile file and its three lighting records, in a dated folder under the per-user
// folder. A marker names the copy still to be offered back; it is written last, so a copy that
// could not be written whole is never offered.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "device/CommandExchange.h"
#include "model/KeyboardState.h"
#include "model/LightingMemory.h"

namespace rx::model {

// The folder that holds the dated copies: per-user folder / "FirmwareBackups".
std::filesystem::path SafetyCopyRoot(const std::filesystem::path& perUserFolder);
// The profile file and the lighting records of the copy in `folder`.
std::filesystem::path SafetyCopyKeys(const std::filesystem::path& folder);
std::filesystem::path SafetyCopyLighting(const std::filesystem::path& folder);

// Reads the keyboard's key matrices and macros into root / `stamp` with `records`, the lighting
// as read from the keyboard, then marks that copy as pending. 1, or 0 with no copy marked (a
// half-made folder is removed).
[[nodiscard]] int WriteSafetyCopy(const std::filesystem::path& root, const std::string& stamp,
                                  const LightingRecords& records, KeyboardState& keyboard,
                                  device::CommandExchange& exchange);

// The folder of the pending copy, when the marker names one whose files are both there.
std::optional<std::filesystem::path> PendingSafetyCopy(const std::filesystem::path& root);
// Forgets the pending copy (the copy itself stays). 1 when no marker is left.
[[nodiscard]] int ClearPendingSafetyCopy(const std::filesystem::path& root);

// The three records of a copy; nullopt unless the file holds exactly three records, each of them
// one the keyboard takes (IsSoundLightingRecord): a damaged copy is never written back.
std::optional<LightingRecords> ReadSafetyLighting(const std::filesystem::path& folder);

}  // namespace rx::model
