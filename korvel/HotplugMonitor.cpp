/*
 * Turns udev's hidraw announcements into batches of device node paths. The constructor sets up a
 * filtered monitor, Fd lends its descriptor to a caller's poll, and Take drains what has arrived
 * without blocking. If setup fails at any step monitor_ ends up null, which Fd reports as -1 and
 * Take as an empty batch.
 */
#include "korvel/HotplugMonitor.h"

#include <libudev.h>
#include <poll.h>

#include <cstring>

namespace korvel {

HotplugMonitor::HotplugMonitor() : udev_(udev_new()) {
    if (!udev_) {
        return;
    }
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    // The filter goes in before receiving is enabled, so other subsystems' events are not queued
    // in between.
    if (monitor_ &&
        (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
         udev_monitor_enable_receiving(monitor_) < 0)) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
}

HotplugMonitor::~HotplugMonitor() {
    if (monitor_) {
        udev_monitor_unref(monitor_);
    }
    if (udev_) {
        udev_unref(udev_);
    }
}

int HotplugMonitor::Fd() const {
    return monitor_ ? udev_monitor_get_fd(monitor_) : -1;
}

HotplugMonitor::Announcements HotplugMonitor::Take() {
    Announcements announced;
    if (!monitor_) {
        return announced;
    }
    // The zero timeout makes poll report only what already waits, so the loop ends once the queue
    // is drained.
    pollfd waiting{Fd(), POLLIN, 0};
    while (poll(&waiting, 1, 0) > 0) {
        udev_device* device = udev_monitor_receive_device(monitor_);
        if (!device) {
            break;
        }
        const char* action = udev_device_get_action(device);
        const char* node = udev_device_get_devnode(device);
        // Both strings belong to the device, so they are copied into the batch before the unref
        // below.
        if (action && node) {
            if (std::strcmp(action, "remove") == 0) {
                announced.removed.emplace_back(node);
            } else if (std::strcmp(action, "add") == 0) {
                announced.added.emplace_back(node);
            } else {
                announced.changed.emplace_back(node);
            }
        }
        udev_device_unref(device);
    }
    return announced;
}

}  // namespace korvel
