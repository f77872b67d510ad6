/*
 * Checks the command functions built on the exchange: which reports they send, how they split
 * large blocks, and which result they return when the keyboard refuses or stays silent. A
 * FakeKeyboard records the reports and answers reads with the low byte of each address, so the
 * expected data can be computed from the offset alone. A report carries at most 56 data bytes, and
 * longer blocks go out as a series of reports with rising offsets. Arguments that cannot be sent
 * are refused before any traffic.
 */
#include "device/Commands.h"

#include <gtest/gtest.h>

#include <numeric>

#include "tests/support/FakeKeyboard.h"

namespace rx::device {
namespace {

using test::Bytes;
using test::FakeKeyboard;
using test::MemoryReply;
using test::Report;

// The low byte comes first: 0xF4, 0x02 is 0x02F4, or 756.
unsigned OffsetOf(const Report& r) {
    return r[5] | (r[6] << 8);
}

// Byte 4 of a report tells how many data bytes it carries or asks for.
std::vector<unsigned> Lengths(const std::vector<Report>& sent) {
    std::vector<unsigned> lengths;
    for (const Report& r : sent) {
        lengths.push_back(r[4]);
    }
    return lengths;
}

std::vector<unsigned> Offsets(const std::vector<Report>& sent) {
    std::vector<unsigned> offsets;
    for (const Report& r : sent) {
        offsets.push_back(OffsetOf(r));
    }
    return offsets;
}

// Byte k is k + 1 and wraps to 0 after 255. Neighbouring chunks therefore differ, and data sent
// from the wrong place in the block is noticed.
Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

class CommandsTest : public ::testing::Test {
  protected:
    void SetUp() override { ex().SetTiming({.replyWaitMs = 50, .retryPauseMs = 1}); }
    CommandExchange& ex() { return keyboard.exchange(); }

    // Reports after the first `count` get no reply.
    void FallSilentAfter(int count) {
        // The shared counter is used by any copies of the responder and outlives this method.
        auto seen = std::make_shared<int>(0);
        keyboard.SetResponder([=](const Report& r) {
            return (*seen)++ < count ? std::vector<Bytes>{MemoryReply(r)} : std::vector<Bytes>{};
        });
    }

