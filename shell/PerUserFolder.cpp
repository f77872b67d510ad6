/*
 * Takes the folder's existence as the sign that seeding has already been done.
 */
#include "shell/PerUserFolder.h"

#include <string>
#include <system_error>

namespace rx::shell {

namespace fs = std::filesystem;

int SeedPerUserFolder(const platform::AppPaths& paths) {
    std::error_code ec;
    if (fs::exists(paths.perUserFolder, ec)) {
        return 1;
    }
    // A failed check also yields false, so `ec` tells it from an absent folder.
    if (ec || !fs::create_directories(paths.perUserFolder, ec)) {
        return 0;
    }
    fs::path source = paths.defaultColourPrefix;
    source += "3.userd";
    int result = 1;
    for (int i = 0; i < 3; ++i) {
        fs::path target = paths.perUserColourPrefix;
        target += std::to_string(i) + ".userd";
        // A failed copy lowers the result, but the remaining files are still tried.
        if (!fs::copy_file(source, target, ec)) {
            result = 0;
        }
    }
    return result;
}

}  // namespace rx::shell
