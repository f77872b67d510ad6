// The simulated keyboard as callers see it through the library's exports.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "KorvelClient.h"

namespace korvel_test {
namespace {

// Status values expected in byte 7 of a reply. kMalformed answers a report that fails its
// checksum, starts with the wrong byte or names an unknown command. kRange answers one that
// reaches outside its area or asks for more than 56 data bytes.
constexpr std::uint8_t kOk = 0;
constexpr std::uint8_t kMalformed = 0xFF;
constexpr std::uint8_t kRange = 0xFE;

// Gives each test a newly started library over a reset keyboard, so no test depends on memory,
// logs or faults left by another. Tests mostly act through reports and then check the result by
// reading the keyboard's memory directly.
class SimKeyboardTest : public ::testing::Test {
  protected:
    // The environment must be in place before Restart, because Init acts on it. Clearing the state
    // variable keeps these tests from loading or saving a file.
    void SetUp() override {
        ::setenv("RX07B_DEVICE", "sim", 1);
        ::unsetenv("RX07B_SIM_STATE");
        Restart();
    }
    void TearDown() override { End(); }

    // A fresh library over a factory keyboard, with the control and event reads registered.
    void Restart() {
        // Init keeps a backend that is already running, so without End first the new environment
        // would have no effect.
        End();
        // A failed ASSERT here leaves only Restart, not its caller. When SetUp is the caller, the
        // recorded failure still keeps the test body from running.
        ASSERT_EQ(Init(0), 1);
        korvel_sim_reset();
        // Cleared before the reads are registered, so that later waits count only what this start
        // delivers.
        Collector::Instance().Clear();
        controlId_ = Register(kControl, kTagControl);
        eventId_ = Register(kEvent, kTagEvent);
        ASSERT_NE(controlId_, 0u);
        ASSERT_NE(eventId_, 0u);
    }

    // Reads simulator memory without sending a report, so it neither adds to the command log nor
    // uses up an armed fault. It uses EXPECT because ASSERT cannot be used in a function that
    // returns a value; after a failure the caller still gets a vector of the requested length.
    static std::vector<std::uint8_t> Area(int area, std::uint32_t offset, std::uint32_t length) {
        std::vector<std::uint8_t> bytes(length);
        EXPECT_EQ(korvel_sim_read_area(area, offset, bytes.data(), length), 1);
        return bytes;
    }

