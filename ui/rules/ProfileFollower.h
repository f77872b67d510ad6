// Switches the keyboard's profile to the one the rules give for the application in front. The
// switch waits until the application has stayed in front for a moment, so that passing through
// windows (Alt+Tab) does not write the keyboard each time, and comes at most once in a longer
// interval. It never asks anything: while the window has unapplied edits, the key assignment
// dialog is open or a keyboard write runs, it waits for the window state to change.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/ProfileRules.h"
#include "ui/host/WindowState.h"

namespace rx::ui {

struct FollowTiming {
    int settleMs = 1000;       // how long an application stays in front before its switch
    int minIntervalMs = 2000;  // the shortest time between two switches
};

class ProfileFollower : public QObject {
    Q_OBJECT
  public:
    struct Keyboard {
        // The keyboard's active profile, 1 to 3; 0 while unknown (no keyboard).
        std::function<int()> activeProfile;
        // Starts the switch to `profile` (1 to 3) without questions; 0 when it has to wait.
        std::function<int(int profile)> switchUnasked;
    };
    using Timing = FollowTiming;
    // Milliseconds on a steady clock.
    using Clock = std::function<std::int64_t()>;

    ProfileFollower(WindowState& state, Keyboard keyboard, Timing timing = {}, Clock clock = {});

    void SetRules(const model::ProfileRules& rules);
    const model::ProfileRules& Rules() const { return rules_; }
    // Another application came to the front.
    void OnFront(const model::FrontApplication& front);
    // Looks again at the last front application (a keyboard arrived, the rules changed).
    void Reconsider();
    // A switch waits for its application to stay in front, or for the interval between switches.
    bool Settling() const { return settle_.isActive(); }

  signals:
    // The keyboard now has, or is being switched to, `choice.profile` for the application in
    // front.
    void Chosen(rx::model::RuleChoice choice);

  private:
    void TrySwitch();

    WindowState& state_;
    Keyboard keyboard_;
    Timing timing_;
    Clock clock_;
    model::ProfileRules rules_;
    std::optional<model::FrontApplication> front_;
    // The choice waiting for its switch.
    std::optional<model::RuleChoice> pending_;
    std::optional<std::int64_t> lastSwitch_;
    QTimer settle_;
};

}  // namespace rx::ui
