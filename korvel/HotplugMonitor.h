// Plugging and unplugging of hidraw devices as udev announces them, so the backend's watcher can
// block until something happens instead of polling the device list. Without udev (no monitor can
// be made) Fd() is -1 and the watcher falls back to a slow poll.
#pragma once

#include <string>
#include <vector>

struct udev;
struct udev_monitor;

namespace korvel {

class HotplugMonitor {
  public:
    HotplugMonitor();
    ~HotplugMonitor();
    HotplugMonitor(const HotplugMonitor&) = delete;
    HotplugMonitor& operator=(const HotplugMonitor&) = delete;

    // The device nodes announced as added, as removed and as changed (a rule applied again,
    // which may have changed who may open them), in one batch.
    struct Announcements {
        std::vector<std::string> added;
        std::vector<std::string> removed;
        std::vector<std::string> changed;
    };

    // Readable when an announcement waits; -1 without a monitor.
    int Fd() const;
    // Takes every waiting announcement.
    Announcements Take();

  private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

}  // namespace korvel
