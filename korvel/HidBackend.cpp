/*
 * Reaches the keyboard through hidapi for listing, output reports and feature reports, and through
 * the device nodes with poll() for standing reads. A watcher thread keeps a list of paths for each
 * channel, and each standing read has its own thread that follows those lists by comparing
 * counters. lock_ guards the lists, the counters and the stop flag; readers are woken while it is
 * held, so they see the finished change once they get it. Sends hold a lock per channel instead.
 * Report and count notifications run on the reader and watcher threads without lock_.
 */
#include "korvel/HidBackend.h"

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace korvel {

namespace {

constexpr int kFallbackWatchPeriodMs = 5000;  // without udev announcements
constexpr std::size_t kReadCapacity = 1024;

// hidapi keeps its last error for calls without a device in one global, which opening and
// enumerating free and replace: those calls run one at a time.
std::mutex& GlobalCallLock() {
    static std::mutex lock;
    return lock;
}

hid_device* OpenPath(const std::string& path) {
    std::lock_guard guard(GlobalCallLock());
    return hid_open_path(path.c_str());
}

// The node's descriptor for reading, or -1. Non-blocking: the reader waits in poll().
int OpenForReading(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

void CloseNode(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

}  // namespace

HidBackend::WakeSignal::WakeSignal() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

HidBackend::WakeSignal::~WakeSignal() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

void HidBackend::WakeSignal::Raise() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
}

// One read resets the eventfd counter, so three raises cost a single wake-up. With nothing raised,
// the non-blocking read returns at once.
void HidBackend::WakeSignal::Clear() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count);
}

std::unique_ptr<Backend> HidBackend::Start(Registry& registry) {
    if (hid_init() != 0) {
        return nullptr;
    }
    return std::unique_ptr<Backend>(new HidBackend(registry));
}

HidBackend::HidBackend(Registry& registry)
    : registry_(registry), paths_(Enumerate()), stopSignal_(eventfd(0, EFD_CLOEXEC)) {
    // Started last, with the first listing already in paths_: DeviceCount can answer at once, and
    // keyboards present from the start are not reported as a count change.
    watcher_ = std::thread([this] { Watch(); });
}

HidBackend::~HidBackend() {
    {
        // The flag is set before the wake, under the lock the readers check it with, so a reader
        // either sees it or finds its signal raised.
        std::lock_guard guard(lock_);
        stopping_ = true;
        WakeReaders();
    }
    if (stopSignal_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(stopSignal_, &one, sizeof one);
    }
    // Joined before stopSignal_ is closed, because the watcher polls it. Without a stop signal
    // this can wait for the 5000 ms period to run out.
    watcher_.join();
    if (stopSignal_ >= 0) {
        close(stopSignal_);
    }
    for (std::thread& reader : readers_) {
        // Waits for a notification still running on that thread, so the backend must not be
        // destroyed from inside one.
        reader.join();
    }
    for (Writer& writer : writers_) {
        std::lock_guard guard(writer.lock);
        CloseWriter(writer);
    }
}

HidBackend::Paths HidBackend::Enumerate() {
    Paths paths;
    std::lock_guard guard(GlobalCallLock());
    hid_device_info* list = hid_enumerate(kVendorId, kProductId);
    for (const hid_device_info* info = list; info; info = info->next) {
        for (int c = 0; c < kChannelCount; ++c) {
            const ChannelUsage usage = UsageOf(static_cast<Channel>(c));
            if (info->usage_page == usage.usagePage && info->usage == usage.usage && info->path) {
                // hidapi's order is kept: the front path is the one used for sending and reading,
                // and the size is the keyboard count.
                paths[c].emplace_back(info->path);
            }
        }
    }
    hid_free_enumeration(list);
    return paths;
}

int HidBackend::DeviceCount(Channel channel) {
    std::lock_guard guard(lock_);
    return static_cast<int>(paths_[static_cast<int>(channel)].size());
}

std::string HidBackend::FirstPath(Channel channel) {
    std::lock_guard guard(lock_);
    const auto& paths = paths_[static_cast<int>(channel)];
    return paths.empty() ? std::string() : paths.front();
}

