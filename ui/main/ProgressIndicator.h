// The busy indicator of Apply: a thread of its own with a message loop. Message 1025 shows the
// progress picture and starts its animation timer; 1026 waits 100 ms, stops the timer and hides
// the picture, and ends the thread. What it does to the window is carried to the window's thread,
// where the window's objects live; while that thread writes to the keyboard, the picture comes up
// as soon as the writing ends and stays for at least 100 ms.
#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace rx::ui {

inline constexpr unsigned kProgressShowMessage = 1025;  // WM_USER + 1
inline constexpr unsigned kProgressHideMessage = 1026;  // WM_USER + 2

class ProgressIndicator {
  public:
    // `show(true)` and `show(false)` run on the thread of `window`, which outlives the indicator.
    ProgressIndicator(QObject& window, std::function<void(bool shown)> show);
    ~ProgressIndicator();

    // Starts the thread, after the previous one has ended.
    void Start();
    void Post(unsigned message);
    // Waits for the thread to end; every message posted before is handled.
    void Join();

  private:
    void Run();
    void OnWindowThread(bool shown);

    QObject& window_;
    std::function<void(bool)> show_;
    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<unsigned> queue_;
    std::thread thread_;
};

}  // namespace rx::ui
