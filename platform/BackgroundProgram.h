// Starts the background program that ships beside the executable: detached, hidden, without a
// shell and without arguments, in the current working directory. The caller never waits for it,
// never stops it and never starts it again; a missing program or a failed start is not reported.
#pragma once

#include <filesystem>

namespace rx::platform {

// 1 when a process was started for `program`, 0 when it is missing or could not be started (an
// exec failure inside the detached child is not seen).
[[nodiscard]] int StartBackgroundProgram(const std::filesystem::path& program);

}  // namespace rx::platform
