// The standing reads callers registered, and the one place that runs their callbacks.
//
// Each registration owns the request record handed to its callback. A registration's callbacks
// never overlap: every notification takes the registration's own lock, and retiring one waits
// for a callback in progress (unless it is retired from inside that very callback).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "korvel/Channel.h"
#include "korvel/korvel.h"

namespace korvel {

struct Registration {
    Channel channel;
    KorvelUnitId unit;
    KorvelCallback callback;
    KorvelRequest request{};
    KorvelInputRecord input{};
    std::mutex callLock;
    bool active = true;                // guarded by callLock
    std::atomic<bool> retired{false};  // for reader threads, which check it when woken
    // Set by a backend whose reader sleeps until something happens: wakes it once retired.
    std::mutex wakeLock;
    std::function<void()> wake;  // guarded by wakeLock
};

class Registry {
  public:
    // A new request id; standing reads and one-shot requests share the sequence, 0 is never used.
    std::uint64_t NewRequestId();

    std::shared_ptr<Registration> Add(const KorvelUnitId& unit, Channel channel,
                                      KorvelCallback callback, std::uint32_t tag);
    // Removes and retires the registration with that id or request record; unknown ones are
    // ignored. 1 when one was removed.
    [[nodiscard]] int Remove(std::uint64_t requestId);
    [[nodiscard]] int RemoveByRequest(const void* request);
    void RemoveAll();

    std::vector<std::shared_ptr<Registration>> OfChannel(Channel channel) const;

    // Runs the registration's callback with a kind-1 notification for `length` received bytes.
    static void NotifyReport(Registration& registration, const std::uint8_t* data,
                             std::uint32_t length);
    // Runs the registration's callback with a kind-0 notification of the new keyboard count.
    static void NotifyCount(Registration& registration, int count);
    // Whether this thread is running a callback now.
    static bool InCallback();

  private:
    static void Retire(Registration& registration);

    mutable std::mutex lock_;
    std::uint64_t lastId_ = 0;
    std::map<std::uint64_t, std::shared_ptr<Registration>> registrations_;
};

}  // namespace korvel
