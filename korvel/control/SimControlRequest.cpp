/*
 * Turns a line of text into a checked command for the simulated keyboard and names the socket used
 * to reach it. A line is split into words, then the first word is looked up in one table that also
 * holds the limits of its argument. The request is written only after every check has passed; a
 * failure sets a reason instead.
 */
#include "korvel/control/SimControlRequest.h"

#include <algorithm>
#include <array>

#include "platform/RuntimeFolder.h"

namespace korvel {

namespace {

constexpr const char* kSocketName = "rx07b-sim.sock";

struct Word {
    std::string_view name;
    SimControlCommand command;
    // Allowed values of the one argument; a command without argument has max 0.
    std::uint32_t min;
    std::uint32_t max;
};

// The limits also decide the word count, so a command that takes an argument needs a max above 0
// here.
constexpr std::array<Word, 8> kWords{{
    {"unplug", SimControlCommand::kUnplug, 0, 0},
    {"plug", SimControlCommand::kPlug, 0, 0},
    {"state", SimControlCommand::kState, 0, 0},
    {"latency", SimControlCommand::kLatency, 0, kSimControlMaxLatencyMs},
    {"silent", SimControlCommand::kSilent, 0, kSimControlMaxCount},
    {"refuse", SimControlCommand::kRefuse, 0, kSimControlMaxCount},
    {"profile", SimControlCommand::kProfile, 1, 3},
    {"gbank", SimControlCommand::kGBank, 0, 1},
}};

// A decimal number of at most nine digits, no sign.
bool ParseNumber(const std::string& text, std::uint32_t& value) {
    // Nine digits reach at most 999999999, which fits in 32 bits, so the sum below cannot wrap.
    // Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    std::uint32_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    value = number;
    return true;
}

bool ParseBank(const std::string& text, std::uint32_t& value) {
    if (text == "A" || text == "a" || text == "B" || text == "b") {
        value = (text == "B" || text == "b") ? 1 : 0;
        return true;
    }
    return false;
}

}  // namespace

std::filesystem::path SimControlSocketPath() {
    const std::filesystem::path folder = rx::platform::PerUserRuntimeFolder();
    // An empty folder is passed on as it is, since appending the name to it would give a path
    // relative to the working directory.
    return folder.empty() ? folder : folder / kSocketName;
}

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) {
            break;
        }
        // After the last word there may be no blank; find_first_of then gives npos, which min cuts
        // to the line's length so that `at` ends the loop.
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.emplace_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

int ParseSimControl(const std::vector<std::string>& words, SimControlRequest& request,
                    std::string& reason) {
    if (words.empty()) {
        reason = "no command given";
        return 0;
    }
    for (const Word& word : kWords) {
        if (words[0] != word.name) {
            continue;
        }
        const bool takesValue = word.max > 0;
        if (words.size() != (takesValue ? 2u : 1u)) {
            reason = words[0] + (takesValue ? " takes one argument" : " takes no argument");
            return 0;
        }
        std::uint32_t value = 0;
        // The bank is a letter, so its table limits only make the count check above demand
        // words[1]; "gbank b" gives value 1.
        if (word.command == SimControlCommand::kGBank) {
            if (!ParseBank(words[1], value)) {
                reason = "gbank takes A or B";
                return 0;
            }
        } else if (takesValue &&
                   (!ParseNumber(words[1], value) || value < word.min || value > word.max)) {
            reason = words[0] + " takes a number from " + std::to_string(word.min) + " to " +
                     std::to_string(word.max);
            return 0;
        }
        request = {word.command, value};
        return 1;
    }
    reason = "unknown command " + words[0].substr(0, kSimControlMaxRequest);
    return 0;
}

}  // namespace korvel
