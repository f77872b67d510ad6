// The client side of the simulated keyboard's control socket: one request, one answer.
#pragma once

#include <filesystem>
#include <string>

namespace korvel {

// The first line of every answer: "ok", or "error" and the reason.
inline constexpr std::string_view kSimControlOk = "ok";
inline constexpr std::string_view kSimControlError = "error ";

enum class SimControlOutcome {
    kDone,       // `text`: what the keyboard says after "ok" (the state lines), maybe empty
    kRefused,    // `text`: the keyboard's reason
    kNoProgram,  // nothing serves the socket
    kNoAnswer,   // the server took the request but did not answer in time
};

struct SimControlReply {
    SimControlOutcome outcome = SimControlOutcome::kNoProgram;
    std::string text;
};

inline constexpr int kSimControlAnswerTimeoutMs = 5000;

SimControlReply SendSimControl(const std::filesystem::path& socket, const std::string& request);

}  // namespace korvel
