// A keyboard on the control channel that answers command reports itself, for byte-level tests of
// the lighting model: settings block, lighting memory and colour memory, writes applied at once,
// every report logged, and one command number that can be made to fail.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "device/CommandExchange.h"

namespace rx::testing {

struct SentReport {
    std::uint8_t command;
    std::uint8_t length;
    std::uint16_t offset;
    std::vector<std::uint8_t> data;  // the `length` data bytes
};

class FakeKeyboard : public device::ControlChannel {
  public:
    FakeKeyboard();

    device::CommandExchange& Exchange() { return exchange_; }

    int DeviceCount() override { return plugged ? 1 : 0; }
    int WriteReport(std::span<const std::uint8_t, device::kReportSize> report) override;

    // Reports of one command number, in order.
    std::vector<SentReport> SentOf(std::uint8_t command) const;
    std::vector<std::uint8_t> CommandSequence() const;

    std::array<std::uint8_t, 44> settings{};
    std::array<std::uint8_t, 256> lighting{};
    std::array<std::uint8_t, 1536> colours{};
    std::vector<SentReport> sent;
    bool plugged = true;
    int refusedCommand = -1;  // answered with status 0xFF
    int silentCommand = -1;   // never answered

  private:
    device::CommandExchange exchange_;
};

}  // namespace rx::testing
