/*
 * Sends one request over the local socket and turns the exchange's result and the answer's first
 * line into an outcome with its text.
 */
#include "korvel/control/SimControlClient.h"

#include "platform/LocalSocket.h"

namespace korvel {

SimControlReply SendSimControl(const std::filesystem::path& socket, const std::string& request) {
    std::string answer;
    switch (rx::platform::ExchangeLocal(socket, request, kSimControlAnswerTimeoutMs, answer)) {
        case rx::platform::LocalExchange::kNoServer:
            return {SimControlOutcome::kNoProgram, {}};
        case rx::platform::LocalExchange::kNoAnswer:
            return {SimControlOutcome::kNoAnswer, {}};
        case rx::platform::LocalExchange::kAnswered:
            break;
    }
    // Without a newline `end` is npos, so `first` takes the whole answer and `rest` stays empty.
    const std::size_t end = answer.find('\n');
    const std::string first = answer.substr(0, end);
    const std::string rest = end == std::string::npos ? std::string() : answer.substr(end + 1);
    if (first == kSimControlOk) {
        return {SimControlOutcome::kDone, rest};
    }
    if (first.starts_with(kSimControlError)) {
        return {SimControlOutcome::kRefused, first.substr(kSimControlError.size())};
    }
    // A first line of neither form, an empty one included, counts as no answer.
    return {SimControlOutcome::kNoAnswer, {}};
}

}  // namespace korvel
