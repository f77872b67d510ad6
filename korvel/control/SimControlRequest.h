// The requests that steer a simulated keyboard from another process: their words, their limits and
// where the keyboard's control socket lives. Both ends parse with this code, so a request the
// client accepts is one the server carries out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

enum class SimControlCommand {
    kUnplug,
    kPlug,
    kLatency,
    kSilent,
    kRefuse,
    kProfile,
    kGBank,
    kState
};

struct SimControlRequest {
    SimControlCommand command = SimControlCommand::kState;
    // Milliseconds, a report count, the profile 1 to 3 or the G bank 0 (A) / 1 (B).
    std::uint32_t value = 0;
};

inline constexpr std::uint32_t kSimControlMaxLatencyMs = 60000;
inline constexpr std::uint32_t kSimControlMaxCount = 1000000;
inline constexpr std::size_t kSimControlMaxRequest = 128;

// The socket of this user's running simulated keyboard; empty when the user has no private
// run-time folder.
std::filesystem::path SimControlSocketPath();

std::vector<std::string> SplitWords(std::string_view line);

// Returns 1 and sets `request`, or 0 with a one-line `reason` (request left unchanged).
[[nodiscard]] int ParseSimControl(const std::vector<std::string>& words, SimControlRequest& request,
                                  std::string& reason);

}  // namespace korvel
