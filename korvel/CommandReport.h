// The 64-byte command report as the keyboard reads and answers it: field offsets, the checksum and
// the update trigger.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvel {

inline constexpr std::size_t kReportSize = 64;
inline constexpr std::size_t kReportIdAt = 0;
inline constexpr std::size_t kChecksumAt = 1;  // 16 bits, sum of bytes 3..63
inline constexpr std::size_t kCommandAt = 3;
inline constexpr std::size_t kLengthAt = 4;
inline constexpr std::size_t kOffsetAt = 5;  // 16 bits
inline constexpr std::size_t kStatusAt = 7;
inline constexpr std::size_t kDataAt = 8;
inline constexpr std::size_t kMaxDataLength = kReportSize - kDataAt;  // 56

inline constexpr std::uint8_t kCommandReportId = 4;
inline constexpr std::uint8_t kStatusOk = 0;
inline constexpr std::uint8_t kStatusRefusedMalformed = 0xFF;  // bad id, checksum or command
inline constexpr std::uint8_t kStatusRefusedRange = 0xFE;      // outside the memory area
inline constexpr std::uint8_t kUpdateTriggerByte = 0xEE;       // at the command and length bytes

using Report = std::array<std::uint8_t, kReportSize>;

inline std::uint16_t ReadLe16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline void WriteLe16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline std::uint32_t ReadLe32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

inline void WriteLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline std::uint16_t ReportChecksum(const Report& report) {
    unsigned sum = 0;
    for (std::size_t i = kCommandAt; i < kReportSize; ++i) {
        sum += report[i];
    }
    return static_cast<std::uint16_t>(sum);
}

inline bool IsUpdateTrigger(const Report& report) {
    for (std::size_t i = 0; i < kReportSize; ++i) {
        std::uint8_t expected = 0;
        if (i == kReportIdAt) {
            expected = kCommandReportId;
        } else if (i == kCommandAt || i == kLengthAt) {
            expected = kUpdateTriggerByte;
        }
        if (report[i] != expected) {
            return false;
        }
    }
    return true;
}

}  // namespace korvel
