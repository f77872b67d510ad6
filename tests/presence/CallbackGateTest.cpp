// The gate the library's callbacks pass to reach device presence.
#include "device/CallbackGate.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace rx::device {
namespace {

TEST(CallbackGate, CallsPassOnlyBetweenOpenAndClose) {
    CallbackGate gate;
    int calls = 0;
    const auto call = [&] { ++calls; };
    EXPECT_EQ(gate.Pass(call), 0);  // nothing to reach yet
    gate.Open();
    EXPECT_EQ(gate.Pass(call), 1);
    gate.Close();
    EXPECT_EQ(gate.Pass(call), 0);
    gate.Open();  // closed for good
    EXPECT_EQ(gate.Pass(call), 0);
    EXPECT_EQ(calls, 1);
}

// A call is inside when the gate closes: Close returns only after the call has left, so what the
// call reaches may go right after Close.
TEST(CallbackGate, CloseWaitsForTheCallInside) {
    CallbackGate gate;
    gate.Open();
    std::mutex lock;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    std::vector<std::string> order;

    std::thread library([&] {
        const int passed = gate.Pass([&] {
            std::unique_lock guard(lock);
            inside = true;
            changed.notify_all();
            changed.wait(guard, [&] { return release; });
            order.push_back("call left");
        });
        EXPECT_EQ(passed, 1);
    });
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return inside; });
    }
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        gate.Close();
        closed = true;
        std::lock_guard guard(lock);
        order.push_back("closed");
    });
    // Once a call is refused, the close has begun; the call inside still holds it up.
    while (gate.Pass([] {}) == 1) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(closed);
    {
        std::lock_guard guard(lock);
        release = true;
    }
    changed.notify_all();
    library.join();
    closer.join();
    EXPECT_EQ(order, (std::vector<std::string>{"call left", "closed"}));
}

}  // namespace
}  // namespace rx::device
