// The file in which the simulated keyboard keeps its memory between runs (RX07B_SIM_STATE): a raw
// image of the six areas at fixed offsets, described in SIM_STATE.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "korvel/SimMemory.h"

namespace korvel {

std::vector<std::uint8_t> SerializeSimState(const SimMemory& memory);
// 1 when `bytes` is a complete state image of this version; `memory` is untouched otherwise.
[[nodiscard]] int ParseSimState(const std::vector<std::uint8_t>& bytes, SimMemory& memory);

// 1 when the file existed and held a valid image, now in `memory`; 0 otherwise (memory unchanged).
[[nodiscard]] int LoadSimStateFile(const std::filesystem::path& file, SimMemory& memory);
// Replaces the file whole (temporary file, then rename). 1 on success.
[[nodiscard]] int SaveSimStateFile(const std::filesystem::path& file, const SimMemory& memory);

}  // namespace korvel
