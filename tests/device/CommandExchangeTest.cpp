/*
 * Tests how CommandExchange sends one request report and waits for the matching reply, using a
 * FakeKeyboard that records what is sent and answers through a responder the test can replace. The
 * result code tells whether a reply arrived, and the number of recorded reports shows how often
 * the request was tried. Replies that do not fit the request are passed over, and a silent or
 * refusing keyboard is tried three times in all. The last test runs two threads through the same
 * exchange.
 */
#include "device/CommandExchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/FakeKeyboard.h"

namespace rx::device {
namespace {

using test::Bytes;
using test::FakeKeyboard;
using test::MemoryReply;
using test::Report;

// Builds a request by hand with the report id 4, the command in byte 3 and the offset in bytes 5
// and 6, low byte first: 0x0140 is stored as 0x40, 0x01. The checksum bytes stay zero.
Report Request(std::uint8_t command, std::uint16_t offset = 0) {
    Report r{};
    r[0] = 4;
    r[3] = command;
    r[5] = static_cast<std::uint8_t>(offset);
    r[6] = static_cast<std::uint8_t>(offset >> 8);
    return r;
}

class ExchangeTest : public ::testing::Test {
  protected:
    // Short times keep the tests that run into timeouts quick; three silent attempts still take at
    // least 150 ms.
    void SetUp() override { keyboard.exchange().SetTiming({.replyWaitMs = 50, .retryPauseMs = 1}); }

    int Run(std::span<std::uint8_t> reply, std::size_t& received,
            const Report& request = Request(3)) {
        return keyboard.exchange().Exchange(request, reply, received);
    }

    // Answers the first `count` reports with `reply(report)`, the rest from memory.
    void AnswerFirst(int count, std::function<Bytes(const Report&)> reply) {
        // The responder is stored as a std::function, which may be copied. The shared pointer lets
        // the copies use one counter and keeps it alive after this method returns.
        auto seen = std::make_shared<int>(0);
        keyboard.SetResponder([=](const Report& r) {
            return std::vector<Bytes>{(*seen)++ < count ? reply(r) : MemoryReply(r)};
        });
    }

