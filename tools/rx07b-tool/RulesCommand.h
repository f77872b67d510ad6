// `rx07b-tool rules`: the rules that switch profiles with the application in front, edited in the
// per-user settings the running program watches.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"

namespace rx::tool {

// `args` starts with "rules": list, add CLASS PROFILE, remove CLASS, default PROFILE|leave, on,
// off. Returns the exit code: 0 done (list prints on `out`), 1 with a one-line reason on `err`
// and nothing written for bad input or a store that cannot be written.
[[nodiscard]] int RunRules(const std::vector<std::string>& args, platform::SettingsStore& store,
                           std::ostream& out, std::ostream& err);

}  // namespace rx::tool
