// A small stand-in skin for skinshot when no generated skin folder exists yet: the four layout
// files with a few buttons each, their state pictures, backgrounds and rounded masks.
#pragma once

#include <filesystem>

namespace rx::tools {

// Writes the skin into `folder` (created if missing). Returns 1 on success, 0 on failure.
[[nodiscard]] int WriteFixtureSkin(const std::filesystem::path& folder);

}  // namespace rx::tools
