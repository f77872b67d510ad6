// Start-up and message tracing on stderr, on only when RX07B_TRACE=1; tests read these lines to
// see what a hidden program did.
#pragma once

#include <string_view>

namespace rx::shell {

void Trace(std::string_view line);

}  // namespace rx::shell
