// The private window messages a second copy of the program sends to the running one. Each carries
// its tag in wParam; a message with the right number and another tag is ignored.
#pragma once

#include <cstdint>

namespace rx::app {

inline constexpr std::uint32_t kOpenMessage = 0x5350;
inline constexpr std::uint64_t kOpenTag = 0x4F50454E;  // 'OPEN'
inline constexpr std::uint32_t kKillMessage = 0x4D4B;
inline constexpr std::uint64_t kKillTag = 0x4C4C494B;  // 'KILL', spelt from the low byte up

}  // namespace rx::app
