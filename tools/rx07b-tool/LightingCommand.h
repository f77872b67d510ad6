// `rx07b-tool lighting`: the modes the keyboard offers and the three profiles' lighting records,
// and one field of a record set from the command line as the lighting panel writes it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "device/CommandExchange.h"

namespace rx::tool {

// `args` starts with "lighting". Returns the process exit code: 0 done, 1 refused or failed (one
// line on `err`, nothing written), 2 malformed (its usage on `err`).
[[nodiscard]] int RunLighting(device::CommandExchange& exchange,
                              const std::vector<std::string>& args, std::ostream& out,
                              std::ostream& err);

}  // namespace rx::tool
