/*
 * Keeps one QTimer per id, created by the first Set and reused afterwards. Kill only stops a timer
 * and leaves its entry in the table, so running means present and active. Every firing goes to the
 * one handler with its id.
 */
#include "ui/main/WindowTimers.h"

#include <QTimer>
#include <algorithm>

namespace rx::ui {

WindowTimers::WindowTimers(QObject& owner, Handler onTimer)
    : owner_(owner), onTimer_(std::move(onTimer)) {}

// Defined here because destroying the map needs the complete QTimer, which the header only
// declares.
WindowTimers::~WindowTimers() = default;

void WindowTimers::Set(int id, int periodMs) {
    std::unique_ptr<QTimer>& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<QTimer>(&owner_);
        QObject::connect(timer.get(), &QTimer::timeout, &owner_, [this, id] { onTimer_(id); });
    }
    timer->start(periodMs < 0 ? 0 : periodMs);
}

void WindowTimers::Keep(int id, int periodMs) {
    // The period is clamped as in Set before comparing, so Keep(id, -5) recognises a timer running
    // at 0.
    if (auto found = timers_.find(id); found != timers_.end() && found->second->isActive() &&
                                       found->second->interval() == std::max(periodMs, 0)) {
        return;
    }
    Set(id, periodMs);
}

void WindowTimers::Kill(int id) {
    if (auto found = timers_.find(id); found != timers_.end()) {
        found->second->stop();
    }
}

bool WindowTimers::IsRunning(int id) const {
    auto found = timers_.find(id);
    return found != timers_.end() && found->second->isActive();
}

}  // namespace rx::ui