    // Both are nonzero after a successful Restart. Tests compare them with the request id that
    // arrives in callbacks, or use them to delete a read.
    std::uint64_t controlId_ = 0;
    std::uint64_t eventId_ = 0;
};

TEST_F(SimKeyboardTest, FactorySettingsOfferModesAndMacroSpace) {
    const Report reply = Exchange(BuildReport(3, 44, 0));
    ASSERT_EQ(reply.size(), 64u);
    EXPECT_EQ(reply[3], 3);
    EXPECT_EQ(reply[7], kOk);
    // Data starts at byte 8 of a reply, so settings byte n is found at reply[8 + n].
    EXPECT_EQ(reply[8 + 10], 0) << "current profile";
    // 32 units of 128 bytes give 4096 bytes, which is the macro limit that the range tests rely
    // on.
    EXPECT_EQ(reply[8 + 11], 32) << "macro space in 128-byte units";
    // Settings bytes 12 to 29 list modes 1 to 18 in order, and byte 30 then holds 20, so the list
    // skips 19.
    for (int mode = 1; mode <= 18; ++mode) {
        EXPECT_EQ(reply[8 + 12 + mode - 1], mode);
    }
    EXPECT_EQ(reply[8 + 12 + 18], 20) << "user-colour mode offered";
    // The checksum covers bytes 3 to 63, including status and data. Its low 16 bits are stored in
    // bytes 1 and 2, low byte first.
    unsigned sum = 0;
    for (int i = 3; i < 64; ++i) {
        sum += reply[i];
    }
    EXPECT_EQ(reply[1] | (reply[2] << 8), static_cast<int>(sum & 0xFFFF)) << "reply checksum";
}

TEST_F(SimKeyboardTest, DefaultMatrixHoldsThePictureKeysGKeysAndFn) {
    std::vector<std::uint8_t> matrix;
    // The matrix has 126 positions of 3 bytes, 378 in all, and one reply carries at most 56. Six
    // full chunks end at 336, and the seventh asks for the remaining 42, since 336 + 56 would run
    // past the end.
    for (int offset = 0; offset < 378; offset += 56) {
        const int length = offset + 56 >= 378 ? 378 - offset : 56;
        const Report reply = Exchange(BuildReport(15, length, offset));
        ASSERT_EQ(reply.size(), 64u);
        ASSERT_EQ(reply[7], kOk);
        // Only the requested bytes are kept. A reply is 64 bytes long even for the short last
        // chunk, and its tail is not part of the matrix.
        matrix.insert(matrix.end(), reply.begin() + 8, reply.begin() + 8 + length);
    }
    struct Position {
        int position;
        std::uint8_t kind, b1, b2;
    };
    // Each row samples one position, whose entry starts at position * 3. G1 at position 104, for
    // example, is read from bytes 312 to 314 and must be 6, 0xA2, 1.
    const Position cases[] = {
        {0, 2, 2, 0x04},     // A
        {25, 2, 2, 0x1D},    // Z
        {35, 2, 2, 0x27},    // 0
        {52, 2, 2, 0x3A},    // F1
        {65, 2, 2, 0x48},    // Pause
        {79, 2, 1, 0x01},    // Left Ctrl
        {86, 2, 1, 0x80},    // Right Win
        {97, 2, 2, 0x53},    // Num Lock
        {103, 2, 2, 0x57},   // Num +
        {104, 6, 0xA2, 1},   // G1
        {121, 6, 0xA2, 18},  // G18
        {122, 7, 1, 0},      // Fn
        {125, 0, 0, 0},      // unused
    };
    for (const Position& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(matrix[c.position * 3], c.kind);
        EXPECT_EQ(matrix[c.position * 3 + 1], c.b1);
        EXPECT_EQ(matrix[c.position * 3 + 2], c.b2);
    }
    // Profile matrices lie one after another, 378 bytes each, so profile 2 starts at 756.
    EXPECT_EQ(Area(KORVEL_SIM_AREA_KEY_MATRICES, 2 * 378, 378), matrix)
        << "profiles start as the default matrix";
}

TEST_F(SimKeyboardTest, MalformedReportsAreRefusedAndNotCarriedOut) {
    // The request would set settings byte 10 to 2. Its factory value is 0, so the final check can
    // tell whether a refused write got through.
    Report badChecksum = BuildReport(4, 1, 10, {2});
    // Flipping the lowest bit puts the stored sum off by one and leaves the rest of the report
    // intact.
    badChecksum[1] ^= 1;
    Report badId = BuildReport(4, 1, 10, {2});
    badId[0] = 5;
    const Report unknownCommand = BuildReport(11, 0, 0);
    for (const Report& request : {badChecksum, badId, unknownCommand}) {
        const Report reply = Exchange(request);
        ASSERT_EQ(reply.size(), 64u);
        EXPECT_EQ(reply[7], kMalformed);
    }
    EXPECT_EQ(Area(KORVEL_SIM_AREA_SETTINGS, 10, 1)[0], 0);
}

TEST_F(SimKeyboardTest, RequestsOutsideTheirAreaAreRefused) {
    struct Case {
        const char* what;
        std::uint8_t command, length;
        std::uint16_t offset;
        std::uint8_t status;
    };
    // A request fits when offset + length does not pass the end of the area. The three matrices
    // end at 1134, so 1092 + 42 just fits and 1092 + 56 does not. Lighting is the exception: its
    // three 42-byte records end at 126, yet a full 56-byte read from 84, the start of the last
    // record, is accepted although it reaches 140.
    const Case cases[] = {
        {"settings whole", 3, 44, 0, kOk},
        {"settings past end", 3, 44, 1, kRange},
        {"last matrix chunk of profile 2", 7, 42, 1092, kOk},
        {"profile 3", 7, 56, 1134, kRange},
        {"matrix write running into profile 3", 8, 56, 1092, kRange},
        {"length above 56", 7, 57, 0, kRange},
        {"macro end", 9, 16, 4096 - 16, kOk},
        {"macro past space", 9, 17, 4096 - 16, kRange},
        {"last key colour", 17, 3, 1536 - 3, kOk},
        {"key colour past end", 17, 4, 1536 - 3, kRange},
        {"default matrix past end", 15, 43, 336, kRange},
        {"lighting window of profile 2", 5, 56, 84, kOk},
        {"lighting past end", 5, 1, 126, kRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Report reply = Exchange(BuildReport(c.command, c.length, c.offset));
        ASSERT_EQ(reply.size(), 64u);
        // A refused reply still echoes the command, so the caller can match it to its request.
        EXPECT_EQ(reply[3], c.command);
        EXPECT_EQ(reply[7], c.status);
    }
    // Offset 1092 is 756 + 336, the last chunk of profile 2, so it must still equal the default
    // matrix from 336 on. A write cut short at the area's end would show up here.
    EXPECT_EQ(Area(KORVEL_SIM_AREA_KEY_MATRICES, 1092, 42),
              Area(KORVEL_SIM_AREA_DEFAULT_MATRIX, 336, 42))
        << "a refused write changes nothing";
}

TEST_F(SimKeyboardTest, LightingWindowPastTheRecordsReadsZero) {
    const std::uint8_t last = 0x5A;
    // Byte 125 is the last lighting byte. Marking it shows that the window from 84 delivers all 42
    // real bytes, as 84 + 41 = 125.
    ASSERT_EQ(korvel_sim_write_area(KORVEL_SIM_AREA_LIGHTING, 125, &last, 1), 1);
    const Report reply = Exchange(BuildReport(5, 56, 84));
    ASSERT_EQ(reply.size(), 64u);
    EXPECT_EQ(reply[8], 0x01) << "mode of profile 2";
    EXPECT_EQ(reply[8 + 41], last);
    // Window bytes 42 to 55 stand for offsets 126 to 139, where no record exists, and must read as
    // zero rather than as neighbouring memory.
    for (int i = 42; i < 56; ++i) {
        EXPECT_EQ(reply[8 + i], 0);
    }
}

TEST_F(SimKeyboardTest, WritesBetweenBeginAndEndApplyAtEnd) {
    // The fill value appears nowhere in this part of the factory matrix, so old and new contents
    // cannot be confused.
    const Report data(56, 0x11);
    EXPECT_EQ(Exchange(BuildReport(1, 0, 0))[7], kOk);
    // A held write is answered with success at once; the status does not mean that memory has
    // changed yet.
    EXPECT_EQ(Exchange(BuildReport(8, 56, 378, data))[7], kOk);
    EXPECT_EQ(Exchange(BuildReport(17, 3, 512, {1, 2, 3}))[7], kOk);
    EXPECT_NE(Area(KORVEL_SIM_AREA_KEY_MATRICES, 378, 56), data) << "held until end";
    const Report readBack = Exchange(BuildReport(7, 56, 378));
    // The data part of a reply is exactly 56 bytes, so it can be compared with the written block
    // as a whole.
    EXPECT_NE(Report(readBack.begin() + 8, readBack.end()), data) << "reads see the old memory";

    EXPECT_EQ(Exchange(BuildReport(2, 0, 0))[7], kOk);
    EXPECT_EQ(Area(KORVEL_SIM_AREA_KEY_MATRICES, 378, 56), data);
    // One end command applies the held writes of both areas, not just those of the first.
    EXPECT_EQ(Area(KORVEL_SIM_AREA_KEY_COLOURS, 512, 3), Report({1, 2, 3}));
    EXPECT_EQ(korvel_sim_begin_count(), 1);
    EXPECT_EQ(korvel_sim_end_count(), 1);

    // Outside begin/end a write applies at once.
    EXPECT_EQ(Exchange(BuildReport(6, 1, 42 + 1, {9}))[7], kOk);
    EXPECT_EQ(Area(KORVEL_SIM_AREA_LIGHTING, 43, 1)[0], 9);
}

TEST_F(SimKeyboardTest, UnplugDropsHeldWrites) {
    Exchange(BuildReport(1, 0, 0));
    Exchange(BuildReport(6, 1, 0, {7}));
    korvel_sim_set_plugged(0);
    korvel_sim_set_plugged(1);
    // The begin was lost with the unplugging, so this end has nothing to apply and lighting byte 0
    // keeps its factory value 1.
    Exchange(BuildReport(2, 0, 0));
    EXPECT_EQ(Area(KORVEL_SIM_AREA_LIGHTING, 0, 1)[0], 1);
}

TEST_F(SimKeyboardTest, MacroSpaceFollowsSettingsByte11) {
    // All 44 bytes are read first so that writing them back changes byte 11 alone.
    Report settings = Area(KORVEL_SIM_AREA_SETTINGS, 0, 44);
    // One unit makes the macro space 128 bytes. Offset 127 is then the last valid one, and two
    // bytes from 127 would end at 129.
    settings[11] = 1;
    EXPECT_EQ(Exchange(BuildReport(4, 44, 0, settings))[7], kOk);
    EXPECT_EQ(Exchange(BuildReport(9, 1, 127))[7], kOk);
    EXPECT_EQ(Exchange(BuildReport(9, 1, 128))[7], kRange);
    EXPECT_EQ(Exchange(BuildReport(10, 2, 127, {1, 2}))[7], kRange);
}

TEST_F(SimKeyboardTest, UpdateTriggerMakesTheKeyboardLeave) {
    // Built by hand with zero checksum bytes, although bytes 3 and 4 add up to 0x1DC. The keyboard
    // must act on the trigger all the same.
    Report trigger(64, 0);
    trigger[0] = 4;
    trigger[3] = 0xEE;
    trigger[4] = 0xEE;
    ASSERT_GT(Send(trigger), 0);
    // A count message carries the new device count in its length field and has no control data.
    const auto counts = Collector::Instance().WaitFor(kTagControl, KORVEL_KIND_COUNT_CHANGED, 1);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].length, 0u) << "new count";
    EXPECT_FALSE(counts[0].hasControlData);
    EXPECT_EQ(counts[0].requestId, controlId_);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Send(BuildReport(3, 44, 0)), 0) << "nothing to send to";
    // That no reply comes can only be shown by waiting a while. The next check needs no wait of
    // its own, because the count change has already been delivered by then.
    EXPECT_TRUE(Collector::Instance().WaitFor(kTagControl, KORVEL_KIND_REPORT, 1, 50ms).empty())
        << "the trigger gets no reply";
    EXPECT_TRUE(Collector::Instance().WaitFor(kTagEvent, KORVEL_KIND_COUNT_CHANGED, 1, 0ms).empty())
        << "count changes go to the control channel only";

