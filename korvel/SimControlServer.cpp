/*
 * Serves control requests for the simulated keyboard on a local socket, one connection at a time
 * on one thread. Start opens the socket and launches Serve, which polls the listener together with
 * an eventfd. For each connection Answer reads one line, has it parsed, lets Carry apply it to the
 * keyboard and writes the reply. Stop raises the eventfd and joins the thread before closing
 * anything, because Serve uses the descriptors without a lock.
 */
#include "korvel/SimControlServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "korvel/CommandReport.h"
#include "korvel/control/SimControlClient.h"

namespace korvel {

namespace {

// A client that connects and sends nothing must not hold the one serving thread for long.
constexpr int kRequestTimeoutMs = 2000;
constexpr std::uint32_t kMicrosecondsPerMs = 1000;

// The first line of a reply tells success from refusal. A refusal puts its reason on that line; Ok
// puts its body, if there is one, on the lines after it.
std::string Refusal(const std::string& reason) {
    return std::string(kSimControlError) + reason + "\n";
}

std::string Ok(const std::string& body = {}) {
    return std::string(kSimControlOk) + "\n" + body;
}

}  // namespace

SimControlServer::SimControlServer(SimKeyboard& keyboard, std::filesystem::path socket)
    : keyboard_(keyboard), socket_(std::move(socket)) {}

// A std::thread destroyed while joinable ends the process, so the thread is joined here; after an
// earlier Stop this does nothing.
SimControlServer::~SimControlServer() {
    Stop();
}

// Returns 1 when serving, also if it already was, -1 when no eventfd can be made, and otherwise
// ListenLocal's own result. A failed start leaves thread_ unjoinable, which Stop takes as nothing
// to undo.
int SimControlServer::Start() {
    if (thread_.joinable()) {
        return 1;
    }
    wake_ = eventfd(0, EFD_CLOEXEC);
    if (wake_ < 0) {
        return -1;
    }
    const int listening = rx::platform::ListenLocal(socket_, listener_);
    if (listening != 1) {
        close(wake_);
        wake_ = -1;
        return listening;
    }
    thread_ = std::thread([this] { Serve(); });
    return 1;
}

void SimControlServer::Stop() {
    if (!thread_.joinable()) {
        return;
    }
    const std::uint64_t one = 1;
    // An eventfd stays readable until its counter is read, so a stop raised while Serve is outside
    // poll is not lost.
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
    thread_.join();
    rx::platform::CloseLocal(socket_, listener_);
    close(wake_);
    wake_ = -1;
}

void SimControlServer::Serve() {
    for (;;) {
        std::array<pollfd, 2> fds{{{listener_.socket, POLLIN, 0}, {wake_, POLLIN, 0}}};
        if (poll(fds.data(), fds.size(), -1) < 0) {
            // A signal only restarts the wait. Any other poll error ends the serving, but the
            // thread stays joinable, so Stop still closes the socket and the eventfd.
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Looked at before the listener, so when both are ready the stop wins and the waiting
        // client is not accepted.
        if (fds[1].revents != 0) {
            return;
        }
        const int connection = accept4(listener_.socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            Answer(connection);
            close(connection);
        }
    }
}

void SimControlServer::Answer(int connection) {
    // A peer that left before its answer has nothing more to be told.
    const auto reply = [connection](const std::string& text) {
        static_cast<void>(rx::platform::WriteLocal(connection, text));
    };
    // The request is read before any refusal: closing a connection with unread data resets it,
    // and the peer would lose the answer.
    std::string line;
    const int read = rx::platform::ReadLocalLine(connection, wake_, kRequestTimeoutMs,
                                                 kSimControlMaxRequest, line);
    // Comes before the read result is judged, so another user gets this refusal whatever was sent,
    // and the request is never parsed.
    if (!rx::platform::PeerIsThisUser(connection)) {
        reply(Refusal("this keyboard takes requests only from its own user"));
        return;
    }
    if (read < 0) {
        reply(Refusal("request too long"));
        return;
    }
    if (read == 0) {
        return;
    }
    SimControlRequest request;
    std::string reason;
    if (!ParseSimControl(SplitWords(line), request, reason)) {
        reply(Refusal(reason));
        return;
    }
    reply(Carry(request));
}

std::string SimControlServer::Carry(const SimControlRequest& request) {
    // Starts as success because SetLatency gives no result to check.
    int done = 1;
    switch (request.command) {
        case SimControlCommand::kUnplug:
            done = keyboard_.SetPlugged(0);
            break;
        case SimControlCommand::kPlug:
            done = keyboard_.SetPlugged(1);
            break;
        case SimControlCommand::kLatency:
            // A request for 20 ms becomes 20000 microseconds; StateText divides by the same factor
            // to show it.
            keyboard_.SetLatency(request.value * kMicrosecondsPerMs);
            break;
        case SimControlCommand::kSilent:
            done = keyboard_.SetSilent(request.value);
            break;
        case SimControlCommand::kRefuse:
            done = keyboard_.SetStatusFault(kStatusRefusedMalformed, request.value);
            break;
        case SimControlCommand::kProfile:
            // Profiles are numbered 1 to 3 for people, 0 to 2 for the keyboard.
            done = keyboard_.SelectProfile(static_cast<int>(request.value) - 1);
            break;
        case SimControlCommand::kGBank:
            done = keyboard_.SelectGBank(static_cast<int>(request.value));
            break;
        case SimControlCommand::kState:
            return Ok(StateText());
    }
    if (done != 1) {
        // Profile and G bank are the keys of a plugged keyboard; the other commands always work.
        return Refusal("the keyboard is unplugged");
    }
    return Ok();
}

std::string SimControlServer::StateText() {
    // Every line below comes from this one copy, so the text does not mix values from separate
    // calls.
    const SimState state = keyboard_.State();
    std::string text;
    text += std::string("plugged ") + (state.count > 0 ? "yes" : "no") + "\n";
    // Whole milliseconds only: 1500 microseconds, which korvel_sim_set_latency_us can set, shows
    // as 1 ms.
    text += "latency " + std::to_string(state.latencyUs / kMicrosecondsPerMs) + " ms\n";
    text += "silent " + std::to_string(state.silent) + "\n";
    text += "refuse " + std::to_string(state.statusFaults);
    // The status is shown only while faults remain: three with status 5 read "refuse 3 status 05".
    if (state.statusFaults > 0) {
        char status[8];
        std::snprintf(status, sizeof status, "%02X", state.faultStatus);
        text += std::string(" status ") + status;
    }
    text += "\n";
    text += "wrong-echo " + std::to_string(state.wrongEcho) + "\n";
    text += "refuse-send " + std::to_string(state.refuseSends) + "\n";
    text += std::string("g-bank ") + (state.gBank == 0 ? "A" : "B") + "\n";
    // The index is the command number. Commands never carried out get no line; a count of 2 at
    // index 4 gives "command 4 carried out 2".
    for (std::size_t command = 0; command < state.carriedOut.size(); ++command) {
        if (state.carriedOut[command] > 0) {
            text += "command " + std::to_string(command) + " carried out " +
                    std::to_string(state.carriedOut[command]) + "\n";
        }
    }
    return text;
}

}  // namespace korvel
