// Starts a program detached, hidden, without a shell and without arguments, in the current working
// directory: the background program that ships beside the executable, and the firmware update
// program. The caller never waits for it, never stops it and never starts it again.
#pragma once

#include <filesystem>

namespace rx::platform {

// Whether `program` is a regular file this user may execute. What the check cannot see (a mount
// that forbids execution, a script whose interpreter is missing) only shows when it is started.
bool IsRunnableProgram(const std::filesystem::path& program);

// 1 when `program` was started, 0 when it is missing or not runnable for this user, -1 when it
// could not be started (no process, or the program itself refused to execute).
[[nodiscard]] int StartBackgroundProgram(const std::filesystem::path& program);

}  // namespace rx::platform
