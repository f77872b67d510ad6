// The backend that connects the library's calls to the simulated keyboard. What the keyboard
// sends is queued and delivered in order, each item at its due time, on one delivery thread. While
// it runs, the keyboard also takes requests from this user's other processes on its control socket.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "korvel/Backend.h"
#include "korvel/SimControlServer.h"
#include "korvel/SimKeyboard.h"

namespace korvel {

class SimBackend : public Backend {
  public:
    // Attaches to the keyboard; `stateFile` may be empty. RX07B_SIM_LATENCY_MS, when a valid
    // latency, sets the keyboard's latency.
    SimBackend(Registry& registry, const std::filesystem::path& stateFile);
    ~SimBackend() override;

    int DeviceCount(Channel channel) override;
    [[nodiscard]] int Write(Channel channel, const std::uint8_t* data, std::size_t length) override;
    [[nodiscard]] int GetFeature(Channel channel, std::uint8_t* data, std::size_t length) override;
    [[nodiscard]] int SendFeature(Channel channel, const std::uint8_t* data,
                                  std::size_t length) override;
    void StartReading(const std::shared_ptr<Registration>& registration) override;

  private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        SimOutput output;
    };

    void Queue(SimOutput output, std::chrono::microseconds delay);
    void Deliver();

    Registry& registry_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Pending> queue_;
    bool stopping_ = false;
    std::thread delivery_;
    SimControlServer control_;
};

}  // namespace korvel
