/*
 * Sends fixed-size reports to a device and matches replies to requests. Exchange publishes the
 * caller's buffer, writes the report and waits; DeliverReply, which may run on another thread,
 * fills the buffer and wakes it. exchangeLock_ admits one exchange at a time, while replyLock_
 * guards the reply state and is free during the write. Send takes neither lock and waits for no
 * reply.
 */
#include "device/CommandExchange.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace rx::device {

namespace {

constexpr int kAttempts = 3;

std::array<std::uint8_t, kReportSize> PadOrCut(std::span<const std::uint8_t> request) {
    // Zero-filled, so a short request is padded with zeros; a longer one loses its tail.
    std::array<std::uint8_t, kReportSize> report{};
    std::copy_n(request.begin(), std::min(request.size(), report.size()), report.begin());
    return report;
}

}  // namespace

CommandExchange::CommandExchange(ControlChannel& channel) : channel_(channel) {}

void CommandExchange::SetTiming(Timing timing) {
    std::lock_guard whole(exchangeLock_);
    timing_ = timing;
}

int CommandExchange::Send(std::span<const std::uint8_t> request) {
    const auto report = PadOrCut(request);
    return channel_.WriteReport(report);
}

int CommandExchange::Exchange(std::span<const std::uint8_t> request, std::span<std::uint8_t> reply,
                              std::size_t& received) {
    // Held through all attempts and pauses, so SetTiming waits for a running exchange to end.
    std::lock_guard whole(exchangeLock_);
    received = 0;
    if (channel_.DeviceCount() <= 0) {
        return kResultNoKeyboard;
    }
    const auto report = PadOrCut(request);
    for (int attempt = 1;; ++attempt) {
        // Published before the write, or a reply arriving at once would find no exchange in
        // progress and be dropped.
        Publish(reply);
        // A failed write ends the exchange without a retry.
        if (channel_.WriteReport(report) <= 0) {
            Finish();
            return kResultSendRefused;
        }
        const Outcome outcome = WaitForReply(report[kCommandAt]);
        // Withdraws the buffer, so a late reply cannot write into it after Exchange has returned.
        const std::size_t length = Finish();
        // A refusal is retried too; only the last one goes back to the command operation.
        if (outcome == Outcome::kAccepted ||
            (outcome == Outcome::kRefused && attempt == kAttempts)) {
            received = length;
            return kResultOk;
        }
        if (attempt == kAttempts) {
            return kResultNoReply;
        }
        // Reached only between attempts: three attempts pause at most twice.
        std::this_thread::sleep_for(std::chrono::milliseconds(timing_.retryPauseMs));
    }
}

void CommandExchange::Publish(std::span<std::uint8_t> reply) {
    std::lock_guard lock(replyLock_);
    destination_ = reply.data();
    capacity_ = reply.size();
    received_ = 0;
    replySignalled_ = false;
    inProgress_ = true;
}

CommandExchange::Outcome CommandExchange::WaitForReply(std::uint8_t command) {
    std::unique_lock lock(replyLock_);
    // The predicate covers a reply that came before the wait began, as well as spurious wake-ups.
    const bool signalled = replyReady_.wait_for(
        lock, std::chrono::milliseconds(timing_.replyWaitMs), [this] { return replySignalled_; });
    // A reply to another command uses up the attempt, since replySignalled_ shuts out further ones
    // until the next Publish.
    if (!signalled || replyCommand_ != command) {
        return Outcome::kRetry;
    }
    if (replyStatus_ == kStatusRefusedMalformed || replyStatus_ == kStatusRefusedRange) {
        return Outcome::kRefused;
    }
    return Outcome::kAccepted;
}

std::size_t CommandExchange::Finish() {
    std::lock_guard lock(replyLock_);
    inProgress_ = false;
    destination_ = nullptr;
    capacity_ = 0;
    return received_;
}

void CommandExchange::DeliverReply(std::span<const std::uint8_t> report) {
    if (report.size() < kReportSize || report[kReportIdAt] != kCommandReportId) {
        return;
    }
    {
        std::lock_guard lock(replyLock_);
        // One reply per attempt: a second one would overwrite the first while it is read.
        if (!inProgress_ || replySignalled_) {
            return;
        }
        received_ = std::min(report.size(), capacity_);
        std::copy_n(report.begin(), received_, destination_);
        // Read from the report, not the caller's buffer, which may be too short to hold these
        // bytes.
        replyCommand_ = report[kCommandAt];
        replyStatus_ = report[kStatusAt];
        replySignalled_ = true;
    }
    replyReady_.notify_one();
}

}  // namespace rx::device
