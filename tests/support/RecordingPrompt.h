// The prompt tests install: records every message box and answers it with its default button,
// answers the colour dialog with a set colour (or cancels) and records what it was asked. It is
// the process-wide prompt for its lifetime, and may be called from any thread (device threads
// show message boxes too). It also notes every box asked while a key store lock was held. As the
// program's prompt does, it gives every question its default answer once shut down, also the one
// open at that moment.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Prompt.h"
#include "platform/StoreLocks.h"

namespace rx::test {

class RecordingPrompt : public platform::Prompt {
  public:
    RecordingPrompt() : previous_(platform::SetPrompt(this)) {}
    ~RecordingPrompt() override { platform::SetPrompt(previous_); }
    RecordingPrompt(const RecordingPrompt&) = delete;
    RecordingPrompt& operator=(const RecordingPrompt&) = delete;

    std::vector<platform::MessageRequest> Requests() const { return Locked(requests_); }
    std::vector<std::u16string> Texts() const { return Field(&platform::MessageRequest::text); }
    std::vector<std::u16string> Captions() const {
        return Field(&platform::MessageRequest::caption);
    }
    std::vector<platform::PromptIcon> Icons() const {
        return Field(&platform::MessageRequest::icon);
    }
    // How many boxes were asked while the key store lock or the send lock was held by anyone.
    int AskedUnderLock() const {
        std::lock_guard guard(lock_);
        return askedUnderLock_;
    }
    std::vector<std::uint32_t> ColoursAsked() const { return Locked(coloursAsked_); }
    void SetColourAnswer(std::optional<std::uint32_t> answer) {
        std::lock_guard guard(lock_);
        colourAnswer_ = answer;
    }

    // The next boxes get these answers, in order; then the default buttons again.
    void QueueAnswers(std::vector<platform::PromptAnswer> answers) {
        std::lock_guard guard(lock_);
        answers_.insert(answers_.end(), answers.begin(), answers.end());
    }
    // The next file dialogs, open or save, choose these files (nullopt: cancelled); then every
    // file dialog is cancelled again.
    void QueueFiles(std::vector<std::optional<std::filesystem::path>> files) {
        std::lock_guard guard(lock_);
        files_.insert(files_.end(), files.begin(), files.end());
    }
    std::vector<platform::FileRequest> FileRequests() const { return Locked(fileRequests_); }

    // Runs `whileOpen` inside the next question or dialog asked, before it is answered: what the
    // nested event loop of a real dialog runs meanwhile. That question's answer is taken first,
    // so questions asked while `whileOpen` runs get the answers queued after it.
    void WhileNextOpen(std::function<void()> whileOpen) {
        std::lock_guard guard(lock_);
        whileOpen_ = std::move(whileOpen);
    }
    // Runs `hook` on the asking thread with every box before it is answered: what happens right
    // after a question can be set up there.
    void WhenAsked(std::function<void(const platform::MessageRequest&)> hook) {
        std::lock_guard guard(lock_);
        whenAsked_ = std::move(hook);
    }
    // How many questions and dialogs were asked after the prompt was shut down.
    int AskedAfterShutdown() const {
        std::lock_guard guard(lock_);
        return askedAfterShutdown_;
    }
    void Shutdown() override {
        std::lock_guard guard(lock_);
        shutDown_ = true;
    }

    platform::PromptAnswer Ask(const platform::MessageRequest& request) override {
        const bool underLock = StoreLockHeld();
        std::function<void(const platform::MessageRequest&)> hook;
        {
            std::lock_guard guard(lock_);
            hook = whenAsked_;
        }
        if (hook) {
            hook(request);
        }
        std::unique_lock guard(lock_);
        requests_.push_back(request);
        askedUnderLock_ += underLock ? 1 : 0;
        platform::PromptAnswer answer = request.defaultButton;
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.erase(answers_.begin());
        }
        return Answer(guard, answer, request.defaultButton);
    }
    std::optional<std::filesystem::path> OpenFile(const platform::FileRequest& request) override {
        return NextFile(request);
    }
    std::optional<std::filesystem::path> SaveFile(const platform::FileRequest& request) override {
        return NextFile(request);
    }
    std::optional<std::uint32_t> PickColour(std::uint32_t initial) override {
        std::unique_lock guard(lock_);
        coloursAsked_.push_back(initial);
        return Answer(guard, colourAnswer_, std::optional<std::uint32_t>());
    }

  private:
    std::optional<std::filesystem::path> NextFile(const platform::FileRequest& request) {
        std::unique_lock guard(lock_);
        fileRequests_.push_back(request);
        std::optional<std::filesystem::path> file;
        if (!files_.empty()) {
            file = files_.front();
            files_.erase(files_.begin());
        }
        return Answer(guard, file, std::optional<std::filesystem::path>());
    }
    // `answer`, after the question's time on screen; `fallback` once shut down. Called with the
    // lock held, which it gives up while `whileOpen` runs.
    template <typename T>
    T Answer(std::unique_lock<std::mutex>& guard, T answer, T fallback) {
        if (shutDown_) {
            ++askedAfterShutdown_;
            return fallback;
        }
        if (const auto whileOpen = std::exchange(whileOpen_, nullptr)) {
            guard.unlock();
            whileOpen();
            guard.lock();
        }
        return shutDown_ ? fallback : answer;
    }
    // Tried from another thread: the key store lock is recursive, so the asking thread itself
    // would always get it.
    static bool StoreLockHeld() {
        bool held = false;
        std::thread([&held] {
            std::unique_lock store(platform::KeyStoreLock(), std::try_to_lock);
            std::unique_lock send(platform::SendLock(), std::try_to_lock);
            held = !store.owns_lock() || !send.owns_lock();
        }).join();
        return held;
    }
    template <typename T>
    std::vector<T> Locked(const std::vector<T>& values) const {
        std::lock_guard guard(lock_);
        return values;
    }
    template <typename T>
    std::vector<T> Field(T platform::MessageRequest::*field) const {
        std::lock_guard guard(lock_);
        std::vector<T> values(requests_.size());
        std::transform(requests_.begin(), requests_.end(), values.begin(),
                       [field](const platform::MessageRequest& r) { return r.*field; });
        return values;
    }

    platform::Prompt* previous_;
    mutable std::mutex lock_;
    std::vector<platform::MessageRequest> requests_;
    int askedUnderLock_ = 0;
    std::vector<std::uint32_t> coloursAsked_;
    std::optional<std::uint32_t> colourAnswer_;
    std::vector<platform::PromptAnswer> answers_;
    std::vector<std::optional<std::filesystem::path>> files_;
    std::vector<platform::FileRequest> fileRequests_;
    std::function<void(const platform::MessageRequest&)> whenAsked_;
    std::function<void()> whileOpen_;
    bool shutDown_ = false;
    int askedAfterShutdown_ = 0;
};

}  // namespace rx::test
