#include "korvel/Library.h"

#include <cstdlib>
#include <string_view>

#include "korvel/HidBackend.h"
#include "korvel/SimBackend.h"

namespace korvel {

namespace {

constexpr const char* kDeviceVariable = "RX07B_DEVICE";
constexpr const char* kStateVariable = "RX07B_SIM_STATE";
constexpr std::string_view kSimDevice = "sim";
constexpr std::string_view kFailingDevice = "fail-init";

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

Library& Library::Instance() {
    // Never destroyed, for the same reason as the simulated keyboard: library threads outlive
    // static destruction, and nothing is called at exit.
    static Library* library = new Library;
    return *library;
}

int Library::Init() {
    std::unique_lock guard(lock_);
    if (backend_) {
        return 1;
    }
    const std::string_view device = Environment(kDeviceVariable);
    if (device == kFailingDevice) {
        return 0;
    }
    if (device == kSimDevice) {
        backend_ = std::make_unique<SimBackend>(registry_, Environment(kStateVariable));
    } else {
        backend_ = HidBackend::Start(registry_);
    }
    return backend_ ? 1 : 0;
}

int Library::End() {
    if (Registry::InCallback()) {
        return 0;
    }
    std::unique_ptr<Backend> stopped;
    {
        std::unique_lock guard(lock_);
        stopped = std::move(backend_);
    }
    // Outside the lock: callbacks still running may call exports, which then find no backend.
    registry_.RemoveAll();
    stopped.reset();
    return 1;
}

}  // namespace korvel
