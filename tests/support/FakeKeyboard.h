// A keyboard behind a fake control channel: it logs every report sent and answers from its own
// thread, as the library's read thread does. By default a reply carries the request's header and
// data byte i holding the low byte of offset + i, so that a test can tell where each chunk landed;
// a test's responder can answer anything instead (nothing, one reply, several), and
// AnswerFromMemory() makes it a keyboard with a settings block, lighting memory and colour memory
// that applies writes at once, with one command number that can be refused and one that is never
// answered.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "device/CommandExchange.h"

namespace rx::test {

using Report = std::array<std::uint8_t, device::kReportSize>;
using Bytes = std::vector<std::uint8_t>;

// The reply a keyboard gives: the request's header with `status`, data byte i holding the low
// byte of offset + i.
Bytes MemoryReply(const Report& request, std::uint8_t status = 0);

// One sent report's header fields and its `length` data bytes.
struct SentReport {
    std::uint8_t command;
    std::uint8_t length;
    std::uint16_t offset;
    std::vector<std::uint8_t> data;
};

class FakeKeyboard : public device::ControlChannel {
  public:
    using Responder = std::function<std::vector<Bytes>(const Report&)>;

    FakeKeyboard();
    ~FakeKeyboard() override;

    device::CommandExchange& exchange() { return exchange_; }
    void SetResponder(Responder responder);
    // Answers from settings, lighting and colours below instead of the default replies.
    void AnswerFromMemory();
    void SetDeviceCount(int count);
    void SetSendResult(int result);

    // Every report handed to the channel, refused sends included.
    std::vector<Report> Sent();
    void ClearSent();
    // Reports of one command number, in order.
    std::vector<SentReport> SentOf(std::uint8_t command);
    std::vector<std::uint8_t> CommandSequence();

    int DeviceCount() override;
    int WriteReport(std::span<const std::uint8_t, device::kReportSize> report) override;

    // The memory AnswerFromMemory() answers from; read and set by the test between operations.
    std::array<std::uint8_t, 44> settings{};
    std::array<std::uint8_t, 256> lighting{};
    std::array<std::uint8_t, 1536> colours{};
    int refusedCommand = -1;  // answered with a malformed-request status
    int silentCommand = -1;   // never answered

  private:
    std::vector<Bytes> AnswerFromMemory(const Report& request);
    void DeliveryLoop();

    device::CommandExchange exchange_;
    std::mutex lock_;
    std::condition_variable pending_;
    std::deque<Bytes> queue_;
    std::vector<Report> sent_;
    Responder responder_;
    int deviceCount_ = 1;
    int sendResult_ = static_cast<int>(device::kReportSize);
    bool stopping_ = false;
    std::thread delivery_;
};

}  // namespace rx::test
