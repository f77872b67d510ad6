// What the library's exports need from a keyboard backend (the simulated keyboard or hidapi).
// Backends deliver what they receive through the Registry given at construction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "korvel/Channel.h"
#include "korvel/Registry.h"

namespace korvel {

class Backend {
  public:
    virtual ~Backend() = default;

    // Keyboards answering on that interface.
    virtual int DeviceCount(Channel channel) = 0;
    // Sends an output report (byte 0 the report id); above 0 when sent.
    [[nodiscard]] virtual int Write(Channel channel, const std::uint8_t* data,
                                    std::size_t length) = 0;
    // Feature reports; above 0 on success (the length read for GetFeature).
    [[nodiscard]] virtual int GetFeature(Channel channel, std::uint8_t* data,
                                         std::size_t length) = 0;
    [[nodiscard]] virtual int SendFeature(Channel channel, const std::uint8_t* data,
                                          std::size_t length) = 0;
    // A standing read was registered; the backend starts delivering to it.
    virtual void StartReading(const std::shared_ptr<Registration>& registration) = 0;
};

}  // namespace korvel
