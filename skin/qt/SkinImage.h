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

// The scale of the pictures a screen of `devicePixelRatio` draws from: 1 up to a ratio of 1, the
// 2x pictures above.
int PictureScaleFor(qreal devicePixelRatio);

// Reads the picture `file` drawn at `scale`. Above 1, that is its ScaledPictureFile marked with the
// scale as its device pixel ratio, and `keep` (window pixels) is multiplied by the scale; when that
// file is missing or does not decode, `file` itself. At 1 only `file` is read.
std::optional<QImage> ReadScaledSkinImage(const std::filesystem::path& file, int scale,
                                          QSize keep = {});

// The picture for widgets that draw it as it is, on a screen of `devicePixelRatio`: the scaled
// picture, resampled smoothly to the ratio when that lies between the scales drawn (1.5), so that
// strokes keep an even width.
std::optional<QImage> ReadSkinImageFor(const std::filesystem::path& file, qreal devicePixelRatio);

}  // namespace rx::skin
