// `rx07b-tool sim`: steers the simulated keyboard of the program this user runs, through its
// control socket, as a real keyboard's cable and keys would.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace rx::tool {

// `args` starts with "sim"; `socket` is the control socket to reach. Returns the exit code: 0
// done (the state lines on `out`), 1 bad arguments, refused, or no simulated keyboard answers
// (one line on `err`).
[[nodiscard]] int RunSim(const std::vector<std::string>& args, const std::filesystem::path& socket,
                         std::ostream& out, std::ostream& err);

}  // namespace rx::tool
