/*
 * Sends one command to the simulated keyboard of a running program and turns the reply into output
 * and an exit code. RunSim parses the words locally first, then joins them into a line for the
 * control socket. The parsed request serves only as a check; what travels is the text.
 */
#include "tools/rx07b-tool/SimCommand.h"

#include "korvel/control/SimControlClient.h"
#include "korvel/control/SimControlRequest.h"

namespace rx::tool {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;

int Fail(std::ostream& err, const std::string& reason) {
    err << "rx07b-tool sim: " << reason << '\n';
    return kExitFailed;
}

}  // namespace

int RunSim(const std::vector<std::string>& args, const std::filesystem::path& socket,
           std::ostream& out, std::ostream& err) {
    // Drops the leading "sim". The test for an empty list keeps the start from moving past the
    // end.
    const std::vector<std::string> words(args.begin() + (args.empty() ? 0 : 1), args.end());
    korvel::SimControlRequest request;
    std::string reason;
    // Checked here too, so that a mistyped command is named even with no program running.
    if (!korvel::ParseSimControl(words, request, reason)) {
        return Fail(err, reason);
    }
    std::string line;
    for (const std::string& word : words) {
        // The space goes before each word but the first, so "latency" and "50" become "latency 50"
        // with nothing trailing.
        line += (line.empty() ? "" : " ") + word;
    }
    if (socket.empty()) {
        return Fail(err, "this user has no private run-time folder for the control socket");
    }
    const korvel::SimControlReply reply = korvel::SendSimControl(socket, line);
    switch (reply.outcome) {
        case korvel::SimControlOutcome::kDone:
            out << reply.text;
            return kExitOk;
        case korvel::SimControlOutcome::kRefused:
            return Fail(err, reply.text);
        case korvel::SimControlOutcome::kNoProgram:
            return Fail(err, "no program with the simulated keyboard runs for this user (" +
                                 socket.string() + ")");
        case korvel::SimControlOutcome::kNoAnswer:
            // Leaves the switch for the return below, which also covers an outcome outside the
            // listed ones, so the function returns a value on each path.
            break;
    }
    return Fail(err, "the simulated keyboard on " + socket.string() + " does not answer");
}

}  // namespace rx::tool
