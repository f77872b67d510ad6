// The command exchange with the keyboard's control channel: send one 64-byte command report and
// wait for the keyboard's reply, with the retries, pauses and result codes the keyboard protocol
// fixes. Replies are delivered from the device-service library's read thread.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>

#include "korvel/CommandReport.h"

namespace rx::device {

// Result codes of every command operation.
inline constexpr int kResultOk = 1;
inline constexpr int kResultNoKeyboard = 0;
inline constexpr int kResultSendRefused = -1;
inline constexpr int kResultNoReply = -2;
inline constexpr int kResultRefusedFF = -102;
inline constexpr int kResultRefusedFE = -103;
inline constexpr int kResultBadProfile = -201;
// Data or an offset the report cannot carry (more than 56 bytes, an offset past 16 bits); nothing
// was sent.
inline constexpr int kResultBadArgument = -202;

// The command report's layout is the one the library itself reads (korvel/CommandReport.h).
using korvel::kCommandAt;
using korvel::kCommandReportId;
using korvel::kMaxDataLength;
using korvel::kReportIdAt;
using korvel::kReportSize;
using korvel::kStatusAt;
using korvel::kStatusRefusedMalformed;
using korvel::kStatusRefusedRange;

// What the exchange needs from the device-service library's control channel.
class ControlChannel {
  public:
    virtual ~ControlChannel() = default;
    // Number of keyboards answering on the control channel.
    virtual int DeviceCount() = 0;
    // Sends one 64-byte report; the library's result (above 0 when sent).
    [[nodiscard]] virtual int WriteReport(std::span<const std::uint8_t, kReportSize> report) = 0;
};

class CommandExchange {
  public:
    explicit CommandExchange(ControlChannel& channel);

    // Sends `request` (padded or cut to 64 bytes) and waits for the matching reply, which is
    // copied into `reply` (cut to its size). Returns 1, 0, -1 or -2; `received` is the reply's
    // length after cutting. The caller reads the reply's status byte itself. Exchanges from
    // different threads run one after another.
    [[nodiscard]] int Exchange(std::span<const std::uint8_t> request, std::span<std::uint8_t> reply,
                               std::size_t& received);

    // Sends one report without waiting and without touching the exchange state; the library's
    // send result (above 0 when sent).
    [[nodiscard]] int Send(std::span<const std::uint8_t> request);

    // Called from the library's read thread with each report received on the control channel.
    // Only the first full command report (id 4, 64 bytes or more) per attempt is taken; reports
    // that arrive while no exchange waits are dropped.
    void DeliverReply(std::span<const std::uint8_t> report);

    // Test and benchmark hooks for the fixed waits (defaults 1000 ms and 10 ms).
    struct Timing {
        int replyWaitMs = 1000;
        int retryPauseMs = 10;
    };
    void SetTiming(Timing timing);

  private:
    enum class Outcome { kAccepted, kRefused, kRetry };
    void Publish(std::span<std::uint8_t> reply);
    Outcome WaitForReply(std::uint8_t command);
    std::size_t Finish();

    ControlChannel& channel_;
    Timing timing_;
    // Held for a whole exchange: there is one reply destination, so one exchange in flight.
    std::mutex exchangeLock_;
    // Guards everything below, shared with the read thread.
    std::mutex replyLock_;
    std::condition_variable replyReady_;
    bool inProgress_ = false;
    bool replySignalled_ = false;
    std::uint8_t* destination_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t received_ = 0;
    // Kept from the full report, whatever the destination's size.
    std::uint8_t replyCommand_ = 0;
    std::uint8_t replyStatus_ = 0;
};

}  // namespace rx::device
