#include "shell/StartupState.h"

#include <cstdio>
#include <cstdlib>

namespace rx::shell {

StartupState& State() {
    // Never destroyed: other threads may read it until the process ends.
    static auto* state = new StartupState;
    return *state;
}

void EndProcessAtOnce() {
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace rx::shell
