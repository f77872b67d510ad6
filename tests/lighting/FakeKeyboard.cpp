/*
 * Plays the keyboard's side of the command protocol in memory. WriteReport logs the report,
 * applies it to the settings, lighting or colour array, and hands the reply to exchange_ before it
 * returns, so no thread or device is involved. Tests prepare the public arrays and failure numbers
 * beforehand and afterwards read the log through SentOf and CommandSequence.
 */
#include "tests/lighting/FakeKeyboard.h"

#include <algorithm>

namespace rx::testing {

namespace {
constexpr std::size_t kLengthByte = 4;
// The low byte of a 16-bit offset; the high byte follows it.
constexpr std::size_t kOffsetByte = 5;
constexpr std::size_t kDataByte = 8;

// Whether `length` bytes at `offset` lie inside an area of `areaSize` bytes.
bool Fits(std::size_t areaSize, std::size_t offset, std::size_t length) {
    return offset + length <= areaSize;
}
}  // namespace

// exchange_ is the last member declared, so the arrays and the log already exist when it is given
// this channel.
FakeKeyboard::FakeKeyboard() : exchange_(*this) {
    // Failures should cost milliseconds, not seconds.
    exchange_.SetTiming({.replyWaitMs = 20, .retryPauseMs = 1});
}

int FakeKeyboard::WriteReport(std::span<const std::uint8_t, device::kReportSize> report) {
    SentReport entry;
    entry.command = report[device::kCommandAt];
    // A larger count is cut to 56, so the logged length and the copied data agree.
    entry.length = std::min<std::uint8_t>(report[kLengthByte], 56);
    // Low byte first: 0x10 followed by 0x04 gives 0x0410, which is 1040.
    entry.offset = static_cast<std::uint16_t>(report[kOffsetByte] | (report[kOffsetByte + 1] << 8));
    entry.data.assign(report.begin() + kDataByte, report.begin() + kDataByte + entry.length);
    sent.push_back(entry);
    // The write itself still counts as done and is logged; only the reply is withheld, so the
    // sender runs into its waiting time.
    if (entry.command == silentCommand) {
        return 1;
    }

    std::array<std::uint8_t, device::kReportSize> reply{};
    reply[device::kReportIdAt] = device::kCommandReportId;
    reply[device::kCommandAt] = entry.command;
    const auto answer = [&](std::span<std::uint8_t> area, bool write) {
        // A read returns 56 bytes whatever length was asked for, so the last offset that can be
        // read in the 256 bytes of lighting memory is 200.
        const std::size_t length = write ? entry.length : 56;
        if (!Fits(area.size(), entry.offset, length)) {
            reply[device::kStatusAt] = device::kStatusRefusedRange;
        } else if (write) {
            std::copy(entry.data.begin(), entry.data.end(), area.begin() + entry.offset);
        } else {
            std::copy_n(area.begin() + entry.offset, length, reply.begin() + kDataByte);
        }
    };
    // Tested before the memory commands, so a refused write is logged but changes nothing.
    if (entry.command == refusedCommand) {
        reply[device::kStatusAt] = device::kStatusRefusedMalformed;
    } else if (entry.command == 3) {
        std::copy(settings.begin(), settings.end(), reply.begin() + kDataByte);
    } else if (entry.command == 5) {
        answer(lighting, false);
    } else if (entry.command == 6) {
        answer(lighting, true);
    } else if (entry.command == 17) {
        answer(colours, true);
    }
    exchange_.DeliverReply(reply);
    return 1;
}

std::vector<SentReport> FakeKeyboard::SentOf(std::uint8_t command) const {
    std::vector<SentReport> result;
    std::copy_if(sent.begin(), sent.end(), std::back_inserter(result),
                 [command](const SentReport& report) { return report.command == command; });
    return result;
}

std::vector<std::uint8_t> FakeKeyboard::CommandSequence() const {
    std::vector<std::uint8_t> commands;
    for (const SentReport& report : sent) {
        commands.push_back(report.command);
    }
    return commands;
}

}  // namespace rx::testing
