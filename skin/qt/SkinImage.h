// Reading the skin's pictures (JPEG and BMP files, any format the toolkit decodes) from disk.
#pragma once

#include <QImage>
#include <QSize>
#include <filesystem>
#include <optional>

namespace rx::skin {

// Skin files are whole-window pictures; anything larger than this is refused unread.
inline constexpr qint64 kMaxSkinFileBytes = 64 * 1024 * 1024;

// Decodes the file. With a valid `keep`, only the part of the picture from (0, 0) of at most that
// size is kept (decoders that can, decode only that part). nullopt when the file cannot be read or
// decoded, or the picture is larger than the decoder's allocation limit. A truncated file gives
// what the decoder recovers from it.
std::optional<QImage> ReadSkinImage(const std::filesystem::path& file, QSize keep = {});

}  // namespace rx::skin
