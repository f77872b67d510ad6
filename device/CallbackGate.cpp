/*
 * Counts the calls between Enter and Leave under one mutex, so that Close, having barred new ones,
 * can wait for the count to fall to zero.
 */
#include "device/CallbackGate.h"

namespace rx::device {

void CallbackGate::Open() {
    std::lock_guard lock(lock_);
    open_ = !closed_;
}

void CallbackGate::Close() {
    std::unique_lock lock(lock_);
    open_ = false;
    closed_ = true;
    left_.wait(lock, [this] { return inside_ == 0; });
}

bool CallbackGate::Enter() {
    std::lock_guard lock(lock_);
    if (!open_) {
        return false;
    }
    ++inside_;
    return true;
}

void CallbackGate::Leave() {
    {
        std::lock_guard lock(lock_);
        --inside_;
    }
    left_.notify_all();
}

}  // namespace rx::device