// Returns the channel's cached handle, opening it when needed, or null without a keyboard. The
// caller holds writer.lock; lock_ is held just while the path is copied, not during the open.
hid_device_* HidBackend::WriterDevice(Channel channel) {
    Writer& writer = writers_[static_cast<int>(channel)];
    const std::string path = FirstPath(channel);
    // Another node is now first, or none is: the old handle is closed, and reopened below if there
    // is a path.
    if (writer.device && writer.path != path) {
        CloseWriter(writer);
    }
    if (!writer.device && !path.empty()) {
        writer.device = OpenPath(path);
        writer.path = path;
    }
    return writer.device;
}

void HidBackend::CloseWriter(Writer& writer) {
    if (writer.device) {
        hid_close(writer.device);
        writer.device = nullptr;
    }
    writer.path.clear();
}

int HidBackend::Write(Channel channel, const std::uint8_t* data, std::size_t length) {
    Writer& writer = writers_[static_cast<int>(channel)];
    // Held through the write, so no other thread can close the handle while hidapi uses it.
    std::lock_guard guard(writer.lock);
    hid_device* device = WriterDevice(channel);
    if (!device) {
        return 0;
    }
    const int written = hid_write(device, data, length);
    if (written < 0) {
        CloseWriter(writer);  // reopened on the next send, once the keyboard is back
        return 0;
    }
    return written;
}

int HidBackend::GetFeature(Channel channel, std::uint8_t* data, std::size_t length) {
    Writer& writer = writers_[static_cast<int>(channel)];
    std::lock_guard guard(writer.lock);
    hid_device* device = WriterDevice(channel);
    // An absent keyboard is treated like a failed call, and both come out as 0.
    const int read = device ? hid_get_feature_report(device, data, length) : -1;
    return read > 0 ? read : 0;
}

int HidBackend::SendFeature(Channel channel, const std::uint8_t* data, std::size_t length) {
    Writer& writer = writers_[static_cast<int>(channel)];
    std::lock_guard guard(writer.lock);
    hid_device* device = WriterDevice(channel);
    const int sent = device ? hid_send_feature_report(device, data, length) : -1;
    return sent > 0 ? sent : 0;
}

void HidBackend::StartReading(const std::shared_ptr<Registration>& registration) {
    auto wake = std::make_shared<WakeSignal>();
    if (wake->Fd() < 0) {
        return;  // no descriptor left for it: the read never delivers, like a keyboard absent
    }
    {
        std::lock_guard guard(registration->wakeLock);
        // The hook shares ownership of the signal, so its descriptor stays open for as long as the
        // hook can be called.
        registration->wake = [wake] { wake->Raise(); };
    }
    // The signal and its thread are added under one lock, so a list change or a stop that follows
    // reaches this reader too.
    std::lock_guard guard(lock_);
    readerWakes_.push_back(wake);
    readers_.emplace_back([this, registration, wake] { Read(registration, wake); });
}

void HidBackend::WakeReaders() {
    for (const auto& wake : readerWakes_) {
        wake->Raise();
    }
}

