#include "ui/rules/ProfileFollower.h"

#include <QElapsedTimer>
#include <memory>

namespace rx::ui {

ProfileFollower::ProfileFollower(WindowState& state, Keyboard keyboard, Timing timing, Clock clock)
    : state_(state), keyboard_(std::move(keyboard)), timing_(timing), clock_(std::move(clock)) {
    if (!clock_) {
        auto steady = std::make_shared<QElapsedTimer>();
        steady->start();
        clock_ = [steady] { return steady->elapsed(); };
    }
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, [this] { TrySwitch(); });
    // A switch that had to wait goes once the window is done with what held it up.
    connect(&state_, &WindowState::Changed, this, [this] {
        if (pending_ && !settle_.isActive()) {
            TrySwitch();
        }
    });
}

void ProfileFollower::SetRules(const model::ProfileRules& rules) {
    if (rules == rules_) {
        return;
    }
    rules_ = rules;
    Reconsider();
}

void ProfileFollower::OnFront(const model::FrontApplication& front) {
    front_ = front;
    Reconsider();
}

void ProfileFollower::Reconsider() {
    const model::RuleChoice choice =
        front_ ? model::ChooseProfile(rules_, *front_) : model::RuleChoice{};
    if (choice.profile == model::kLeaveProfile) {
        pending_.reset();
        settle_.stop();
        return;
    }
    pending_ = choice;
    settle_.start(timing_.settleMs);
}

void ProfileFollower::TrySwitch() {
    if (!pending_) {
        return;
    }
    const int active = keyboard_.activeProfile();
    if (active == 0) {
        return;  // no keyboard: Reconsider runs when one arrives
    }
    if (active == pending_->profile) {
        emit Chosen(*pending_);
        pending_.reset();
        return;
    }
    const std::int64_t now = clock_();
    if (lastSwitch_ && now - *lastSwitch_ < timing_.minIntervalMs) {
        settle_.start(static_cast<int>(timing_.minIntervalMs - (now - *lastSwitch_)));
        return;
    }
    // Refused while the window is busy or has edits: the state's next change tries again.
    if (keyboard_.switchUnasked(pending_->profile) != 1) {
        return;
    }
    lastSwitch_ = now;
    const model::RuleChoice done = *pending_;
    pending_.reset();
    emit Chosen(done);
}

}  // namespace rx::ui
