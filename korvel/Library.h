// The library's process-wide state: the backend chosen at Init, and the registrations. The
// exports reach the backend only through WithBackend, so End can take it away safely.
#pragma once

#include <memory>
#include <shared_mutex>

#include "korvel/Backend.h"
#include "korvel/Registry.h"

namespace korvel {

class Library {
  public:
    static Library& Instance();

    // Starts the backend RX07B_DEVICE names ("sim", "fail-init" to fail, else hidapi). 1, or 0
    // when it cannot start. A second Init while started changes nothing and returns 1.
    [[nodiscard]] int Init();
    // Ends every registration and stops the backend. Refused (0) from inside a callback, whose
    // thread the backend would have to wait for.
    [[nodiscard]] int End();

    Registry& Registrations() { return registry_; }

    // Runs `call(backend)` while the backend cannot be stopped; 0 when none is started.
    template <class Call>
    [[nodiscard]] int WithBackend(Call&& call) {
        std::shared_lock guard(lock_);
        return backend_ ? call(*backend_) : 0;
    }

  private:
    std::shared_mutex lock_;
    std::unique_ptr<Backend> backend_;
    Registry registry_;
};

}  // namespace korvel