// Each pass looks at the shared state under lock_, then either opens a node or waits for a report
// or a wake-up. It ends when the backend stops or the registration is retired.
void HidBackend::Read(std::shared_ptr<Registration> registration,
                      std::shared_ptr<WakeSignal> wake) {
    std::vector<std::uint8_t> buffer(kReadCapacity);
    int node = -1;
    std::uint64_t openedGeneration = 0;
    std::uint64_t openedListEvents = 0;
    bool failed = false;  // the last open or read failed: wait for the next list event
    const Channel channel = registration->channel;
    for (;;) {
        // Cleared before the state is read, so a change made after this still wakes the wait.
        wake->Clear();
        std::string path;
        {
            std::lock_guard guard(lock_);
            if (stopping_ || registration->retired) {
                break;
            }
            if (node >= 0 && openedGeneration != generation_) {
                CloseNode(node);  // the device list changed: reopen what is there now
            }
            if (failed && openedListEvents != listEvents_) {
                failed = false;
            }
            const auto& paths = paths_[static_cast<int>(channel)];
            if (node < 0 && !failed && !paths.empty()) {
                path = paths.front();
                // Taken together with the path: if the list moves from generation 4 to 5 during
                // the open, the next pass sees the difference and reopens.
                openedGeneration = generation_;
                openedListEvents = listEvents_;
            }
        }
        if (!path.empty()) {
            node = OpenForReading(path);
            failed = node < 0;
            // The state may have changed during the open, so it is checked again before waiting.
            continue;
        }
        pollfd waits[2] = {{wake->Fd(), POLLIN, 0}, {node, POLLIN, 0}};
        // Without a node only the wake signal is polled, so an absent keyboard costs no processor
        // time. A wake-up without node activity goes back to the state check.
        if (poll(waits, node >= 0 ? 2 : 1, -1) < 0 || node < 0 || waits[1].revents == 0) {
            continue;
        }
        const bool broken = (waits[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        // Tried even after a hangup flag, so a report still queued is delivered first.
        const ssize_t read = ::read(node, buffer.data(), buffer.size());
        if (read > 0) {
            Registry::NotifyReport(*registration, buffer.data(), static_cast<std::uint32_t>(read));
        } else if (read == 0 || broken || (errno != EAGAIN && errno != EINTR)) {
            // EAGAIN and EINTR leave a healthy node open. With an error flag set even they close
            // it, because poll() would keep returning at once.
            CloseNode(node);  // unplugged, most likely: the next list event tells
            failed = true;
        }
    }
    CloseNode(node);
    std::lock_guard guard(registration->wakeLock);
    registration->wake = nullptr;
}

void HidBackend::Watch() {
    for (;;) {
        pollfd waits[2] = {{stopSignal_, POLLIN, 0}, {monitor_.Fd(), POLLIN, 0}};
        const int watched = monitor_.Fd() >= 0 ? 2 : 1;
        // With both descriptors the wait has no limit. If either is missing, the 5000 ms timeout
        // makes sure that a list change or a stop is still noticed.
        const bool blocking = watched == 2 && stopSignal_ >= 0;  // something will wake it
        const int ready = poll(waits, watched, blocking ? -1 : kFallbackWatchPeriodMs);
        {
            std::lock_guard guard(lock_);
            if (stopping_) {
                return;
            }
        }
        if (ready < 0 && errno != EINTR) {
            return;  // nothing to wait on; the list stays as it is
        }
        Refresh(monitor_.Take());
    }
}

// Runs on the watcher thread alone, so leaving_ needs no lock. The enumeration is done before
// lock_ is taken and does not hold up senders or readers.
void HidBackend::Refresh(const HotplugMonitor::Announcements& announced) {
    for (const std::string& node : announced.added) {
        leaving_.erase(node);
    }
    leaving_.insert(announced.removed.begin(), announced.removed.end());
    Paths now = Enumerate();
    // udev may announce a removal before the device has left the list; a node stays left out
    // until the list no longer shows it or it is announced again.
    std::erase_if(leaving_, [&](const std::string& node) {
        return std::none_of(now.begin(), now.end(), [&](const auto& paths) {
            return std::find(paths.begin(), paths.end(), node) != paths.end();
        });
    });
    for (auto& paths : now) {
        // A node announced as removed but still listed is dropped here, so the count falls from 1
        // to 0 without waiting for hidapi's list to catch up.
        std::erase_if(paths, [&](const std::string& path) { return leaving_.count(path) != 0; });
    }
    const bool announcedAny =
        !announced.added.empty() || !announced.removed.empty() || !announced.changed.empty();
    std::unique_lock guard(lock_);
    if (now == paths_ && !announcedAny) {
        return;  // the slow poll without udev found nothing new: nobody needs waking
    }
    // Counts announcements even when the paths are the same, for instance when a node was only
    // changed: readers with a failed open try again, while open nodes stay open.
    ++listEvents_;
    WakeReaders();  // readers reopen after a change, or try again after a failed open
    if (now == paths_) {
        return;
    }
    const int control = static_cast<int>(Channel::Control);
    const bool countChanged = now[control].size() != paths_[control].size();
    paths_ = std::move(now);
    // One counter serves all the channels, so a change in one list makes each reader with an open
    // node reopen it.
    ++generation_;
    const int count = static_cast<int>(paths_[control].size());
    if (countChanged) {
        // Released before the callbacks run, because one that asks for DeviceCount would need the
        // same lock.
        guard.unlock();
        for (const auto& registration : registry_.OfChannel(Channel::Control)) {
            Registry::NotifyCount(*registration, count);
        }
    }
}

}  // namespace korvel
