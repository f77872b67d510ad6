#include "korvel/HidBackend.h"

#include <hidapi/hidapi.h>

#include <chrono>

namespace korvel {

namespace {

constexpr auto kWatchPeriod = std::chrono::milliseconds(500);
constexpr auto kReopenPause = std::chrono::milliseconds(100);
constexpr int kReadTimeoutMs = 100;  // how soon a reader notices it was retired
constexpr std::size_t kReadCapacity = 1024;

}  // namespace

std::unique_ptr<Backend> HidBackend::Start(Registry& registry) {
    if (hid_init() != 0) {
        return nullptr;
    }
    return std::unique_ptr<Backend>(new HidBackend(registry));
}

HidBackend::HidBackend(Registry& registry) : registry_(registry), paths_(Enumerate()) {
    watcher_ = std::thread([this] { Watch(); });
}

HidBackend::~HidBackend() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    watcher_.join();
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
        writer.device = hid_open_path(path.c_str());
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
                    changed_.wait_for(guard, kWatchPeriod);
                    continue;
                }
                path = paths.front();
                openedGeneration = generation_;
            }
        }
        if (!device) {
            device = hid_open_path(path.c_str());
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
    std::unique_lock guard(lock_);
    while (!stopping_) {
        changed_.wait_for(guard, kWatchPeriod, [this] { return stopping_; });
        if (stopping_) {
            break;
        }
        guard.unlock();
        Paths now = Enumerate();
        guard.lock();
        if (now == paths_) {
            continue;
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
            guard.lock();
        }
    }
}

}  // namespace korvel
