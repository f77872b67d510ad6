// Test-side caller of the device-service library linked directly: unit identifiers, check values,
// report building, and a collector of everything the library's callback receives.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "korvel/korvel.h"
#include "korvel/korvel_check.h"
#include "korvel/korvel_sim.h"
#include "platform/KeyboardUsbIds.h"

extern "C" {
int Init(int zero);
int End(void);
int RequestGetDeviceCount(const KorvelUnitId* unit, void* reserved1, uint32_t reserved2,
                          uint32_t check, uint32_t reserved3);
int RequestWriteOne(const KorvelUnitId* unit, void* reserved1, uint32_t reserved2,
                    const uint8_t* report, uint32_t length, uint32_t check, uint32_t reserved3);
int RequestAsyncRead(const KorvelUnitId* unit, KorvelCallback callback, uint32_t tag,
                     uint32_t check, uint64_t* requestId);
int RequestStatusWrite(const KorvelUnitId* unit, KorvelCallback callback, uint32_t tag,
                       const uint8_t* data, uint32_t length, uint32_t check, uint64_t* requestId);
int DeleteRequestFromUnitId(uint64_t requestId);
}

namespace korvel_test {

using Report = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// The keyboard's interface with the HID usage page and usage, every field to match.
inline constexpr KorvelUnitId KeyboardUnit(std::uint16_t usagePage, std::uint16_t usage) {
    return {15, rx::kKeyboardVendorId, rx::kKeyboardProductId, usagePage, usage, 0};
}

inline constexpr KorvelUnitId kControl = KeyboardUnit(0xFF1C, 0x0092);
inline constexpr KorvelUnitId kEvent = KeyboardUnit(0x000C, 0x0001);
inline constexpr KorvelUnitId kIndicator = KeyboardUnit(0x0008, 0x0089);
inline constexpr std::uint32_t kTagControl = 0x4354524C;
inline constexpr std::uint32_t kTagEvent = 0x434F4E53;

// One callback as the library delivered it, copied while it ran.
struct Delivery {
    std::uint32_t kind;
    std::uint32_t tag;
    std::uint32_t length;
    std::uint32_t usagePage;
    std::uint64_t requestId;
    bool hasControlData;
    bool hasInput;
    Report bytes;
};

// Everything the callback receives, in order. The callback carries no context, so there is one.
class Collector {
  public:
    static Collector& Instance();
    static int Callback(const KorvelNotification* notification);

    void Clear();
    std::vector<Delivery> All();
    // Waits until `count` deliveries of that tag and kind have arrived; returns those that did.
    std::vector<Delivery> WaitFor(std::uint32_t tag, std::uint32_t kind, std::size_t count,
                                  std::chrono::milliseconds timeout = 2000ms);

  private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<Delivery> deliveries_;
};

// A 64-byte command report with its checksum.
Report BuildReport(std::uint8_t command, std::uint8_t length, std::uint16_t offset,
                   const Report& data = {});

std::uint32_t Check(const KorvelUnitId& unit, KorvelCallback callback = nullptr,
                    std::uint32_t tag = 0, const Report& data = {});

int Send(const Report& report, const KorvelUnitId& unit = kControl);
int Count(const KorvelUnitId& unit = kControl);
std::uint64_t Register(const KorvelUnitId& unit, std::uint32_t tag);

// Sends a command report and waits for its reply; empty when none arrives in time.
Report Exchange(const Report& request, std::chrono::milliseconds timeout = 1000ms);

}  // namespace korvel_test
