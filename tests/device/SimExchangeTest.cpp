// The exchange rules against the simulated keyboard, through the real binding and library.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "device/Commands.h"
#include "device/KorvelBinding.h"
#include "korvel/korvel_sim.h"

namespace rx::device {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Report = std::array<std::uint8_t, kReportSize>;

// Copies the simulator's log in sending order; a later command or clear does not change the copy.
std::vector<Report> CommandLog() {
    std::vector<Report> log(korvel_sim_command_count());
    for (std::size_t i = 0; i < log.size(); ++i) {
        korvel_sim_command_report(static_cast<std::uint32_t>(i), log[i].data());
    }
    return log;
}

std::vector<std::pair<unsigned, unsigned>> LengthsAndOffsets(const std::vector<Report>& log) {
    std::vector<std::pair<unsigned, unsigned>> fields;
    for (const Report& r : log) {
        // The offset is stored low byte first: 756 is 0xF4, 0x02, and 0xF4 | (0x02 << 8) gives 756
        // again.
        fields.emplace_back(r[4], r[5] | (r[6] << 8));
    }
    return fields;
}

// Counts up from the seed and wraps after 255, so with seed 3 the byte at index 253 is 0. Two
// different seeds give blocks that differ at every position.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), seed);
    return bytes;
}

// What the library's threads deliver. Never destroyed: the library's threads outlive main().
struct Delivered {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<Bytes> events;
    std::vector<int> counts;

    // Waits (at most five seconds) until `done` holds for what was delivered.
    template <typename Predicate>
    bool Await(Predicate done) {
        // The predicate runs with the mutex held, so it must not call CountChanges or lock again.
        // It is tested before the first wait, so something delivered earlier counts at once; after
        // a timeout the result is its last answer, false.
        std::unique_lock guard(lock);
        return arrived.wait_for(guard, std::chrono::seconds(5), [&] { return done(*this); });
    }
    std::size_t CountChanges() {
        std::lock_guard guard(lock);
        return counts.size();
    }
    // Waits until a count of 0 is delivered after the first `seen` count changes.
    bool AwaitNoKeyboard(std::size_t seen) {
        // `seen` must be read before the action that removes the keyboard; otherwise the new 0
        // could be skipped, or an old one accepted. Counts are only ever appended, so the start
        // position stays valid.
        return Await([&](const Delivered& d) {
            return std::find(d.counts.begin() + static_cast<std::ptrdiff_t>(seen), d.counts.end(),
                             0) != d.counts.end();
        });
    }
};

class SimExchangeTest : public ::testing::Test {
  protected:
    // Runs once for all tests, because the binding and its handlers stay in place throughout. The
    // environment variable is set before the first library call.
    static void SetUpTestSuite() {
        setenv("RX07B_DEVICE", "sim", 1);
        korvel_sim_reset();
        bindResult = BindDeviceService(
            RX_DIST_DIR,
            [](std::span<const std::uint8_t> report) {
                {
                    // The inner block releases the mutex before the notification, so a woken
                    // waiter does not run into a lock still held.
                    std::lock_guard guard(delivered.lock);
                    delivered.events.emplace_back(report.begin(), report.end());
                }
                delivered.arrived.notify_all();
            },
            [](int count) {
                {
                    std::lock_guard guard(delivered.lock);
                    delivered.counts.push_back(count);
                }
                delivered.arrived.notify_all();
            },
            exchange, keyboardCount);
        // Reads the start-up indicator report now, before SetUp resets the simulator for the first
        // test. The buffer starts at 8 bytes and is cut to the length reported.
        startIndicator.resize(8);
        startIndicator.resize(korvel_sim_indicator_report(0, startIndicator.data(), 8));
    }

    void SetUp() override {
        // Must come first: the exchange pointer is used below and is set only by a successful
        // bind.
        ASSERT_EQ(bindResult, 1);
        ASSERT_EQ(korvel_sim_reset(), 1);
        // Short waits keep tests with three unanswered tries quick; tests that need the normal
        // timing set it back themselves.
        exchange->SetTiming({.replyWaitMs = 100, .retryPauseMs = 1});
    }

    CommandExchange& ex() { return *exchange; }

    static inline int bindResult = 0;
    static inline CommandExchange* exchange = nullptr;
    static inline int keyboardCount = -1;
    static inline Bytes startIndicator;
    static inline Delivered& delivered = *new Delivered;
};

TEST_F(SimExchangeTest, StartUpSendsTheIndicatorAndFindsTheKeyboard) {
    EXPECT_EQ(keyboardCount, 1);
    EXPECT_EQ(startIndicator, (Bytes{5, 2}));
}

TEST_F(SimExchangeTest, BeginReportCarriesItsChecksum) {
    ASSERT_EQ(BeginConfigWrite(ex()), kResultOk);
    // The bytes not listed are zero, so the comparison covers the whole 64-byte report.
    EXPECT_EQ(CommandLog(), (std::vector<Report>{Report{4, 1, 0, 1}}));
    EXPECT_EQ(korvel_sim_begin_count(), 1);
}