    FakeKeyboard keyboard;
};

TEST(BuildReportTest, LaysOutHeaderDataAndChecksum) {
    // The arguments are command, length, offset and data. With command 1 and nothing else, the
    // checksum in bytes 1 and 2 is 1.
    const Report begin = BuildReport(1, 0, 0, {});
    EXPECT_EQ(begin, (Report{4, 1, 0, 1}));

    // The sum is stored low byte first, as 0x0B, 0x03. The offset 0x0102 follows the same order,
    // and the data starts at byte 8.
    const std::vector<std::uint8_t> data{0xFF, 0xFF, 0xFF};
    const Report report = BuildReport(8, 3, 0x0102, data);
    // 8 + 3 + 0x02 + 0x01 + 3 * 0xFF = 0x030B
    EXPECT_EQ(report, (Report{4, 0x0B, 0x03, 8, 3, 0x02, 0x01, 0, 0xFF, 0xFF, 0xFF}));

    const Report full = BuildReport(10, 56, 0, Pattern(80));
    // Data fills bytes 8 to 63, so the last byte is the 56th of the pattern.
    EXPECT_EQ(full[63], 56);  // data past one report is not taken
}

TEST_F(CommandsTest, KeyMatrixReadMovesSevenChunksAtTheProfileBase) {
    std::array<std::uint8_t, kKeyMatrixSize> matrix{};
    ASSERT_EQ(ReadKeyMatrix(ex(), 2, matrix), kResultOk);
    const auto sent = keyboard.Sent();
    EXPECT_EQ(Lengths(sent), (std::vector<unsigned>{56, 56, 56, 56, 56, 56, 42}));
    // A matrix takes 6 * 56 + 42 = 378 bytes, and profile 2 begins at 2 * 378 = 756.
    EXPECT_EQ(Offsets(sent), (std::vector<unsigned>{756, 812, 868, 924, 980, 1036, 1092}));
    for (const Report& r : sent) {
        EXPECT_EQ(r[3], 7);
    }
    for (std::size_t k = 0; k < matrix.size(); ++k) {
        // The value depends on the address and not just on the index, so chunks put together in
        // the wrong order would fail here.
        ASSERT_EQ(matrix[k], static_cast<std::uint8_t>(756 + k)) << k;
    }
}

TEST_F(CommandsTest, KeyMatrixWriteAndDefaultReadUseTheirBases) {
    const Bytes matrix = Pattern(kKeyMatrixSize);
    // Profile 1 starts at 378. The default matrix is read with a command of its own, 15, and from
    // offset 0.
    ASSERT_EQ(WriteKeyMatrix(ex(), 1, std::span<const std::uint8_t, kKeyMatrixSize>(matrix)),
              kResultOk);
    std::array<std::uint8_t, kKeyMatrixSize> defaults{};
    ASSERT_EQ(ReadDefaultKeyMatrix(ex(), defaults), kResultOk);

    const auto sent = keyboard.Sent();
    ASSERT_EQ(sent.size(), 14u);
    for (std::size_t i = 0; i < 7; ++i) {
        const Report& write = sent[i];
        EXPECT_EQ(write[3], 8);
        EXPECT_EQ(OffsetOf(write), 378 + 56 * i);
        // Compares the whole report, so the checksum and the 56 or 42 data bytes are covered as
        // well.
        EXPECT_EQ(write, BuildReport(8, write[4], OffsetOf(write),
                                     std::span(matrix).subspan(56 * i, write[4])));
        EXPECT_EQ(sent[7 + i][3], 15);
        EXPECT_EQ(OffsetOf(sent[7 + i]), 56 * i);
    }
    EXPECT_EQ(sent[6][4], 42);
}

TEST_F(CommandsTest, VariableBlocksAreChunkedByTheirSize) {
    struct Case {
        std::size_t size;
        std::vector<unsigned> lengths;
    };
    for (const Case& c :
         {Case{0, {}}, Case{16, {16}}, Case{112, {56, 56}}, Case{113, {56, 56, 1}}}) {
        SCOPED_TRACE(c.size);
        // A new keyboard for each size, so that Sent() starts empty.
        FakeKeyboard fresh;
        const Bytes block = Pattern(c.size);
        ASSERT_EQ(WriteMacroArea(fresh.exchange(), block), kResultOk);
        Bytes read(c.size);
        ASSERT_EQ(ReadMacroArea(fresh.exchange(), read), kResultOk);

        const auto sent = fresh.Sent();
        const std::size_t n = c.lengths.size();
        ASSERT_EQ(sent.size(), 2 * n);
        // The write finishes before the read starts, so the first n reports are writes and the
        // other n are reads.
        const std::vector<Report> writes(sent.begin(), sent.begin() + n);
        const std::vector<Report> reads(sent.begin() + n, sent.end());
        EXPECT_EQ(Lengths(writes), c.lengths);
        EXPECT_EQ(Lengths(reads), c.lengths);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(writes[i][3], 10);
            EXPECT_EQ(reads[i][3], 9);
            EXPECT_EQ(OffsetOf(writes[i]), 56 * i);
            EXPECT_EQ(OffsetOf(reads[i]), 56 * i);
            EXPECT_TRUE(std::equal(block.begin() + 56 * i, block.begin() + 56 * i + c.lengths[i],
                                   writes[i].begin() + 8));
        }
        for (std::size_t k = 0; k < read.size(); ++k) {
            // Reads give k although k + 1 was written, because the fake answers from its address
            // pattern and does not store the writes.
            EXPECT_EQ(read[k], static_cast<std::uint8_t>(k));
        }
    }
}

TEST_F(CommandsTest, ProfileOutsideTheThreeIsRefusedWithoutTraffic) {
    std::array<std::uint8_t, kKeyMatrixSize> matrix{};
    // 3 is the first number past the valid profiles 0 to 2.
    for (int profile : {3, 4, -1}) {
        EXPECT_EQ(ReadKeyMatrix(ex(), profile, matrix), kResultBadProfile);
        EXPECT_EQ(WriteKeyMatrix(ex(), profile, matrix), kResultBadProfile);
    }
    EXPECT_TRUE(keyboard.Sent().empty());
}

TEST_F(CommandsTest, RefusalStatusesMapToTheirCodes) {
    struct Case {
        std::uint8_t status;
        int result;
    };
    // The statuses 0xFE and 0xFF are refusals with a result code each. The other two values tried,
    // 0x01 and 0x80, count as success.
    for (const Case& c : {Case{0xFE, kResultRefusedFE}, Case{0xFF, kResultRefusedFF},
                          Case{0x01, kResultOk}, Case{0x80, kResultOk}}) {
        SCOPED_TRACE(c.status);
        FakeKeyboard fresh;
        fresh.exchange().SetTiming({.replyWaitMs = 50, .retryPauseMs = 1});
        fresh.SetResponder(
            [&](const Report& r) { return std::vector<Bytes>{MemoryReply(r, c.status)}; });
        std::array<std::uint8_t, kSettingsBlockSize> settings{};
        EXPECT_EQ(BeginConfigWrite(fresh.exchange()), c.result);
        EXPECT_EQ(ReadSettingsBlock(fresh.exchange(), settings), c.result);
        // Two commands take one report each when accepted, and three attempts each when refused.
        EXPECT_EQ(fresh.Sent().size(), c.result == kResultOk ? 2u : 6u);
    }
}

TEST_F(CommandsTest, FailedChunkEndsTheTransferAndLeavesTheOutputAlone) {
    FallSilentAfter(2);
    std::array<std::uint8_t, kKeyMatrixSize> matrix;
    // A known filling, so that a partly written output can be told from an untouched one.
    matrix.fill(0x5A);
    EXPECT_EQ(ReadKeyMatrix(ex(), 0, matrix), kResultNoReply);
    // Two chunks are answered, the third is tried three times, and the remaining four are never
    // sent.
    EXPECT_EQ(keyboard.Sent().size(), 2u + 3u);
    // Two chunks had already arrived, yet none of their bytes reach the caller: the output is
    // filled after the whole transfer has succeeded.
    EXPECT_TRUE(
        std::all_of(matrix.begin(), matrix.end(), [](std::uint8_t b) { return b == 0x5A; }));

    FakeKeyboard refusing;
    refusing.exchange().SetTiming({.replyWaitMs = 50, .retryPauseMs = 1});
    auto seen = std::make_shared<int>(0);
    refusing.SetResponder([=](const Report& r) {
        // The first chunk is accepted and what follows is refused. The 200 bytes would need four
        // chunks, but the transfer stops at the second after its three attempts.
        return std::vector<Bytes>{MemoryReply(r, (*seen)++ == 0 ? 0 : 0xFE)};
    });
    EXPECT_EQ(WriteMacroArea(refusing.exchange(), Pattern(200)), kResultRefusedFE);
    EXPECT_EQ(refusing.Sent().size(), 1u + 3u);
}

TEST_F(CommandsTest, SingleReportCommandsCarryTheirLengthOffsetAndData) {
    const Bytes settings = Pattern(kSettingsBlockSize);
    const Bytes colours{0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    std::array<std::uint8_t, kSettingsBlockSize> settingsRead{};
    std::array<std::uint8_t, kMaxDataLength> lighting{};
    ASSERT_EQ(ReadSettingsBlock(ex(), settingsRead), kResultOk);
    ASSERT_EQ(WriteSettingsBlock(ex(), std::span<const std::uint8_t, kSettingsBlockSize>(settings)),
              kResultOk);
    ASSERT_EQ(ReadLightingData(ex(), 42, 84, lighting), kResultOk);
    ASSERT_EQ(WriteLightingData(ex(), 42, colours), kResultOk);
    ASSERT_EQ(WriteKeyColours(ex(), 1, 10, colours), kResultOk);
    ASSERT_EQ(EndConfigWrite(ex()), kResultOk);

    const auto sent = keyboard.Sent();
    ASSERT_EQ(sent.size(), 6u);
    // The reads send the length they want with no data, while the writes take the length from the
    // data they carry.
    EXPECT_EQ(sent[0], BuildReport(3, 44, 0, {}));
    EXPECT_EQ(sent[1], BuildReport(4, 44, 0, settings));
    EXPECT_EQ(sent[2], BuildReport(5, 42, 84, {}));
    EXPECT_EQ(sent[3], BuildReport(6, 6, 42, colours));
    // The offset is 1 * 512 + 10 * 3 = 542: the first argument steps by 512, and the second by the
    // three bytes of a colour.
    EXPECT_EQ(sent[4], BuildReport(17, 6, 512 + 30, colours));
    EXPECT_EQ(sent[5], BuildReport(2, 0, 0, {}));
    for (std::size_t k = 0; k < settingsRead.size(); ++k) {
        EXPECT_EQ(settingsRead[k], k);
    }
    // All 56 data bytes, whatever the length asked for.
    for (std::size_t k = 0; k < lighting.size(); ++k) {
        // The request asks for 42 bytes from offset 84, but the whole data part of the reply is
        // handed over.
        EXPECT_EQ(lighting[k], 84 + k);
    }
}

TEST_F(CommandsTest, DataTheReportCannotCarryIsRefusedWithoutTraffic) {
    std::array<std::uint8_t, kMaxDataLength> lighting{};
    // One byte more than the 56 a report can hold.
    EXPECT_EQ(WriteLightingData(ex(), 0, Pattern(57)), kResultBadArgument);
    EXPECT_EQ(WriteKeyColours(ex(), 0, 0, Pattern(57)), kResultBadArgument);
    EXPECT_EQ(WriteKeyColours(ex(), -1, 0, Pattern(3)), kResultBadArgument);
    EXPECT_EQ(WriteKeyColours(ex(), 0, -1, Pattern(3)), kResultBadArgument);
    // 21846 * 3 is 65538, which no longer fits the 16-bit offset; 21845 would give exactly 65535.
    EXPECT_EQ(WriteKeyColours(ex(), 0, 21846, Pattern(3)), kResultBadArgument);  // past 0xFFFF
    EXPECT_EQ(ReadLightingData(ex(), 57, 0, lighting), kResultBadArgument);
    // The last chunks of such a block would start past 0xFFFF. The size is checked before the
    // first chunk, so nothing is sent.
    EXPECT_EQ(WriteMacroArea(ex(), Bytes(65536 + 57)), kResultBadArgument);
    EXPECT_TRUE(keyboard.Sent().empty());
}

TEST_F(CommandsTest, NoKeyboardSendsNothing) {
    keyboard.SetDeviceCount(0);
    std::array<std::uint8_t, kKeyMatrixSize> matrix{};
    EXPECT_EQ(ReadKeyMatrix(ex(), 0, matrix), kResultNoKeyboard);
    // 100 bytes would need two chunks; the missing keyboard ends the write at the first.
    EXPECT_EQ(WriteMacroArea(ex(), Pattern(100)), kResultNoKeyboard);
    EXPECT_TRUE(keyboard.Sent().empty());
}

TEST_F(CommandsTest, UpdateTriggerIsSentWithoutChecksumOrWait) {
    // The keyboard stays silent, so an ordinary command would try three times and return
    // kResultNoReply. Here one report goes out and the result is kResultOk.
    keyboard.SetResponder([](const Report&) { return std::vector<Bytes>{}; });
    EXPECT_EQ(SendUpdateTrigger(ex()), kResultOk);
    ASSERT_EQ(keyboard.Sent().size(), 1u);
    // Bytes 1 and 2 stay zero, where BuildReport would have put a checksum.
    EXPECT_EQ(keyboard.Sent()[0], (Report{4, 0, 0, 0xEE, 0xEE}));
    keyboard.SetSendResult(0);
    // No reply is awaited, but a send that fails is still reported.
    EXPECT_EQ(SendUpdateTrigger(ex()), kResultSendRefused);
}

}  // namespace
}  // namespace rx::device
