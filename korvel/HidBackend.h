// The backend for real keyboards, over hidapi (hidraw). It finds the keyboard's three interfaces
// by vendor, product, usage page and usage; every standing read runs on its own thread with its
// own open of the interface; a watcher thread reads the device list again whenever udev announces
// a hidraw device coming, going or changing (or, without udev, every few seconds), reports every
// change of the keyboard count and makes readers and writers reopen after a change.
//
// Readers sleep until a report or a wake-up arrives: each waits on its hidraw node and on its own
// wake signal together, which the watcher raises after a device-list announcement, the registry
// when the read is retired, and the destructor at the stop. hidapi 0.13 neither hands out its
// descriptor nor lets a timed read be cut short, so readers open and read the node themselves
// (hidraw gives one report per read, as hidapi passes it on); writers and enumeration stay on
// hidapi. A reader that cannot open its node (or loses it) waits for the next announcement.
//
// hidapi is not safe for concurrent calls on one device, so each open handle belongs to exactly
// one thread (a reader) or is used only under its channel's lock (the writers), and is closed by
// that same owner.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "korvel/Backend.h"
#include "korvel/HotplugMonitor.h"

struct hid_device_;

namespace korvel {

class HidBackend : public Backend {
  public:
    // Null when hidapi cannot be initialised.
    static std::unique_ptr<Backend> Start(Registry& registry);
    ~HidBackend() override;

    int DeviceCount(Channel channel) override;
    [[nodiscard]] int Write(Channel channel, const std::uint8_t* data, std::size_t length) override;
    [[nodiscard]] int GetFeature(Channel channel, std::uint8_t* data, std::size_t length) override;
    [[nodiscard]] int SendFeature(Channel channel, const std::uint8_t* data,
                                  std::size_t length) override;
    void StartReading(const std::shared_ptr<Registration>& registration) override;

  private:
    using Paths = std::array<std::vector<std::string>, kChannelCount>;

    struct Writer {
        std::mutex lock;
        hid_device_* device = nullptr;
        std::string path;
    };

    // An eventfd a sleeping reader waits on besides its node; shared with the registration so
    // a retirement after the backend is gone signals nothing that was closed.
    class WakeSignal {
      public:
        WakeSignal();
        ~WakeSignal();
        WakeSignal(const WakeSignal&) = delete;
        WakeSignal& operator=(const WakeSignal&) = delete;
        int Fd() const { return fd_; }
        void Raise();
        void Clear();

      private:
        int fd_;
    };

    explicit HidBackend(Registry& registry);
    static Paths Enumerate();
    void Watch();
    // Takes the device list as it is now, without the nodes announced as removed.
    void Refresh(const HotplugMonitor::Announcements& announced);
    void Read(std::shared_ptr<Registration> registration, std::shared_ptr<WakeSignal> wake);
    void WakeReaders();  // call with lock_ held
    // Opens the channel's writer when needed; call with its lock held. Null when no keyboard.
    hid_device_* WriterDevice(Channel channel);
    void CloseWriter(Writer& writer);
    std::string FirstPath(Channel channel);

    Registry& registry_;
    // Listening before the first enumeration, so no change after it goes unannounced.
    HotplugMonitor monitor_;
    std::mutex lock_;
    Paths paths_;
    std::uint64_t generation_ = 0;  // counts device-list changes, so readers know to reopen
    // Counts the device-list announcements and changes the watcher saw, so a reader that could
    // not open its node tries again after the next one (a rule applied, a replug).
    std::uint64_t listEvents_ = 0;
    bool stopping_ = false;
    std::array<Writer, kChannelCount> writers_;
    std::vector<std::thread> readers_;
    std::vector<std::shared_ptr<WakeSignal>> readerWakes_;
    int stopSignal_ = -1;  // an eventfd that wakes the watcher for the stop
    // Nodes announced as removed that the device list may still show (the watcher's own).
    std::set<std::string> leaving_;
    std::thread watcher_;
};

}  // namespace korvel