    korvel_sim_set_plugged(1);
    // The collector still holds the first count message, so the wait is for two in total and the
    // new one is at index 1.
    const auto back = Collector::Instance().WaitFor(kTagControl, KORVEL_KIND_COUNT_CHANGED, 2);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].length, 1u);
    EXPECT_EQ(Count(), 1);
}

TEST_F(SimKeyboardTest, EventsReachOnlyTheEventRead) {
    for (std::uint16_t code : {0x02FF, 0x0401, 0x1811}) {
        ASSERT_EQ(korvel_sim_emit_event(code), 1);
    }
    const auto events = Collector::Instance().WaitFor(kTagEvent, KORVEL_KIND_REPORT, 3);
    ASSERT_EQ(events.size(), 3u);
    // Event codes arrive low byte first, so 0x02FF is delivered as FF 02.
    EXPECT_EQ(events[0].bytes, Report({0xFF, 0x02}));
    EXPECT_EQ(events[1].bytes, Report({0x01, 0x04}));
    EXPECT_EQ(events[2].bytes, Report({0x11, 0x18}));
    EXPECT_TRUE(events[0].hasInput);
    EXPECT_FALSE(events[0].hasControlData);
    EXPECT_EQ(events[0].usagePage, 0x000Cu);
    EXPECT_EQ(events[0].requestId, eventId_);
    EXPECT_TRUE(Collector::Instance().WaitFor(kTagControl, KORVEL_KIND_REPORT, 1, 0ms).empty());

    korvel_sim_set_plugged(0);
    EXPECT_EQ(korvel_sim_emit_event(0x02FF), 0) << "an unplugged keyboard sends nothing";
}

