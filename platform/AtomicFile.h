// Whole-or-nothing file writes: the bytes go to a temporary file in the same folder, which is
// flushed and then renamed over the target, so a crash leaves either the old or the new file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace rx::platform {

// Returns 1 when the file now holds exactly `bytes`, 0 otherwise (the old file is then intact).
// A link is followed; only a regular file the user may write is replaced (a device node, FIFO or
// read-only file in its place is refused); the permissions of a replaced file are kept.
[[nodiscard]] int WriteFileAtomically(const std::filesystem::path& file,
                                      std::span<const std::uint8_t> bytes);

}  // namespace rx::platform
