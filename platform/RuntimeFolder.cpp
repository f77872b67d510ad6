#include "platform/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace rx::platform {

std::filesystem::path PerUserRuntimeFolder() {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR");
        xdg && std::filesystem::path(xdg).is_absolute()) {
        return xdg;
    }
    const uid_t uid = getuid();
    const std::filesystem::path folder = "/tmp/rx07b-" + std::to_string(uid);
    mkdir(folder.c_str(), 0700);
    // Another user could have made the folder first: use it only when it is ours and private.
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid ||
        (st.st_mode & 077) != 0) {
        return {};
    }
    return folder;
}

}  // namespace rx::platform
