// The 64-byte command report as the keyboard reads and answers it: field offsets, the checksum and
// the update trigger. The library and the program's command exchange both build and read reports
// by these offsets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/LittleEndian.h"

namespace korvel {

using rx::GetLe16;
using rx::GetLe32;
using rx::PutLe16;
using rx::PutLe32;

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