TEST_F(SimKeyboardTest, DeletedReadGetsNothingMore) {
    EXPECT_EQ(DeleteRequestFromUnitId(eventId_), 1);
    // Deleting twice is harmless: the second call finds no such id and returns 0.
    EXPECT_EQ(DeleteRequestFromUnitId(eventId_), 0) << "unknown ids are ignored";
    EXPECT_EQ(DeleteRequestFromUnitId(0), 0);
    korvel_sim_emit_event(0x02FF);
    Exchange(BuildReport(3, 44, 0));  // delivered after the event, on the same thread
    EXPECT_TRUE(Collector::Instance().WaitFor(kTagEvent, KORVEL_KIND_REPORT, 1, 0ms).empty());
}

TEST_F(SimKeyboardTest, CallsWithWrongCheckOrNoUnitAreRefused) {
    const Report report = BuildReport(3, 44, 0);
    // The check value depends on the unit, callback, tag and data. The calls below each spoil one
    // input and keep the others valid, so a refusal points to that input.
    const std::uint32_t good = Check(kControl, nullptr, 0, report);
    EXPECT_EQ(RequestWriteOne(&kControl, nullptr, 0, report.data(), 64, good + 1, 0), 0);
    EXPECT_EQ(RequestWriteOne(nullptr, nullptr, 0, report.data(), 64, good, 0), 0);
    EXPECT_EQ(korvel_sim_command_count(), 0) << "refused calls send nothing";
    EXPECT_EQ(RequestWriteOne(&kControl, nullptr, 0, report.data(), 64, good, 0), 1);

    EXPECT_EQ(RequestGetDeviceCount(&kControl, nullptr, 0, Check(kControl) ^ 0x100, 0), 0);
    EXPECT_EQ(RequestGetDeviceCount(nullptr, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(RequestGetDeviceCount(&kControl, nullptr, 0, Check(kControl), 0), 1);

    std::uint64_t id = 0;
    const auto cb = &Collector::Callback;
    // The check was computed for the control tag but the call passes the event tag.
    EXPECT_EQ(RequestAsyncRead(&kEvent, cb, kTagEvent, Check(kEvent, cb, kTagControl), &id), 0)
        << "the tag is covered";
    EXPECT_EQ(RequestAsyncRead(&kEvent, cb, kTagEvent, Check(kEvent, nullptr, kTagEvent), &id), 0)
        << "the callback is covered";
    // A refused call leaves the caller's id untouched.
    EXPECT_EQ(id, 0u);

    const Report led{5, 2};
    EXPECT_EQ(RequestStatusWrite(&kIndicator, cb, 0x4C4544, led.data(), 2,
                                 Check(kIndicator, cb, 0x4C4544, Report{5, 3}), &id),
              0)
        << "the data is covered";
    EXPECT_EQ(korvel_sim_indicator_count(), 0);
}

TEST_F(SimKeyboardTest, IndicatorReportsAreLoggedWithFreshRequestIds) {
    const auto cb = &Collector::Callback;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    for (std::uint8_t bank : {2, 3}) {
        const Report led{5, bank};
        // A reference, so each pass stores its id in a different variable and the two can be
        // compared afterwards.
        std::uint64_t& id = bank == 2 ? first : second;
        ASSERT_EQ(RequestStatusWrite(&kIndicator, cb, 0x4C4544, led.data(), 2,
                                     Check(kIndicator, cb, 0x4C4544, led), &id),
                  1);
    }
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(DeleteRequestFromUnitId(first), 0) << "one-shot requests leave nothing to delete";
    ASSERT_EQ(korvel_sim_indicator_count(), 2);
    std::uint8_t copy[2] = {};
    // The log is indexed from 0 in the order of sending, so entry 1 is the report with bank 3. The
    // call returns the number of bytes copied.
    EXPECT_EQ(korvel_sim_indicator_report(1, copy, 2), 2);
    EXPECT_EQ(copy[1], 3);
}

TEST_F(SimKeyboardTest, FaultsAffectOnlyTheNextReports) {
    korvel_sim_fault_silent(1);
    // Silence shows as an empty reply after the timeout, which is kept short because the full time
    // is spent.
    EXPECT_TRUE(Exchange(BuildReport(3, 44, 0), 100ms).empty());
    EXPECT_EQ(Exchange(BuildReport(3, 44, 0))[7], kOk);

    korvel_sim_fault_wrong_echo(1);
    EXPECT_NE(Exchange(BuildReport(3, 44, 0))[3], 3);
    EXPECT_EQ(Exchange(BuildReport(3, 44, 0))[3], 3);

    // The count is used up by reports of any command: the write and the first read are refused,
    // and the third report is answered normally.
    korvel_sim_fault_status(0xFE, 2);
    EXPECT_EQ(Exchange(BuildReport(6, 1, 0, {9}))[7], kRange);
    EXPECT_EQ(Exchange(BuildReport(3, 44, 0))[7], kRange);
    EXPECT_EQ(Exchange(BuildReport(3, 44, 0))[7], kOk);
    EXPECT_EQ(Area(KORVEL_SIM_AREA_LIGHTING, 0, 1)[0], 1) << "a refused write is not carried out";
    EXPECT_EQ(korvel_sim_fault_status(0x12, 1), 0) << "only refusal statuses";

    // Emptied first so that the count below covers only the two sends that follow.
    korvel_sim_clear_command_log();
    korvel_sim_fault_refuse_send(1);
    EXPECT_EQ(Send(BuildReport(3, 44, 0)), 0);
    EXPECT_EQ(Send(BuildReport(3, 44, 0)), 1);
    EXPECT_EQ(korvel_sim_command_count(), 1) << "a refused send never reached the keyboard";
}

TEST_F(SimKeyboardTest, CommandLogKeepsReportsAsSent) {
    const Report request = BuildReport(7, 56, 756);
    Exchange(request);
    ASSERT_EQ(korvel_sim_command_count(), 1);
    Report logged(64);
    ASSERT_EQ(korvel_sim_command_report(0, logged.data()), 1);
    EXPECT_EQ(logged, request);
    // The log holds one entry, so index 1 is out of range and returns 0.
    EXPECT_EQ(korvel_sim_command_report(1, logged.data()), 0);
}

TEST_F(SimKeyboardTest, LatencyDelaysEachReply) {
    korvel_sim_set_latency_us(30000);
    const auto start = std::chrono::steady_clock::now();
    const Report reply = Exchange(BuildReport(3, 44, 0));
    EXPECT_EQ(reply.size(), 64u);
    // Only the lower bound is checked, since an upper one would depend on how busy the machine is.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST_F(SimKeyboardTest, ResetRestoresFactoryMemoryAndPlugsIn) {
    const std::uint8_t odd = 0x77;
    korvel_sim_write_area(KORVEL_SIM_AREA_MACRO, 4000, &odd, 1);
    korvel_sim_set_plugged(0);
    korvel_sim_reset();
    EXPECT_EQ(Area(KORVEL_SIM_AREA_MACRO, 4000, 1)[0], 0);
    EXPECT_EQ(korvel_sim_device_count(), 1);
    // This is 255 * 128, the largest macro space that the single settings byte 11 can describe.
    // The memory is larger than the 4096 bytes that reports may reach with factory settings.
    EXPECT_EQ(korvel_sim_area_size(KORVEL_SIM_AREA_MACRO), 32640);
    EXPECT_EQ(korvel_sim_area_size(KORVEL_SIM_AREA_COUNT), 0);
    std::uint8_t byte = 0;
    // Offset 1536 is one past the last colour byte, so even a single byte is refused.
    EXPECT_EQ(korvel_sim_read_area(KORVEL_SIM_AREA_KEY_COLOURS, 1536, &byte, 1), 0);
}

// Runs the same keyboard with a state file, to check what is saved and what the next start loads.
class SimStateFileTest : public SimKeyboardTest {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from sharing one file.
        file_ = std::filesystem::temp_directory_path() /
                ("korvel-state-" + std::to_string(::getpid()) + ".bin");
        std::filesystem::remove(file_);
        SimKeyboardTest::SetUp();
        ::setenv("RX07B_SIM_STATE", file_.c_str(), 1);
        // The base SetUp clears the state variable and starts without a file, so a second start is
        // needed for the path to take effect.
        Restart();
    }
    void TearDown() override {
        // The library is ended before the file is removed, so the file is not deleted under a
        // running backend.
        SimKeyboardTest::TearDown();
        ::unsetenv("RX07B_SIM_STATE");
        std::filesystem::remove(file_);
    }

    // A missing file gives an empty vector, which the size checks then report.
    std::vector<std::uint8_t> FileBytes() {
        std::ifstream in(file_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path file_;
};

TEST_F(SimStateFileTest, AppliedWritesLandAtTheDocumentedOffsets) {
    Exchange(BuildReport(1, 0, 0));
    Exchange(BuildReport(8, 3, 378 + 3, {5, 1, 0}));
    // Key matrices start at file offset 192, and 378 + 3 = 381 is position 1 of profile 1. The
    // exists test comes first so that an absent file is never indexed.
    EXPECT_FALSE(std::filesystem::exists(file_) && FileBytes()[192 + 381] == 5)
        << "held writes are not saved";
    Exchange(BuildReport(2, 0, 0));
    const auto bytes = FileBytes();
    // The size is asserted before the fixed offsets below are read, because a shorter file would
    // put them out of bounds.
    ASSERT_EQ(bytes.size(), 35888u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 7), "RX7BSIM");
    EXPECT_EQ(bytes[8], 1) << "version";
    EXPECT_EQ(bytes[16 + 11], 32) << "settings byte 11";
    EXPECT_EQ(bytes[64], 1) << "lighting mode of profile 0";
    EXPECT_EQ(bytes[192 + 381], 5) << "profile 1, position 1";
    EXPECT_EQ(bytes[1328], 2) << "default matrix";
}

TEST_F(SimStateFileTest, NextStartLoadsAValidFileAndIgnoresAnInvalidOne) {
    Exchange(BuildReport(17, 3, 600, {10, 20, 30}));
    auto bytes = FileBytes();
    ASSERT_EQ(bytes.size(), 35888u);
    bytes[16 + 10] = 2;  // a person edits the current profile
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the next start reads it.
    std::ofstream(file_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    korvel_sim_set_plugged(1);
    End();
    // The simulator's memory outlives End. Zeroing the colour there means that 10, 20, 30 can only
    // come back from the file.
    korvel_sim_write_area(KORVEL_SIM_AREA_KEY_COLOURS, 600, Report{0, 0, 0}.data(), 3);
    ASSERT_EQ(Init(0), 1);  // no reset here: that would rewrite the file
    ASSERT_NE(Register(kControl, kTagControl), 0u);
    EXPECT_EQ(Exchange(BuildReport(3, 44, 0))[8 + 10], 2);
    EXPECT_EQ(Area(KORVEL_SIM_AREA_KEY_COLOURS, 600, 3), Report({10, 20, 30}));

    End();
    bytes[0] = 'X';
    std::ofstream(file_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Memory now says profile 1 while the damaged file still says 2, so reading 1 proves that the
    // file was passed over.
    korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, 10, Report{1}.data(), 1);
    ASSERT_EQ(Init(0), 1);
    EXPECT_EQ(Area(KORVEL_SIM_AREA_SETTINGS, 10, 1)[0], 1) << "a foreign file is not loaded";
}

TEST(KorvelStart, FailInitDeviceMakesInitFail) {
    // This test has no fixture, so it stops any running backend itself; otherwise Init would keep
    // that one and report success.
    End();
    ::setenv("RX07B_DEVICE", "fail-init", 1);
    EXPECT_EQ(Init(0), 0);
    EXPECT_EQ(Count(), 0) << "nothing started";
    ::setenv("RX07B_DEVICE", "sim", 1);
    EXPECT_EQ(Init(1), 0) << "the argument is 0";
    EXPECT_EQ(Init(0), 1);
    EXPECT_EQ(Init(0), 1) << "a second Init keeps the running backend";
    End();
}

}  // namespace
}  // namespace korvel_test
