// The process-wide start-up record shared by all threads, and the objects the running copy owns
// from start-up to shutdown.
#pragma once

#include <QWidget>
#include <memory>

#include "platform/NamedEvents.h"
#include "platform/qt/InstanceLock.h"
#include "platform/qt/RunningCopyChannel.h"

namespace rx::shell {

// Starting hidden is device presence's to keep (device/DevicePresence.h).
struct StartupState {
    // UI thread only.
    platform::InstanceLock instanceLock;
    platform::NamedEvents namedEvents;
    std::unique_ptr<platform::RunningCopyChannel> windowMark;
};

StartupState& State();

// Ends the process at once with exit code 0, running no destructors: library threads may still
// call back, and nothing needs saving at the points that use this.
[[noreturn]] void EndProcessAtOnce();

}  // namespace rx::shell
