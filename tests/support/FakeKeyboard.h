// A keyboard behind a fake control channel for exchange and command tests: it logs every report
// sent and answers from its own thread, as the library's read thread does, with what the test's
// responder returns for the report (nothing, one reply, several).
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

namespace rx::device::test {

using Report = std::array<std::uint8_t, kReportSize>;
using Bytes = std::vector<std::uint8_t>;

// The reply a keyboard gives: the request's header with `status`, data byte i holding the low
// byte of offset + i, so that a test can tell where each chunk landed.
Bytes MemoryReply(const Report& request, std::uint8_t status = 0);

class FakeKeyboard : public ControlChannel {
  public:
    using Responder = std::function<std::vector<Bytes>(const Report&)>;

    FakeKeyboard();
    ~FakeKeyboard() override;

    CommandExchange& exchange() { return exchange_; }
    void SetResponder(Responder responder);
    void SetDeviceCount(int count);
    void SetSendResult(int result);
    // Every report handed to the channel, refused sends included.
    std::vector<Report> Sent();

    int DeviceCount() override;
    int WriteReport(std::span<const std::uint8_t, kReportSize> report) override;

  private:
    void DeliveryLoop();

    CommandExchange exchange_;
    std::mutex lock_;
    std::condition_variable pending_;
    std::deque<Bytes> queue_;
    std::vector<Report> sent_;
    Responder responder_;
    int deviceCount_ = 1;
    int sendResult_ = static_cast<int>(kReportSize);
    bool stopping_ = false;
    std::thread delivery_;
};

}  // namespace rx::device::test
