/*
 * Calls the library as a client would and keeps what comes back. Its callback copies each
 * notification into one shared, locked list and wakes any waiter; tests then pick deliveries out
 * by tag and kind. The sending helpers compute the check value from the same unit, callback, tag
 * and data that they pass on. Exchange joins both halves, so a read must already be registered on
 * the control unit under kTagControl.
 */
#include "KorvelClient.h"

namespace korvel_test {

Collector& Collector::Instance() {
    static Collector collector;
    return collector;
}

int Collector::Callback(const KorvelNotification* notification) {
    const KorvelRequest* request = notification->request;
    Delivery d{notification->kind,        request->tag,
               request->length,           request->usagePage,
               request->requestId,        request->controlData != nullptr,
               request->input != nullptr, {}};
    // Bytes are copied for reports alone. Control data is taken first and input second; with
    // neither, the delivery is still recorded, with no bytes.
    if (notification->kind == KORVEL_KIND_REPORT) {
        const std::uint8_t* bytes = request->controlData
                                        ? request->controlData
                                        : (request->input ? request->input->data : nullptr);
        if (bytes) {
            d.bytes.assign(bytes, bytes + request->length);
        }
    }
    // The lock is let go before the notify, so a woken waiter can take it at once.
    Collector& self = Instance();
    {
        std::lock_guard guard(self.lock_);
        self.deliveries_.push_back(std::move(d));
    }
    self.arrived_.notify_all();
    return 1;
}

void Collector::Clear() {
    std::lock_guard guard(lock_);
    deliveries_.clear();
}

std::vector<Delivery> Collector::All() {
    std::lock_guard guard(lock_);
    return deliveries_;
}

std::vector<Delivery> Collector::WaitFor(std::uint32_t tag, std::uint32_t kind, std::size_t count,
                                         std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    std::vector<Delivery> found;
    // The whole list is searched again on each wake, so deliveries from before the call count too.
    // Nothing is removed, a count of 0 returns at once, and after a timeout the caller gets the
    // fewer that were found.
    arrived_.wait_for(guard, timeout, [&] {
        found.clear();
        for (const Delivery& d : deliveries_) {
            if (d.tag == tag && d.kind == kind) {
                found.push_back(d);
            }
        }
        return found.size() >= count;
    });
    return found;
}

Report BuildReport(std::uint8_t command, std::uint8_t length, std::uint16_t offset,
                   const Report& data) {
    Report r(64, 0);
    r[0] = 4;
    r[3] = command;
    r[4] = length;
    r[5] = static_cast<std::uint8_t>(offset);
    r[6] = static_cast<std::uint8_t>(offset >> 8);
    // 64 bytes less the 8 of the head leave room for 56; data beyond that is dropped.
    for (std::size_t i = 0; i < data.size() && i < 56; ++i) {
        r[8 + i] = data[i];
    }
    unsigned sum = 0;
    // Summed once all other fields are set, since it covers bytes 3 to 63. Command 3 with length
    // 44 and no data gives 47, stored low byte first as 47, 0.
    for (std::size_t i = 3; i < 64; ++i) {
        sum += r[i];
    }
    r[1] = static_cast<std::uint8_t>(sum);
    r[2] = static_cast<std::uint8_t>(sum >> 8);
    return r;
}

std::uint32_t Check(const KorvelUnitId& unit, KorvelCallback callback, std::uint32_t tag,
                    const Report& data) {
    return korvel_check_value(&unit, callback, tag, data.data(), data.size());
}

int Send(const Report& report, const KorvelUnitId& unit) {
    return RequestWriteOne(&unit, nullptr, 0, report.data(),
                           static_cast<std::uint32_t>(report.size()),
                           Check(unit, nullptr, 0, report), 0);
}

int Count(const KorvelUnitId& unit) {
    return RequestGetDeviceCount(&unit, nullptr, 0, Check(unit), 0);
}

std::uint64_t Register(const KorvelUnitId& unit, std::uint32_t tag) {
    std::uint64_t id = 0;
    const int result = RequestAsyncRead(&unit, &Collector::Callback, tag,
                                        Check(unit, &Collector::Callback, tag), &id);
    // 0 stands for failure, so tests can check the id alone.
    return result > 0 ? id : 0;
}

Report Exchange(const Report& request, std::chrono::milliseconds timeout) {
    Collector& collector = Collector::Instance();
    // Counted before sending, because the reply can arrive before Send returns. With two reports
    // already there, the wait is for three and the reply is the one at index 2.
    const std::size_t before = collector.WaitFor(kTagControl, KORVEL_KIND_REPORT, 0, 0ms).size();
    if (Send(request) <= 0) {
        return {};
    }
    const auto replies = collector.WaitFor(kTagControl, KORVEL_KIND_REPORT, before + 1, timeout);
    if (replies.size() <= before) {
        return {};
    }
    return replies[before].bytes;
}

}  // namespace korvel_test