TEST_F(SimExchangeTest, KeyMatrixOfProfileTwoIsReadInSevenChunks) {
    const Bytes stored = Pattern(kKeyMatrixSize, 3);
    // Profile 2 starts at 2 * 378 = 756. Writing straight into the simulator's area keeps the
    // command log empty for the read under test.
    ASSERT_EQ(korvel_sim_write_area(KORVEL_SIM_AREA_KEY_MATRICES, 756, stored.data(), 378), 1);
    std::array<std::uint8_t, kKeyMatrixSize> matrix{};
    ASSERT_EQ(ReadKeyMatrix(ex(), 2, matrix), kResultOk);
    EXPECT_TRUE(std::equal(matrix.begin(), matrix.end(), stored.begin()));
    // Six chunks of 56 cover 336 bytes, which leaves 42 at offset 756 + 336 = 1092.
    EXPECT_EQ(LengthsAndOffsets(CommandLog()),
              (std::vector<std::pair<unsigned, unsigned>>{
                  {56, 756}, {56, 812}, {56, 868}, {56, 924}, {56, 980}, {56, 1036}, {42, 1092}}));
}

TEST_F(SimExchangeTest, VariableBlocksReachTheMacroArea) {
    const std::uint8_t macroUnits = 2;  // 256 bytes reachable
    ASSERT_EQ(korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, 11, &macroUnits, 1), 1);
    struct Case {
        std::size_t size;
        std::vector<std::pair<unsigned, unsigned>> chunks;
    };
    // The sizes are one short chunk, an exact multiple of 56, which must not add an empty chunk,
    // and one byte more, which must add a chunk of length 1 at offset 112.
    for (const Case& c : {Case{16, {{16, 0}}}, Case{112, {{56, 0}, {56, 56}}},
                          Case{113, {{56, 0}, {56, 56}, {1, 112}}}}) {
        SCOPED_TRACE(c.size);
        korvel_sim_clear_command_log();
        const Bytes block = Pattern(c.size, static_cast<std::uint8_t>(c.size));
        ASSERT_EQ(WriteMacroArea(ex(), block), kResultOk);
        // Compared before ReadMacroArea runs, since the read would add its own chunks to the log.
        EXPECT_EQ(LengthsAndOffsets(CommandLog()), c.chunks);
        Bytes stored(c.size);
        // Looks at the stored bytes without using the exchange, so matching mistakes in writing
        // and reading cannot hide each other.
        korvel_sim_read_area(KORVEL_SIM_AREA_MACRO, 0, stored.data(), c.size);
        EXPECT_EQ(stored, block);
        Bytes read(c.size);
        ASSERT_EQ(ReadMacroArea(ex(), read), kResultOk);
        EXPECT_EQ(read, block);
    }
}

TEST_F(SimExchangeTest, FaultsGiveTheirResultCodes) {
    std::array<std::uint8_t, kSettingsBlockSize> settings{};
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*arm)();
        int result;
        int reports;
    };
    // An operation gets three tries. One wrong echo is made good by the second report and two
    // refusals by the third, while three faults use up the tries and the result tells which kind
    // it was.
    const Case cases[] = {
        {"silent", [] { korvel_sim_fault_silent(3); }, kResultNoReply, 3},
        {"one wrong echo", [] { korvel_sim_fault_wrong_echo(1); }, kResultOk, 2},
        {"three wrong echoes", [] { korvel_sim_fault_wrong_echo(3); }, kResultNoReply, 3},
        {"three 0xFE", [] { korvel_sim_fault_status(0xFE, 3); }, kResultRefusedFE, 3},
        {"three 0xFF", [] { korvel_sim_fault_status(0xFF, 3); }, kResultRefusedFF, 3},
        {"two 0xFE", [] { korvel_sim_fault_status(0xFE, 2); }, kResultOk, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        korvel_sim_reset();
        c.arm();
        EXPECT_EQ(ReadSettingsBlock(ex(), settings), c.result);
        // The settings block needs one report per try, so the report count is the number of tries.
        EXPECT_EQ(korvel_sim_command_count(), c.reports);
    }
}

