// Connects the simulated keyboard to the fake tree's nodes, on one thread: reports a program
// writes to the control and indicator nodes go to the keyboard; what the keyboard sends goes out
// on its interface's node at its due time; a change of its plug state plugs the tree in or out.
//
// A pty keeps no report boundaries, so the link frames what it reads by the interfaces' report
// sizes, and sends a report only once the program has taken the one before from that node (or
// nobody reads it: a node nobody holds open drops its reports, as hidraw does).
#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "VirtualKeyboardTree.h"
#include "korvel/SimKeyboard.h"

namespace virtual_keyboard {

class KeyboardLink {
  public:
    // Attaches to the keyboard (its memory loaded from `stateFile` when named) and plugs the
    // tree in when the keyboard counts as plugged.
    KeyboardLink(VirtualKeyboardTree& tree, const std::filesystem::path& stateFile);
    ~KeyboardLink();
    KeyboardLink(const KeyboardLink&) = delete;
    KeyboardLink& operator=(const KeyboardLink&) = delete;

    // 0 when the link could not start (the tree did not plug in, or no thread).
    int Started() const { return started_; }

  private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        korvel::SimOutput output;
    };

    void Queue(korvel::SimOutput output, std::chrono::microseconds delay);
    void Run();
    void ApplyPlugState(bool plugged);
    // Reads what the program wrote to an interface and hands whole reports to the keyboard.
    void TakeWrites(int interface);
    // Sends what is due, up to a report that waits for its node to be read.
    void SendDue(std::chrono::steady_clock::time_point now);
    bool NodeHoldsUnread(int interface) const;

    VirtualKeyboardTree& tree_;
    korvel::SimKeyboard& keyboard_;
    std::mutex lock_;
    std::deque<Pending> queue_;  // guarded by lock_
    bool stopping_ = false;      // guarded by lock_
    int wake_;                   // an eventfd: something queued, or the stop
    // Program sides of the nodes, held open so the keyboard's sides never see a hang-up and so
    // what waits unread there can be counted.
    std::array<int, kInterfaceCount> programSides_{-1, -1, -1};
    std::array<std::vector<std::uint8_t>, kInterfaceCount> partial_;
    std::chrono::steady_clock::time_point waitingSince_{};
    bool waiting_ = false;
    int started_ = 0;
    std::thread thread_;
};

}  // namespace virtual_keyboard
