#include "skin/ScaledPictureFile.h"

#include <string>

namespace rx::skin {

std::filesystem::path ScaledPictureFile(const std::filesystem::path& file, int scale) {
    if (scale <= 1) {
        return file;
    }
    std::filesystem::path scaled = file.parent_path() / file.stem();
    scaled += "@" + std::to_string(scale) + "x";
    scaled += file.extension();
    return scaled;
}

}  // namespace rx::skin
