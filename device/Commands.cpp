/*
 * Turns each keyboard command into one or more 64-byte reports and runs them through
 * CommandExchange. Public operations check their arguments, then use ReadBlock or WriteBlock for
 * data that may span several reports, or WriteOneReport or RunCommand for a single one. Apart from
 * the update trigger, every report is built by BuildReport and its reply judged by RunCommand. No
 * lock is held between reports, so another thread's command can fall between two chunks of a
 * block. The write operations don't send the begin and end commands; the caller does.
 */
#include "device/Commands.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace rx::device {

namespace {

constexpr std::size_t kMaxOffset = 0xFFFF;
// One stride holds 170 whole colours: position 169 fills bytes 507 to 509, and two bytes are left
// over before the next profile's colours.
constexpr std::size_t kKeyColourProfileStride = 512;
constexpr std::size_t kKeyColourSize = 3;
constexpr auto kEndCommandPause = std::chrono::milliseconds(10);

enum Command : std::uint8_t {
    kBeginConfigWrite = 1,
    kEndConfigWrite = 2,
    kReadSettings = 3,
    kWriteSettings = 4,
    kReadLighting = 5,
    kWriteLighting = 6,
    kReadKeyMatrix = 7,
    kWriteKeyMatrix = 8,
    kReadMacro = 9,
    kWriteMacro = 10,
    kReadDefaultKeyMatrix = 15,
    kWriteKeyColours = 17,
};

// Exchanges one report, maps the refusal statuses and copies dataOut.size() reply data bytes.
int RunCommand(CommandExchange& ex, std::span<const std::uint8_t, kReportSize> report,
               std::span<std::uint8_t> dataOut = {}) {
    std::array<std::uint8_t, kReportSize> reply{};
    std::size_t received = 0;
    const int result = ex.Exchange(report, reply, received);
    if (result != kResultOk) {
        return result;
    }
    // Result 1 from Exchange means only that a reply came; a refusal still shows in its status
    // byte. Testing it before the copy keeps dataOut unchanged on failure.
    if (reply[kStatusAt] == kStatusRefusedMalformed) {
        return kResultRefusedFF;
    }
    if (reply[kStatusAt] == kStatusRefusedRange) {
        return kResultRefusedFE;
    }
    std::copy_n(reply.begin() + korvel::kDataAt, std::min(dataOut.size(), kMaxDataLength),
                dataOut.begin());
    return kResultOk;
}

// Length of the chunk at chunkOffset, which must lie below total. For a 378-byte key matrix the
// chunks start at 0, 56 and so on up to 336, where 336 + 56 passes 378 and leaves 42 bytes.
std::size_t ChunkLength(std::size_t chunkOffset, std::size_t total) {
    return chunkOffset + kMaxDataLength >= total ? total - chunkOffset : kMaxDataLength;
}

// Tests the start of the last chunk, not the end of the block, because only start offsets go into
// the 16-bit field. With base 756 and 378 bytes the last chunk starts at 756 + 336 = 1092. From
// base 0 a block may have up to 65576 bytes, its last chunk starting at 65520. The zero case keeps
// total - 1 from wrapping round.
bool OffsetsFit(std::size_t base, std::size_t total) {
    const std::size_t lastChunk = total == 0 ? 0 : (total - 1) / kMaxDataLength * kMaxDataLength;
    return base + lastChunk <= kMaxOffset;
}

// Reads a block chunk by chunk; `out` is written only when every chunk succeeded.
int ReadBlock(CommandExchange& ex, Command command, std::size_t base, std::span<std::uint8_t> out) {
    if (!OffsetsFit(base, out.size())) {
        return kResultBadArgument;
    }
    std::vector<std::uint8_t> block(out.size());
    for (std::size_t offset = 0; offset < block.size(); offset += kMaxDataLength) {
        const std::size_t length = ChunkLength(offset, block.size());
        // The length field asks for this many bytes while the data area stays zero. The casts lose
        // nothing: length is at most 56 and OffsetsFit has bounded base + offset.
        const auto report = BuildReport(command, static_cast<std::uint8_t>(length),
                                        static_cast<std::uint16_t>(base + offset), {});
        const int result = RunCommand(ex, report, std::span(block).subspan(offset, length));
        if (result != kResultOk) {
            return result;
        }
    }
    std::copy(block.begin(), block.end(), out.begin());
    return kResultOk;
}

// Writes a block chunk by chunk; chunks already written stay written when a later one fails.
int WriteBlock(CommandExchange& ex, Command command, std::size_t base,
               std::span<const std::uint8_t> in) {
    if (!OffsetsFit(base, in.size())) {
        return kResultBadArgument;
    }
    for (std::size_t offset = 0; offset < in.size(); offset += kMaxDataLength) {
        const std::size_t length = ChunkLength(offset, in.size());
        const auto report =
            BuildReport(command, static_cast<std::uint8_t>(length),
                        static_cast<std::uint16_t>(base + offset), in.subspan(offset, length));
        const int result = RunCommand(ex, report);
        if (result != kResultOk) {
            return result;
        }
    }
    return kResultOk;
}

int WriteOneReport(CommandExchange& ex, Command command, std::size_t offset,
                   std::span<const std::uint8_t> data) {
    // Both limits are tested before the casts below, which would otherwise turn offset 65536 into
    // 0 and send the data to the wrong place.
    if (data.size() > kMaxDataLength || offset > kMaxOffset) {
        return kResultBadArgument;
    }
    return RunCommand(ex, BuildReport(command, static_cast<std::uint8_t>(data.size()),
                                      static_cast<std::uint16_t>(offset), data));
}

bool IsProfile(int profile) {
    return profile >= 0 && profile < kProfileCount;
}

}  // namespace

