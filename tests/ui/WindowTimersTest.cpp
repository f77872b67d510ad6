// The window's timer table: one timer per id, restarted when set again.
#include <gtest/gtest.h>

#include <QObject>
#include <vector>

#include "MainWindowSession.h"
#include "ui/main/WindowTimers.h"

using namespace rx;

TEST(WindowTimers, RequestsBeforeTheTimerFiresAreHandledOnceAndKillStopsIt) {
    uitest::Application();
    QObject owner;
    std::vector<int> fired;
    ui::WindowTimers* self = nullptr;
    ui::WindowTimers timers(owner, [&](int id) {
        fired.push_back(id);
        self->Kill(id);  // the one-shot requests stop themselves, as the window does
    });
    self = &timers;
    timers.Set(1053, 0);
    timers.Set(1053, 0);
    timers.Set(1051, 0);
    EXPECT_TRUE(timers.IsRunning(1053));
    uitest::Pump(50);
    EXPECT_EQ(fired, (std::vector<int>{1053, 1051}));
    EXPECT_FALSE(timers.IsRunning(1053));
    EXPECT_FALSE(timers.IsRunning(1050));
}

TEST(WindowTimers, SettingARunningTimerRestartsItWithTheNewPeriod) {
    uitest::Application();
    QObject owner;
    int fired = 0;
    ui::WindowTimers timers(owner, [&](int) { ++fired; });
    timers.Set(1052, 10000);
    timers.Set(1052, 10);
    uitest::Pump(100);
    EXPECT_GE(fired, 2);  // repeats at the new period
    timers.Kill(1052);
    const int afterKill = fired;
    uitest::Pump(50);
    EXPECT_EQ(fired, afterKill);
}
