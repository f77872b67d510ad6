// Skin pictures drawn for screens of twice the pixel density lie beside their 1x files under the
// toolkit's "@2x" name: "main_normal@2x.jpg" beside "main_normal.jpg". The 2x picture shows the
// same thing at twice the width and height, so layout rectangles apply to it multiplied by 2.
#pragma once

#include <filesystem>

namespace rx::skin {

inline constexpr int kDenseScale = 2;

// `file` itself for a scale of 1 or less; otherwise its name with "@<scale>x" before the extension.
std::filesystem::path ScaledPictureFile(const std::filesystem::path& file, int scale);

}  // namespace rx::skin
