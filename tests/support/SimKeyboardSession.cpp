/*
 * Binds the simulated keyboard through the program's own start-up binding and lets tests reach its
 * memory areas. The first call of Instance does the binding, and from then on reports and count
 * changes pass through two lambdas to whatever handlers are set at that moment. The reset and area
 * calls go straight to the simulator.
 */
#include "tests/support/SimKeyboardSession.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "device/KorvelBinding.h"
#include "korvel/korvel_sim.h"

namespace rx::test {

SimKeyboard& SimKeyboard::Instance() {
    static SimKeyboard* keyboard = [] {
        // The lambdas below keep this raw pointer, so the object must live as long as the binding.
        auto* sim = new SimKeyboard;
        ::setenv("RX07B_DEVICE", "sim", 1);
        int count = 0;
        const int bound = device::BindDeviceService(
            RX_DIST_DIR,
            [sim](std::span<const std::uint8_t> report) {
                // Held while the handler runs, so a handler must not call SetHandlers, which locks
                // the same non-recursive mutex.
                std::lock_guard lock(sim->handlersLock);
                if (sim->onEvent) {
                    sim->onEvent(report);
                }
            },
            [sim](int newCount) {
                std::lock_guard lock(sim->handlersLock);
                if (sim->onCount) {
                    sim->onCount(newCount);
                }
            },
            sim->exchange, count);
        if (bound != 1) {
            ADD_FAILURE() << "the simulated keyboard could not be bound from " << RX_DIST_DIR;
            std::abort();
        }
        return sim;
    }();
    return *keyboard;
}

void SimKeyboard::Reset(std::uint8_t macroUnits) {
    korvel_sim_reset();
    // Comes after the reset so that the value is laid over the factory state.
    korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, 11, &macroUnits, 1);
}

std::vector<std::uint8_t> SimKeyboard::Area(int area) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(korvel_sim_area_size(area)));
    korvel_sim_read_area(area, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

void SimKeyboard::SetArea(int area, std::span<const std::uint8_t> bytes) {
    korvel_sim_write_area(area, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void SimKeyboard::SetHandlers(std::function<void(std::span<const std::uint8_t>)> event,
                              std::function<void(int)> count) {
    // Both handlers change under one lock; an empty function switches its delivery off.
    std::lock_guard lock(handlersLock);
    onEvent = std::move(event);
    onCount = std::move(count);
}

}  // namespace rx::test
