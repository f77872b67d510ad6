/*
 * Prints to stderr when RX07B_TRACE is exactly "1", a choice fixed at the first call.
 */
#include "shell/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rx::shell {

void Trace(std::string_view line) {
    static const bool enabled = [] {
        const char* value = std::getenv("RX07B_TRACE");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (enabled) {
        // The precision bounds the read, since a string_view need not end in a null.
        std::fprintf(stderr, "rx07b: %.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(stderr);
    }
}

}  // namespace rx::shell
