// The main window's timers, kept in a table keyed by timer id: starting an id that runs restarts
// it with the new period, so two requests before the first fires are handled once.
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace rx::ui {

class WindowTimers {
  public:
    using Handler = std::function<void(int id)>;

    // `owner` is the window the timers belong to; they fire on its thread.
    WindowTimers(QObject& owner, Handler onTimer);
    ~WindowTimers();
    WindowTimers(const WindowTimers&) = delete;
    WindowTimers& operator=(const WindowTimers&) = delete;

    // Starts the timer `id`, or restarts it when it runs. A period of 0 fires at the next turn of
    // the event loop, repeatedly until killed, as a zero-period window timer does.
    void Set(int id, int periodMs);
    // As Set, except that a timer already running with `periodMs` keeps its rhythm: a repeating
    // timer is not registered again on every firing.
    void Keep(int id, int periodMs);
    void Kill(int id);
    bool IsRunning(int id) const;

  private:
    QObject& owner_;
    Handler onTimer_;
    std::map<int, std::unique_ptr<QTimer>> timers_;
};

}  // namespace rx::ui