    FakeKeyboard keyboard;
    std::array<std::uint8_t, kReportSize> reply{};
    // Starts at a value no test expects, so a 0 afterwards shows that the exchange itself reset
    // it.
    std::size_t received = 99;
};

TEST_F(ExchangeTest, SilentKeyboardGivesNoReplyAfterThreeAttempts) {
    keyboard.SetResponder([](const Report&) { return std::vector<Bytes>{}; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(reply, received), kResultNoReply);
    // Three attempts of 50 ms each must have been waited out in full.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_EQ(keyboard.Sent().size(), 3u);
    EXPECT_EQ(received, 0u);
}

TEST_F(ExchangeTest, WrongCommandEchoCountsAsNoReply) {
    const auto wrongEcho = [](const Report& r) {
        Bytes b = MemoryReply(r);
        // Turns the echoed command 3 into 0x43, so the reply no longer belongs to the request.
        b[3] ^= 0x40;
        return b;
    };
    AnswerFirst(1, wrongEcho);
    EXPECT_EQ(Run(reply, received), kResultOk);
    EXPECT_EQ(keyboard.Sent().size(), 2u);
    EXPECT_EQ(reply[3], 3);

    AnswerFirst(3, wrongEcho);
    EXPECT_EQ(Run(reply, received), kResultNoReply);
    // Sent() keeps counting through the test: two reports from the first part and three from this
    // one.
    EXPECT_EQ(keyboard.Sent().size(), 5u);
}

TEST_F(ExchangeTest, RefusalsAreRetriedAndTheThirdIsHandedBack) {
    for (std::uint8_t status : {0xFE, 0xFF}) {
        SCOPED_TRACE(status);
        // Byte 7 of a reply holds the status. One refusal is followed by a normal reply, so the
        // caller sees status 0.
        AnswerFirst(1, [=](const Report& r) { return MemoryReply(r, status); });
        EXPECT_EQ(Run(reply, received), kResultOk);
        EXPECT_EQ(reply[7], 0);

        AnswerFirst(3, [=](const Report& r) { return MemoryReply(r, status); });
        const std::size_t before = keyboard.Sent().size();
        // After the third refusal the exchange still returns kResultOk and hands over the reply as
        // it is. The caller has to look at byte 7 to learn of the refusal.
        EXPECT_EQ(Run(reply, received), kResultOk);
        EXPECT_EQ(reply[7], status);
        EXPECT_EQ(received, kReportSize);
        EXPECT_EQ(keyboard.Sent().size() - before, 3u);
    }
}

TEST_F(ExchangeTest, RefusedSendEndsAtOnceWithoutRetry) {
    // Zero counts as a failed send just like a negative result.
    for (int sendResult : {0, -5}) {
        keyboard.SetSendResult(sendResult);
        const std::size_t before = keyboard.Sent().size();
        EXPECT_EQ(Run(reply, received), kResultSendRefused);
        EXPECT_EQ(keyboard.Sent().size() - before, 1u);
    }
}

TEST_F(ExchangeTest, NoKeyboardSendsNothing) {
    keyboard.SetDeviceCount(0);
    EXPECT_EQ(Run(reply, received), kResultNoKeyboard);
    EXPECT_TRUE(keyboard.Sent().empty());
    EXPECT_EQ(received, 0u);
}

TEST_F(ExchangeTest, RequestIsPaddedOrCutToOneReport) {
    const std::vector<std::uint8_t> shortRequest{4, 0, 0, 3, 9};
    // Six bytes longer than a report; the last six must not be sent.
    std::vector<std::uint8_t> longRequest(70, 0x11);
    longRequest[0] = 4;
    longRequest[3] = 3;
    EXPECT_EQ(keyboard.exchange().Exchange(shortRequest, reply, received), kResultOk);
    EXPECT_EQ(keyboard.exchange().Exchange(longRequest, reply, received), kResultOk);
    const auto sent = keyboard.Sent();
    ASSERT_EQ(sent.size(), 2u);
    // The bytes not listed are zero, which is the padding expected after the five given ones.
    Report padded{4, 0, 0, 3, 9};
    EXPECT_EQ(sent[0], padded);
    EXPECT_TRUE(std::equal(sent[1].begin(), sent[1].end(), longRequest.begin()));
}

TEST_F(ExchangeTest, BadRepliesAreDropped) {
    // One request gets four replies: one a byte too short, one with another report id, the right
    // one, and a second valid one that comes too late. The marks in byte 8 would show which of the
    // wrong ones had been taken.
    keyboard.SetResponder([](const Report& r) {
        Bytes good = MemoryReply(r);
        Bytes tooShort(good.begin(), good.end() - 1);
        tooShort[8] = 0xAA;
        Bytes otherId = good;
        otherId[0] = 5;
        otherId[8] = 0xBB;
        Bytes second = good;
        second[8] = 0xCC;
        return std::vector<Bytes>{tooShort, otherId, good, second};
    });
    EXPECT_EQ(Run(reply, received, Request(5, 0x40)), kResultOk);
    // The fake's memory holds the low byte of each address, so the right reply starts its data
    // with 0x40.
    EXPECT_EQ(reply[8], 0x40);
    EXPECT_EQ(keyboard.Sent().size(), 1u);

    // After the exchange has returned nothing may write into its destination any more.
    reply.fill(0);
    keyboard.exchange().DeliverReply(MemoryReply(Request(3)));
    EXPECT_EQ(reply, decltype(reply){});
    // The reply delivered above carries the same command 3. If it had been kept, it would answer
    // this request instead of letting it time out.
    keyboard.SetResponder([](const Report&) { return std::vector<Bytes>{}; });
    EXPECT_EQ(Run(reply, received), kResultNoReply);
}

TEST_F(ExchangeTest, LongReplyIsCutToTheDestination) {
    keyboard.SetResponder([](const Report& r) {
        Bytes reply = MemoryReply(r);
        reply.resize(100, 0xEE);
        return std::vector<Bytes>{reply};
    });
    // A destination of 0 bytes is allowed and still counts as a success. The 100-byte reply is cut
    // to the capacity, and the zeros behind it show that nothing was written past the end.
    for (std::size_t capacity : {0u, 3u, 10u, 64u}) {
        SCOPED_TRACE(capacity);
        std::array<std::uint8_t, 128> guarded{};
        EXPECT_EQ(Run(std::span(guarded).first(capacity), received, Request(3, 0x20)), kResultOk);
        EXPECT_EQ(received, capacity);
        const Bytes expected = MemoryReply(Request(3, 0x20));
        EXPECT_TRUE(std::equal(guarded.begin(), guarded.begin() + capacity, expected.begin()));
        EXPECT_TRUE(std::all_of(guarded.begin() + capacity, guarded.end(),
                                [](std::uint8_t b) { return b == 0; }));
    }
}

TEST_F(ExchangeTest, ThreadsExchangingAtOnceGetTheirOwnReplies) {
    keyboard.exchange().SetTiming({});
    std::atomic<int> mixed = 0;
    const auto worker = [&](std::uint8_t command) {
        for (int i = 0; i < 300; ++i) {
            // The two threads use different commands and offsets, so a reply handed to the wrong
            // thread differs in the echoed command byte.
            const Report request = Request(command, static_cast<std::uint16_t>(i * command));
            std::array<std::uint8_t, kReportSize> own{};
            std::size_t length = 0;
            if (keyboard.exchange().Exchange(request, own, length) != kResultOk ||
                !std::equal(own.begin(), own.end(), MemoryReply(request).begin())) {
                ++mixed;
            }
        }
    };
    std::thread a(worker, 7), b(worker, 9);
    a.join();
    b.join();
    EXPECT_EQ(mixed, 0);
    // Two threads with 300 requests each, and no request was sent twice.
    EXPECT_EQ(keyboard.Sent().size(), 600u);
}

}  // namespace
}  // namespace rx::device
