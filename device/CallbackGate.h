// A gate that calls from other threads (the device-service library's callbacks) pass through to
// reach an object. It opens once the object exists; Close() shuts it for good and waits until the
// calls in flight have left, so the object can go while the library still holds the callbacks.
#pragma once

#include <condition_variable>
#include <mutex>
#include <utility>

namespace rx::device {

class CallbackGate {
  public:
    // Lets calls through from now on, unless the gate was closed already.
    void Open();
    // Shuts the gate for good and returns once no call is inside. Never from inside a call.
    void Close();

    // Runs `call` and returns 1 while the gate is open; 0 without running it when shut.
    template <typename Call>
    [[nodiscard]] int Pass(Call&& call) {
        if (!Enter()) {
            return 0;
        }
        struct Leaving {
            CallbackGate& gate;
            ~Leaving() { gate.Leave(); }
        } leaving{*this};
        std::forward<Call>(call)();
        return 1;
    }

  private:
    [[nodiscard]] bool Enter();
    void Leave();

    std::mutex lock_;
    std::condition_variable left_;
    int inside_ = 0;
    bool open_ = false;
    bool closed_ = false;
};

}  // namespace rx::device
