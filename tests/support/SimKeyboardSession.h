// The simulated keyboard behind the program's own start-up binding, for tests that talk to a
// keyboard.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "device/CommandExchange.h"

namespace rx::test {

// The simulated keyboard behind the program's binding, bound once per test program. Event reports
// and count changes go to the handlers a test sets.
struct SimKeyboard {
    static SimKeyboard& Instance();
    device::CommandExchange& Exchange() { return *exchange; }
    // Factory state with the macro space set to `macroUnits` × 128 bytes.
    void Reset(std::uint8_t macroUnits);
    std::vector<std::uint8_t> Area(int area);
    void SetArea(int area, std::span<const std::uint8_t> bytes);

    void SetHandlers(std::function<void(std::span<const std::uint8_t>)> onEvent,
                     std::function<void(int)> onCount);

    device::CommandExchange* exchange = nullptr;
    std::mutex handlersLock;
    std::function<void(std::span<const std::uint8_t>)> onEvent;
    std::function<void(int)> onCount;
};

}  // namespace rx::test
