// The one thread that writes to the keyboard on behalf of the window. A command hands it a job
// (the device exchange, under the locks the job takes itself) and a completion that gets the
// job's result back on the user-interface thread, so the window keeps repainting while the
// keyboard answers. One job at a time: while a job runs, or its completion has not run yet, the
// worker is busy and refuses the next one, so the exchange with the keyboard stays in one file.
#pragma once

#include <QObject>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace rx::ui {

// Run's answer when a job is still running: the caller tells the user the keyboard is busy.
inline constexpr int kKeyboardBusy = -1;

class KeyboardWorker {
  public:
    // Made on the user-interface thread; completions are carried to the thread it was made on.
    KeyboardWorker();
    // Lets the current job finish, then ends the thread; completions still on their way are
    // dropped. A job that waits for the user-interface thread (a question, a sent window message)
    // needs WaitIdle first.
    ~KeyboardWorker();
    KeyboardWorker(const KeyboardWorker&) = delete;
    KeyboardWorker& operator=(const KeyboardWorker&) = delete;

    // Runs `job` on the worker thread, then `completion(result)` on the user-interface thread
    // while `receiver` still exists; when it is gone the completion is dropped, the job having
    // finished all the same. 1 when the job was taken, kKeyboardBusy when another one has not
    // completed yet. User-interface thread.
    template <typename Job, typename Completion>
    int Run(QObject& receiver, Job job, Completion completion) {
        using Result = std::invoke_result_t<Job&>;
        auto result = std::make_shared<std::optional<Result>>();
        return Start(
            receiver, [job = std::move(job), result]() mutable { result->emplace(job()); },
            [completion = std::move(completion), result]() mutable {
                completion(std::move(**result));
            });
    }

    // From Run until the completion has run or was dropped. User-interface thread.
    bool Busy() const { return busy_; }
    // Returns once the job taken last has finished and its completion has run or was dropped;
    // never cuts a job short. Meanwhile the user-interface thread keeps handling queued events
    // (user input excepted), so a job waiting for it, a question or a sent message, gets its
    // answer. For the closing sequence. User-interface thread.
    void WaitIdle();

  private:
    friend class CompletionRelay;

    int Start(QObject& receiver, std::function<void()> job, std::function<void()> completion);
    void Loop();
    // Runs the finished job's completion; user-interface thread.
    void Deliver();

    // Lives on the user-interface thread; queued completions go through it, so that they are
    // dropped with the worker.
    std::unique_ptr<QObject> relay_;
    // User-interface thread only.
    bool busy_ = false;

    std::mutex lock_;
    std::condition_variable changed_;
    std::function<void()> pending_;
    // Runs on the user-interface thread once the pending job has finished.
    std::function<void()> pendingFinish_;
    // The finished job's completion, handed over under the lock (not inside a queued call, whose
    // hand-over inside Qt the thread sanitizer cannot see).
    std::function<void()> delivered_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace rx::ui
