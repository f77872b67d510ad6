// The per-user folder for the program's run-time objects (instance lock, local socket):
// $XDG_RUNTIME_DIR, or a private folder /tmp/rx07b-<uid> when that is not set.
#pragma once

#include <filesystem>

namespace rx::platform {

// Empty when no folder private to this user can be had (then the program runs without them).
std::filesystem::path PerUserRuntimeFolder();

}  // namespace rx::platform
