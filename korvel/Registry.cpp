/*
 * Keeps the standing registrations in a map by request id and runs their callbacks. Notifications
 * pass through Deliver, which holds the registration's callLock around the callback; removal takes
 * the entry out of the map under lock_ and retires it after letting lock_ go. A thread-local
 * pointer marks the registration whose callback is running, so a callback can remove its own
 * registration without locking callLock twice.
 */
#include "korvel/Registry.h"

namespace korvel {

namespace {

// The registration whose callback this thread is running, so that retiring it from inside its
// own callback does not wait for itself.
thread_local const Registration* tCurrentRegistration = nullptr;

void Run(Registration& registration, std::uint32_t kind) {
    KorvelNotification notification{};
    notification.kind = kind;
    notification.request = &registration.request;
    // Callbacks can nest on one thread: when A's callback sets off B's, the pointer goes from A to
    // B and back to A, so A still counts as running afterwards.
    const Registration* outer = tCurrentRegistration;
    tCurrentRegistration = &registration;
    registration.callback(&notification);
    tCurrentRegistration = outer;
}

// Fills the registration's request and runs its callback, under its call lock unless this thread
// is already inside that callback, so one registration never runs two callbacks at once.
void Deliver(Registration& registration, std::uint32_t kind, std::uint32_t length,
             const std::uint8_t* data, std::uint32_t usagePage) {
    std::unique_lock guard(registration.callLock, std::defer_lock);
    if (tCurrentRegistration != &registration) {
        guard.lock();
    }
    // Checked under callLock, so a delivery that waited while another thread retired the
    // registration stops here.
    if (!registration.active) {
        return;
    }
    KorvelRequest& request = registration.request;
    request.length = length;
    // The channel decides where the bytes appear: Control uses controlData, Event uses input, and
    // Indicator leaves both null, as does a count change, which has no data.
    request.controlData = registration.channel == Channel::Control ? data : nullptr;
    registration.input.data = data;
    request.input = data && registration.channel == Channel::Event ? &registration.input : nullptr;
    request.usagePage = usagePage;
    Run(registration, kind);
    // The bytes are valid only during the callback; leave no dangling pointer behind.
    request.controlData = nullptr;
    registration.input.data = nullptr;
    request.input = nullptr;
}

}  // namespace

std::uint64_t Registry::NewRequestId() {
    std::lock_guard guard(lock_);
    return ++lastId_;
}

std::shared_ptr<Registration> Registry::Add(const KorvelUnitId& unit, Channel channel,
                                            KorvelCallback callback, std::uint32_t tag) {
    auto registration = std::make_shared<Registration>();
    registration->channel = channel;
    registration->unit = unit;
    registration->callback = callback;
    registration->request.tag = tag;
    // Points into the same heap object, so it stays valid as long as the registration does.
    registration->request.unit = &registration->unit;
    std::lock_guard guard(lock_);
    registration->request.requestId = ++lastId_;
    registrations_[lastId_] = registration;
    return registration;
}

int Registry::Remove(std::uint64_t requestId) {
    std::shared_ptr<Registration> removed;
    {
        std::lock_guard guard(lock_);
        auto it = registrations_.find(requestId);
        if (it == registrations_.end()) {
            return 0;
        }
        removed = std::move(it->second);
        registrations_.erase(it);
    }
    // Called without lock_, because Retire may wait for a callback that itself needs the registry.
    // The local shared_ptr keeps the registration alive meanwhile.
    Retire(*removed);
    return 1;
}

int Registry::RemoveByRequest(const void* request) {
    // Zero can mean "not found" because lastId_ is incremented before each use, making 1 the first
    // id.
    std::uint64_t id = 0;
    {
        std::lock_guard guard(lock_);
        for (const auto& [key, registration] : registrations_) {
            if (&registration->request == request) {
                id = key;
            }
        }
    }
    return id ? Remove(id) : 0;
}

void Registry::RemoveAll() {
    std::map<std::uint64_t, std::shared_ptr<Registration>> removed;
    {
        std::lock_guard guard(lock_);
        removed.swap(registrations_);
    }
    for (auto& [id, registration] : removed) {
        Retire(*registration);
    }
}

std::vector<std::shared_ptr<Registration>> Registry::OfChannel(Channel channel) const {
    // The copies keep the registrations alive after lock_ is released; one retired in the meantime
    // is turned away by Deliver.
    std::vector<std::shared_ptr<Registration>> found;
    std::lock_guard guard(lock_);
    for (const auto& [id, registration] : registrations_) {
        if (registration->channel == channel) {
            found.push_back(registration);
        }
    }
    return found;
}

void Registry::NotifyReport(Registration& registration, const std::uint8_t* data,
                            std::uint32_t length) {
    Deliver(registration, KORVEL_KIND_REPORT, length, data,
            UsageOf(registration.channel).usagePage);
}

void Registry::NotifyCount(Registration& registration, int count) {
    // The count travels in the request's length field, so one keyboard arrives as length 1 without
    // bytes.
    Deliver(registration, KORVEL_KIND_COUNT_CHANGED, static_cast<std::uint32_t>(count), nullptr, 0);
}

bool Registry::InCallback() {
    return tCurrentRegistration != nullptr;
}

void Registry::Retire(Registration& registration) {
    // Set before the wake-up, so a reader that wakes finds it already true.
    registration.retired = true;
    {
        std::lock_guard guard(registration.wakeLock);
        if (registration.wake) {
            registration.wake();
        }
    }
    // This thread already holds callLock further up its stack, and locking a std::mutex again is
    // undefined.
    if (tCurrentRegistration == &registration) {
        registration.active = false;
        return;
    }
    std::lock_guard guard(registration.callLock);
    registration.active = false;
}

}  // namespace korvel
