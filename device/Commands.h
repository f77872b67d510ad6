// One operation per command of the keyboard's command table. Each returns 1 on success, 0 when no
// keyboard is present, or a negative result code (CommandExchange.h); on failure the caller's
// output buffers are left unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "device/CommandExchange.h"

namespace rx::device {

inline constexpr std::size_t kSettingsBlockSize = 44;
inline constexpr std::size_t kKeyMatrixSize = 378;
inline constexpr int kProfileCount = 3;

// The 64-byte command report: id 4, checksum of bytes 3..63, command, length, offset, status 0,
// data from byte 8 (at most 56 bytes of `data` are taken).
std::array<std::uint8_t, kReportSize> BuildReport(std::uint8_t command, std::uint8_t length,
                                                  std::uint16_t offset,
                                                  std::span<const std::uint8_t> data);

[[nodiscard]] int BeginConfigWrite(CommandExchange& ex);  // command 1
[[nodiscard]] int EndConfigWrite(CommandExchange& ex);    // command 2
[[nodiscard]] int ReadSettingsBlock(CommandExchange& ex,
                                    std::span<std::uint8_t, kSettingsBlockSize> out);  // command 3
[[nodiscard]] int WriteSettingsBlock(
    CommandExchange& ex, std::span<const std::uint8_t, kSettingsBlockSize> in);  // command 4
// Command 5: `out` receives the reply's 56 data bytes whatever the length (at most 56).
[[nodiscard]] int ReadLightingData(CommandExchange& ex, std::uint8_t length, std::uint16_t offset,
                                   std::span<std::uint8_t, kMaxDataLength> out);
// Command 6: up to 56 bytes.
[[nodiscard]] int WriteLightingData(CommandExchange& ex, std::uint16_t offset,
                                    std::span<const std::uint8_t> data);
// Commands 7 and 8: profile 0..2, else -201 with nothing sent.
[[nodiscard]] int ReadKeyMatrix(CommandExchange& ex, int profile,
                                std::span<std::uint8_t, kKeyMatrixSize> out);  // command 7
[[nodiscard]] int WriteKeyMatrix(CommandExchange& ex, int profile,
                                 std::span<const std::uint8_t, kKeyMatrixSize> in);  // command 8
// Commands 9 and 10 move out.size() / in.size() bytes; an empty block sends nothing.
[[nodiscard]] int ReadMacroArea(CommandExchange& ex, std::span<std::uint8_t> out);  // command 9
[[nodiscard]] int WriteMacroArea(CommandExchange& ex,
                                 std::span<const std::uint8_t> in);  // command 10
[[nodiscard]] int ReadDefaultKeyMatrix(CommandExchange& ex,
                                       std::span<std::uint8_t, kKeyMatrixSize> out);  // command 15
// Command 17 at offset profile * 512 + keyPosition * 3; up to 56 colour bytes.
[[nodiscard]] int WriteKeyColours(CommandExchange& ex, int profile, int keyPosition,
                                  std::span<const std::uint8_t> colours);
// The update trigger report {4, 0, 0, 0xEE, 0xEE, 0...}, sent without waiting for a reply. 1 when
// the library sent it, else -1.
[[nodiscard]] int SendUpdateTrigger(CommandExchange& ex);

}  // namespace rx::device
