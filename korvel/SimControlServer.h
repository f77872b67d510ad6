// Serves the control socket of a simulated keyboard: one thread waits for connections and carries
// out one request line per connection (korvel/control/SimControlRequest.h), for peers of this
// user only. Independent of the backend, so any process hosting a simulated keyboard can serve it.
#pragma once

#include <filesystem>
#include <string>
#include <thread>

#include "korvel/SimKeyboard.h"
#include "korvel/control/SimControlRequest.h"
#include "platform/LocalSocket.h"

namespace korvel {

class SimControlServer {
  public:
    SimControlServer(SimKeyboard& keyboard, std::filesystem::path socket);
    ~SimControlServer();
    SimControlServer(const SimControlServer&) = delete;
    SimControlServer& operator=(const SimControlServer&) = delete;

    // 1 serving, 0 another live process already serves the path (it keeps it), negative when the
    // socket cannot be made. Serving already counts as 1.
    [[nodiscard]] int Start();
    // Ends the thread and removes the socket; nothing when not serving.
    void Stop();

  private:
    void Serve();
    void Answer(int connection);
    std::string Carry(const SimControlRequest& request);
    std::string StateText();

    SimKeyboard& keyboard_;
    std::filesystem::path socket_;
    rx::platform::LocalListener listener_;
    int wake_ = -1;  // an eventfd the stopping thread signals
    std::thread thread_;
};

}  // namespace korvel