std::array<std::uint8_t, kReportSize> BuildReport(std::uint8_t command, std::uint8_t length,
                                                  std::uint16_t offset,
                                                  std::span<const std::uint8_t> data) {
    std::array<std::uint8_t, kReportSize> report{};
    report[kReportIdAt] = kCommandReportId;
    report[kCommandAt] = command;
    report[korvel::kLengthAt] = length;
    PutLe16(report, korvel::kOffsetAt, offset);
    report[kStatusAt] = korvel::kStatusOk;
    std::copy_n(data.begin(), std::min(data.size(), kMaxDataLength),
                report.begin() + korvel::kDataAt);
    // The checksum covers the command, length, offset, status and data bytes, so it is computed
    // after they are all set; a field changed later would make it stale.
    PutLe16(report, korvel::kChecksumAt, korvel::ReportChecksum(report));
    return report;
}

int BeginConfigWrite(CommandExchange& ex) {
    return RunCommand(ex, BuildReport(kBeginConfigWrite, 0, 0, {}));
}

int EndConfigWrite(CommandExchange& ex) {
    // The keyboard expects a short gap between the last data command and the end command.
    std::this_thread::sleep_for(kEndCommandPause);
    return RunCommand(ex, BuildReport(kEndConfigWrite, 0, 0, {}));
}

int ReadSettingsBlock(CommandExchange& ex, std::span<std::uint8_t, kSettingsBlockSize> out) {
    return ReadBlock(ex, kReadSettings, 0, out);
}

int WriteSettingsBlock(CommandExchange& ex, std::span<const std::uint8_t, kSettingsBlockSize> in) {
    return WriteOneReport(ex, kWriteSettings, 0, in);
}

int ReadLightingData(CommandExchange& ex, std::uint8_t length, std::uint16_t offset,
                     std::span<std::uint8_t, kMaxDataLength> out) {
    if (length > kMaxDataLength) {
        return kResultBadArgument;
    }
    return RunCommand(ex, BuildReport(kReadLighting, length, offset, {}), out);
}

int WriteLightingData(CommandExchange& ex, std::uint16_t offset,
                      std::span<const std::uint8_t> data) {
    return WriteOneReport(ex, kWriteLighting, offset, data);
}

int ReadKeyMatrix(CommandExchange& ex, int profile, std::span<std::uint8_t, kKeyMatrixSize> out) {
    if (!IsProfile(profile)) {
        return kResultBadProfile;
    }
    // Profiles lie back to back, so they start at offsets 0, 378 and 756.
    return ReadBlock(ex, kReadKeyMatrix, static_cast<std::size_t>(profile) * kKeyMatrixSize, out);
}

int WriteKeyMatrix(CommandExchange& ex, int profile,
                   std::span<const std::uint8_t, kKeyMatrixSize> in) {
    if (!IsProfile(profile)) {
        return kResultBadProfile;
    }
    return WriteBlock(ex, kWriteKeyMatrix, static_cast<std::size_t>(profile) * kKeyMatrixSize, in);
}

int ReadMacroArea(CommandExchange& ex, std::span<std::uint8_t> out) {
    return ReadBlock(ex, kReadMacro, 0, out);
}

int WriteMacroArea(CommandExchange& ex, std::span<const std::uint8_t> in) {
    return WriteBlock(ex, kWriteMacro, 0, in);
}

int ReadDefaultKeyMatrix(CommandExchange& ex, std::span<std::uint8_t, kKeyMatrixSize> out) {
    return ReadBlock(ex, kReadDefaultKeyMatrix, 0, out);
}

int WriteKeyColours(CommandExchange& ex, int profile, int keyPosition,
                    std::span<const std::uint8_t> colours) {
    // Negative values must be stopped here, as the casts to std::size_t would make them huge. The
    // upper limit is left to WriteOneReport's offset check. Profile 1 with key position 10 gives
    // 512 + 30 = 542.
    if (profile < 0 || keyPosition < 0) {
        return kResultBadArgument;
    }
    const std::size_t offset = static_cast<std::size_t>(profile) * kKeyColourProfileStride +
                               static_cast<std::size_t>(keyPosition) * kKeyColourSize;
    return WriteOneReport(ex, kWriteKeyColours, offset, colours);
}

// Filled in by hand because BuildReport would add the checksum. Result 1 means the library sent
// the report, not that the keyboard acted on it.
int SendUpdateTrigger(CommandExchange& ex) {
    // The one report without a checksum: the keyboard takes it as it stands.
    std::array<std::uint8_t, kReportSize> report{};
    report[kReportIdAt] = kCommandReportId;
    report[kCommandAt] = korvel::kUpdateTriggerByte;
    report[korvel::kLengthAt] = korvel::kUpdateTriggerByte;
    return ex.Send(report) > 0 ? kResultOk : kResultSendRefused;
}

}  // namespace rx::device
