// The three profiles' lighting records as plain bytes, read from and written to the keyboard
// without the lighting model: work on the keyboard worker shares no model with the UI thread.
#pragma once

#include <array>

#include "device/CommandExchange.h"
#include "device/Commands.h"
#include "model/LightingRecord.h"

namespace rx::model {

using LightingRecords = std::array<LightingRecord, device::kProfileCount>;

// Reads the three records between begin and end. 1 with `records` filled; otherwise the first
// failing result, and `records` stays as it was.
[[nodiscard]] int ReadLightingRecords(device::CommandExchange& exchange, LightingRecords& records);

// Writes each record whole, one begin/end sequence per profile, every profile tried. 1, or the
// first failing result.
[[nodiscard]] int WriteLightingRecords(device::CommandExchange& exchange,
                                       const LightingRecords& records);

}  // namespace rx::model
