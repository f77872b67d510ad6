#include "tests/device/FakeKeyboard.h"

#include <algorithm>

namespace rx::device::test {

Bytes MemoryReply(const Report& request, std::uint8_t status) {
    Bytes reply(request.begin(), request.end());
    reply[kStatusAt] = status;
    const unsigned offset = request[5] | (request[6] << 8);
    for (unsigned i = 0; i < 56; ++i) {
        reply[8 + i] = static_cast<std::uint8_t>(offset + i);
    }
    return reply;
}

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
    delivery_.join();
}

void FakeKeyboard::SetResponder(Responder responder) {
    std::lock_guard lock(lock_);
    responder_ = std::move(responder);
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

int FakeKeyboard::DeviceCount() {
    std::lock_guard lock(lock_);
    return deviceCount_;
}

int FakeKeyboard::WriteReport(std::span<const std::uint8_t, kReportSize> report) {
    std::lock_guard lock(lock_);
    Report copy;
    std::copy(report.begin(), report.end(), copy.begin());
    sent_.push_back(copy);
    if (sendResult_ <= 0) {
        return sendResult_;
    }
    for (Bytes& reply : responder_(copy)) {
        queue_.push_back(std::move(reply));
    }
    pending_.notify_one();
    return sendResult_;
}

void FakeKeyboard::DeliveryLoop() {
    std::unique_lock lock(lock_);
    for (;;) {
        pending_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
            return;
        }
        Bytes reply = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        exchange_.DeliverReply(reply);
        lock.lock();
    }
}

}  // namespace rx::device::test
