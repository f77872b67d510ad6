/*
 * Turns written reports into replies that arrive on a second thread. WriteReport logs the report,
 * runs the current responder and queues its replies; DeliveryLoop takes them off the queue one at
 * a time and hands them to exchange_. The log, queue, responder and configured results are all
 * guarded by lock_, which is not recursive, so a responder must not call the public methods that
 * take it.
 */
#include "tests/support/FakeKeyboard.h"

#include <algorithm>

namespace rx::test {

namespace {
constexpr std::size_t kLengthAt = 4;
constexpr std::size_t kOffsetAt = 5;
constexpr std::size_t kDataAt = 8;
constexpr std::size_t kDataBytes = 56;

constexpr std::uint8_t kReadSettings = 3;
constexpr std::uint8_t kReadLighting = 5;
constexpr std::uint8_t kWriteLighting = 6;
constexpr std::uint8_t kWriteColours = 17;

// Low byte first: bytes 0x34, 0x12 give 0x1234.
std::uint16_t OffsetOf(const Report& report) {
    return static_cast<std::uint16_t>(report[kOffsetAt] | (report[kOffsetAt + 1] << 8));
}
}  // namespace

Bytes MemoryReply(const Report& request, std::uint8_t status) {
    Bytes reply(request.begin(), request.end());
    reply[device::kStatusAt] = status;
    const unsigned offset = OffsetOf(request);
    for (unsigned i = 0; i < kDataBytes; ++i) {
        // The cast wraps at 256: with offset 250, data byte 5 holds 255 and data byte 6 holds 0.
        reply[kDataAt + i] = static_cast<std::uint8_t>(offset + i);
    }
    return reply;
}

// Members are initialised in declaration order, and delivery_ is declared last, so the lock, queue
// and flag exist before the thread first uses them.
FakeKeyboard::FakeKeyboard()
    : exchange_(*this),
      responder_([](const Report& r) { return std::vector<Bytes>{MemoryReply(r)}; }),
      delivery_([this] { DeliveryLoop(); }) {}

FakeKeyboard::~FakeKeyboard() {
    {
        std::lock_guard lock(lock_);
        stopping_ = true;
    }
    pending_.notify_one();
    // Joining here, before any member is destroyed, keeps the thread off dead members. Replies
    // still queued are dropped.
    delivery_.join();
}

void FakeKeyboard::SetResponder(Responder responder) {
    std::lock_guard lock(lock_);
    responder_ = std::move(responder);
}

void FakeKeyboard::AnswerFromMemory() {
    SetResponder([this](const Report& request) { return AnswerFromMemory(request); });
}

void FakeKeyboard::SetDeviceCount(int count) {
    std::lock_guard lock(lock_);
    deviceCount_ = count;
}

void FakeKeyboard::SetSendResult(int result) {
    std::lock_guard lock(lock_);
    sendResult_ = result;
}

std::vector<Report> FakeKeyboard::Sent() {
    std::lock_guard lock(lock_);
    return sent_;
}

void FakeKeyboard::ClearSent() {
    std::lock_guard lock(lock_);
    sent_.clear();
}

std::vector<SentReport> FakeKeyboard::SentOf(std::uint8_t command) {
    std::vector<SentReport> result;
    // Sent() returns a copy, so the loop runs without the lock and later writes don't disturb it.
    for (const Report& report : Sent()) {
        if (report[device::kCommandAt] != command) {
            continue;
        }
        // The length byte is capped at the data area, so a claimed 200 yields 56 bytes.
        SentReport entry{
            command, std::min<std::uint8_t>(report[kLengthAt], kDataBytes), OffsetOf(report), {}};
        entry.data.assign(report.begin() + kDataAt, report.begin() + kDataAt + entry.length);
        result.push_back(std::move(entry));
    }
    return result;
}

std::vector<std::uint8_t> FakeKeyboard::CommandSequence() {
    std::vector<std::uint8_t> commands;
    for (const Report& report : Sent()) {
        commands.push_back(report[device::kCommandAt]);
    }
    return commands;
}

int FakeKeyboard::DeviceCount() {
    std::lock_guard lock(lock_);
    return deviceCount_;
}

int FakeKeyboard::WriteReport(std::span<const std::uint8_t, device::kReportSize> report) {
    std::lock_guard lock(lock_);
    Report copy;
    std::copy(report.begin(), report.end(), copy.begin());
    sent_.push_back(copy);
    // A failed send is still logged but gets no reply.
    if (sendResult_ <= 0) {
        return sendResult_;
    }
    // The responder runs with lock_ held; an empty result queues nothing, which leaves the request
    // unanswered.
    for (Bytes& reply : responder_(copy)) {
        queue_.push_back(std::move(reply));
    }
    pending_.notify_one();
    return sendResult_;
}

// Runs under lock_, from WriteReport.
std::vector<Bytes> FakeKeyboard::AnswerFromMemory(const Report& request) {
    const std::uint8_t command = request[device::kCommandAt];
    if (command == silentCommand) {
        return {};
    }
    const std::size_t length = std::min<std::size_t>(request[kLengthAt], kDataBytes);
    const std::size_t offset = OffsetOf(request);
    Bytes reply(device::kReportSize, 0);
    reply[device::kReportIdAt] = device::kCommandReportId;
    reply[device::kCommandAt] = command;
    const auto answer = [&](std::span<std::uint8_t> area, bool write) {
        const std::size_t size = write ? length : kDataBytes;
        // Reads always take 56 bytes, writes only the request's length. In the 256-byte lighting
        // area a read at offset 200 just fits, while one at 201 is refused and copies nothing.
        if (offset + size > area.size()) {
            reply[device::kStatusAt] = device::kStatusRefusedRange;
        } else if (write) {
            std::copy_n(request.begin() + kDataAt, size, area.begin() + offset);
        } else {
            std::copy_n(area.begin() + offset, size, reply.begin() + kDataAt);
        }
    };
    if (command == refusedCommand) {
        reply[device::kStatusAt] = device::kStatusRefusedMalformed;
    } else if (command == kReadSettings) {
        // Offset and length are ignored here; the 44 bytes leave the last 12 data bytes zero.
        std::copy(settings.begin(), settings.end(), reply.begin() + kDataAt);
    } else if (command == kReadLighting) {
        answer(lighting, false);
    } else if (command == kWriteLighting) {
        answer(lighting, true);
    } else if (command == kWriteColours) {
        answer(colours, true);
    }
    return {reply};
}

void FakeKeyboard::DeliveryLoop() {
    std::unique_lock lock(lock_);
    for (;;) {
        pending_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Checked before the queue is touched, so stopping wins over waiting replies.
        if (stopping_) {
            return;
        }
        Bytes reply = std::move(queue_.front());
        queue_.pop_front();
        // Delivery happens unlocked, so code reacting to a reply can write the next report without
        // deadlocking.
        lock.unlock();
        exchange_.DeliverReply(reply);
        lock.lock();
    }
}

}  // namespace rx::test
