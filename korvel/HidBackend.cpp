#include "korvel/HidBackend.h"

#include <hidapi/hidapi.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace korvel {

namespace {

constexpr int kFallbackWatchPeriodMs = 5000;  // without udev announcements
constexpr auto kReopenPause = std::chrono::milliseconds(100);
// How soon a reader notices it was retired or the library ends; a longer wait costs nothing
// while reports come, and an unplugged keyboard ends the read at once.
constexpr int kReadTimeoutMs = 1000;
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

}  // namespace

std::unique_ptr<Backend> HidBackend::Start(Registry& registry) {
    if (hid_init() != 0) {
        return nullptr;
    }
    return std::unique_ptr<Backend>(new HidBackend(registry));
}

HidBackend::HidBackend(Registry& registry)
    : registry_(registry), paths_(Enumerate()), stopSignal_(eventfd(0, EFD_CLOEXEC)) {
    watcher_ = std::thread([this] { Watch(); });
}

HidBackend::~HidBackend() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (stopSignal_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(stopSignal_, &one, sizeof one);
    }
    watcher_.join();
    if (stopSignal_ >= 0) {
        close(stopSignal_);
    }
    for (std::thread& reader : readers_) {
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

hid_device_* HidBackend::WriterDevice(Channel channel) {
    Writer& writer = writers_[static_cast<int>(channel)];
    const std::string path = FirstPath(channel);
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
    std::lock_guard guard(lock_);
    readers_.emplace_back([this, registration] { Read(registration); });
}

void HidBackend::Read(std::shared_ptr<Registration> registration) {
    std::vector<std::uint8_t> buffer(kReadCapacity);
    hid_device* device = nullptr;
    std::uint64_t openedGeneration = 0;
    const Channel channel = registration->channel;
    for (;;) {
        std::string path;
        {
            std::unique_lock guard(lock_);
            if (stopping_ || registration->retired) {
                break;
            }
            if (device && openedGeneration != generation_) {
                hid_close(device);  // the device list changed: reopen what is there now
                device = nullptr;
            }
            if (!device) {
                const auto& paths = paths_[static_cast<int>(channel)];
                if (paths.empty()) {
                    changed_.wait(guard);  // the watcher tells of every change, and the stop
                    continue;
                }
                path = paths.front();
                openedGeneration = generation_;
            }
        }
        if (!device) {
            device = OpenPath(path);
            if (!device) {
                std::this_thread::sleep_for(kReopenPause);
            }
            continue;
        }
        const int read = hid_read_timeout(device, buffer.data(), buffer.size(), kReadTimeoutMs);
        if (read < 0) {
            hid_close(device);
            device = nullptr;
            std::this_thread::sleep_for(kReopenPause);
        } else if (read > 0) {
            Registry::NotifyReport(*registration, buffer.data(), static_cast<std::uint32_t>(read));
        }
    }
    if (device) {
        hid_close(device);
    }
}

void HidBackend::Watch() {
    for (;;) {
        pollfd waits[2] = {{stopSignal_, POLLIN, 0}, {monitor_.Fd(), POLLIN, 0}};
        const int watched = monitor_.Fd() >= 0 ? 2 : 1;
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
        std::erase_if(paths, [&](const std::string& path) { return leaving_.count(path) != 0; });
    }
    std::unique_lock guard(lock_);
    if (now == paths_) {
        return;
    }
    const int control = static_cast<int>(Channel::Control);
    const bool countChanged = now[control].size() != paths_[control].size();
    paths_ = std::move(now);
    ++generation_;
    const int count = static_cast<int>(paths_[control].size());
    changed_.notify_all();
    if (countChanged) {
        guard.unlock();
        for (const auto& registration : registry_.OfChannel(Channel::Control)) {
            Registry::NotifyCount(*registration, count);
        }
    }
}

}  // namespace korvel
