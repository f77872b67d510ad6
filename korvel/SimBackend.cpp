/*
 * Passes the library's calls to the process-wide simulated keyboard and carries its output back to
 * the registered callbacks. The handler given to Attach stamps each output with a due time and
 * queues it; the delivery thread waits for the front item and hands it to the registrations of its
 * channel. lock_ guards the queue and the stop flag, and is released while callbacks run.
 */
#include "korvel/SimBackend.h"

#include <cstdlib>

namespace korvel {

namespace {

constexpr const char* kLatencyVariable = "RX07B_SIM_LATENCY_MS";

// Uses the parser of the control socket's requests, so an invalid value leaves the latency alone;
// a value of 5 becomes 5000 microseconds.
void ApplyLatencyVariable(SimKeyboard& keyboard) {
    const char* value = std::getenv(kLatencyVariable);
    SimControlRequest request;
    std::string reason;
    if (value && ParseSimControl({"latency", value}, request, reason)) {
        keyboard.SetLatency(request.value * 1000);
    }
}

}  // namespace

// The delivery thread starts in the initialiser list, before Attach, and sleeps on the empty
// queue. It relies on delivery_ being declared after the lock, condition, queue and flag it uses.
SimBackend::SimBackend(Registry& registry, const std::filesystem::path& stateFile)
    : registry_(registry),
      delivery_([this] { Deliver(); }),
      control_(SimKeyboard::Instance(), SimControlSocketPath()) {
    SimKeyboard::Instance().Attach(
        [this](SimOutput output, std::chrono::microseconds delay) {
            Queue(std::move(output), delay);
        },
        stateFile);
    ApplyLatencyVariable(SimKeyboard::Instance());
    // A process that finds another one serving the socket (a short-lived tool beside the
    // program) leaves it to that one; without the socket the keyboard still serves this process.
    static_cast<void>(control_.Start());
}

SimBackend::~SimBackend() {
    // The socket and the keyboard's handler go before the delivery thread is stopped. Outputs
    // still queued are dropped, since Deliver checks stopping_ first, but join waits for a
    // callback in progress.
    control_.Stop();
    SimKeyboard::Instance().Detach();
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    delivery_.join();
}

int SimBackend::DeviceCount(Channel) {
    return SimKeyboard::Instance().Count();
}

int SimBackend::Write(Channel channel, const std::uint8_t* data, std::size_t length) {
    switch (channel) {
        case Channel::Control:
            return SimKeyboard::Instance().ReceiveCommandReport(data, length);
        case Channel::Indicator:
            return SimKeyboard::Instance().ReceiveIndicatorReport(data, length);
        case Channel::Event:
            break;  // the event interface takes no output reports
    }
    return 0;
}

// The keyboard has no feature reports.
int SimBackend::GetFeature(Channel, std::uint8_t*, std::size_t) {
    return 0;
}
int SimBackend::SendFeature(Channel, const std::uint8_t*, std::size_t) {
    return 0;
}

// Deliveries find their registrations in the registry when they fall due.
void SimBackend::StartReading(const std::shared_ptr<Registration>&) {}

void SimBackend::Queue(SimOutput output, std::chrono::microseconds delay) {
    {
        std::lock_guard guard(lock_);
        queue_.push_back({std::chrono::steady_clock::now() + delay, std::move(output)});
    }
    wake_.notify_one();
}

void SimBackend::Deliver() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
            return;
        }
        const auto due = queue_.front().due;
        // Only the front item is timed, which keeps the sending order: if A is due in 10 ms and B
        // behind it in 4 ms, B still follows A.
        if (std::chrono::steady_clock::now() < due) {
            wake_.wait_until(guard, due, [this] { return stopping_; });
            continue;
        }
        SimOutput output = std::move(queue_.front().output);
        queue_.pop_front();
        // Released because a callback may make the keyboard send again, and Queue needs this lock.
        guard.unlock();
        for (const auto& registration : registry_.OfChannel(output.channel)) {
            if (output.countChange) {
                Registry::NotifyCount(*registration, output.count);
            } else {
                Registry::NotifyReport(*registration, output.bytes.data(),
                                       static_cast<std::uint32_t>(output.bytes.size()));
            }
        }
        guard.lock();
    }
}

}  // namespace korvel