TEST_F(SimExchangeTest, SilentKeyboardGetsThreeTriesAndALateReplyIsWaitedFor) {
    korvel_sim_fault_silent(3);
    EXPECT_EQ(BeginConfigWrite(ex()), kResultNoReply);
    EXPECT_EQ(korvel_sim_command_count(), 3);

    korvel_sim_clear_command_log();
    // Goes back to the default timing: with the 100 ms wait from SetUp, a reply after 100 ms would
    // come just as the wait ends.
    ex().SetTiming({});
    korvel_sim_set_latency_us(100'000);  // a tenth of the reply wait
    EXPECT_EQ(BeginConfigWrite(ex()), kResultOk);
    EXPECT_EQ(korvel_sim_command_count(), 1);  // taken on the first try
}

TEST_F(SimExchangeTest, RefusedSendIsNotRetried) {
    korvel_sim_fault_refuse_send(2);
    // A retry would use up both refusals in the first operation.
    EXPECT_EQ(BeginConfigWrite(ex()), kResultSendRefused);
    EXPECT_EQ(BeginConfigWrite(ex()), kResultSendRefused);
    EXPECT_EQ(BeginConfigWrite(ex()), kResultOk);
    // Refused sends do not appear in the simulator's count, so only the third operation is seen.
    EXPECT_EQ(korvel_sim_command_count(), 1);
}

TEST_F(SimExchangeTest, ProfileThreeAndNoKeyboardSendNothing) {
    std::array<std::uint8_t, kKeyMatrixSize> matrix{};
    EXPECT_EQ(ReadKeyMatrix(ex(), 3, matrix), kResultBadProfile);
    EXPECT_EQ(WriteKeyMatrix(ex(), 3, matrix), kResultBadProfile);
    // Taken before unplugging, so the wait at the end accepts only a count delivered from here on.
    const std::size_t seen = delivered.CountChanges();
    ASSERT_EQ(korvel_sim_set_plugged(0), 1);
    EXPECT_EQ(ReadKeyMatrix(ex(), 0, matrix), kResultNoKeyboard);
    EXPECT_EQ(BeginConfigWrite(ex()), kResultNoKeyboard);
    // Covers all four calls above: both the profile check and the keyboard check come before any
    // send.
    EXPECT_EQ(korvel_sim_command_count(), 0);
    // The change arrives on a library thread, perhaps after the calls above have returned, so it
    // is waited for.
    EXPECT_TRUE(delivered.AwaitNoKeyboard(seen));
}

TEST_F(SimExchangeTest, ThreadsExchangingAtOnceGetTheirOwnReplies) {
    // A small delay makes the exchanges of the two threads likely to overlap.
    korvel_sim_set_latency_us(200);
    const Bytes profile0 = Pattern(kKeyMatrixSize, 0);
    // Differs from profile 0 by 128 at every position, so even a single chunk delivered to the
    // wrong thread shows up.
    const Bytes profile1 = Pattern(kKeyMatrixSize, 128);
    korvel_sim_write_area(KORVEL_SIM_AREA_KEY_MATRICES, 0, profile0.data(), 378);
    korvel_sim_write_area(KORVEL_SIM_AREA_KEY_MATRICES, 378, profile1.data(), 378);
    // Each thread counts into its own integer, read only after both joins, so the counters need no
    // lock.
    const auto reader = [&](int profile, const Bytes& expected, int& mismatches) {
        for (int i = 0; i < 20; ++i) {
            std::array<std::uint8_t, kKeyMatrixSize> matrix{};
            if (ReadKeyMatrix(ex(), profile, matrix) != kResultOk ||
                !std::equal(matrix.begin(), matrix.end(), expected.begin())) {
                ++mismatches;
            }
        }
    };
    int mismatches0 = 0;
    int mismatches1 = 0;
    std::thread a(reader, 0, std::cref(profile0), std::ref(mismatches0));
    std::thread b(reader, 1, std::cref(profile1), std::ref(mismatches1));
    a.join();
    b.join();
    EXPECT_EQ(mismatches0, 0);
    EXPECT_EQ(mismatches1, 0);
    // Two threads, 20 reads each, 7 chunks per read: 280 reports, so no chunk was retried.
    EXPECT_EQ(korvel_sim_command_count(), 2 * 20 * 7);
}

TEST_F(SimExchangeTest, EventReportsReachTheirHandler) {
    ASSERT_EQ(korvel_sim_emit_event(0x02FF), 1);
    // 0x02FF arrives low byte first, as 0xFF, 0x02. The last event is examined because the list is
    // not cleared between tests.
    EXPECT_TRUE(delivered.Await([](const Delivered& d) {
        return !d.events.empty() && d.events.back().size() >= 2 && d.events.back()[0] == 0xFF &&
               d.events.back()[1] == 0x02;
    }));
}

TEST_F(SimExchangeTest, UpdateTriggerMakesTheKeyboardLeave) {
    const std::size_t seen = delivered.CountChanges();
    EXPECT_EQ(SendUpdateTrigger(ex()), kResultOk);
    // Exactly one report is sent, so the trigger is neither repeated nor preceded by a begin
    // command.
    EXPECT_EQ(CommandLog(), (std::vector<Report>{Report{4, 0, 0, 0xEE, 0xEE}}));
    EXPECT_TRUE(delivered.AwaitNoKeyboard(seen));
    // Checked after the wait, because the keyboard leaves only after it has answered the trigger.
    EXPECT_EQ(korvel_sim_device_count(), 0);
}

}  // namespace
}  // namespace rx::device
