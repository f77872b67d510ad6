// The window's timer table: one timer per id, restarted when set again. The tests wait for the
// timers they expect; a timer that must not fire is shown silent by a later-due one firing first
// (timers fire in the order they fall due).
#include <gtest/gtest.h>

#include <QObject>
#include <algorithm>
#include <vector>

#include "tests/support/MainWindowSession.h"
#include "ui/main/WindowTimers.h"

using namespace rx;

namespace {

long Count(const std::vector<int>& fired, int id) {
    return std::count(fired.begin(), fired.end(), id);
}

}  // namespace

TEST(WindowTimers, RequestsBeforeTheTimerFiresAreHandledOnceAndKillStopsIt) {
    test::Application();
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
    ASSERT_TRUE(test::WaitFor([&] { return fired.size() >= 2; }));
    EXPECT_EQ(fired, (std::vector<int>{1053, 1051}));
    EXPECT_FALSE(timers.IsRunning(1053));
    EXPECT_FALSE(timers.IsRunning(1051));
}

TEST(WindowTimers, SettingARunningTimerRestartsItWithTheNewPeriod) {
    test::Application();
    QObject owner;
    std::vector<int> fired;
    ui::WindowTimers* self = nullptr;
    ui::WindowTimers timers(owner, [&](int id) {
        fired.push_back(id);
        if (id == 1051) {
            self->Kill(id);
        }
    });
    self = &timers;
    timers.Set(1052, 60000);
    timers.Set(1052, 10);
    // Repeats at the new period: twice long before the old one would have fired once.
    ASSERT_TRUE(test::WaitFor([&] { return Count(fired, 1052) >= 2; }));
    timers.Kill(1052);
    EXPECT_FALSE(timers.IsRunning(1052));
    const long afterKill = Count(fired, 1052);
    timers.Set(1051, 30);  // due after the killed timer's next turn
    ASSERT_TRUE(test::WaitFor([&] { return Count(fired, 1051) == 1; }));
    EXPECT_EQ(Count(fired, 1052), afterKill);
}

TEST(WindowTimers, KeepLeavesARunningTimerDueAsItWasAndTakesANewPeriodAsSetDoes) {
    test::Application();
    QObject owner;
    std::vector<int> fired;
    ui::WindowTimers* self = nullptr;
    ui::WindowTimers timers(owner, [&](int id) {
        fired.push_back(id);
        self->Kill(id);
    });
    self = &timers;
    // 1053 is kept halfway through its period: restarted, it would fall due after 1052.
    timers.Set(1053, 800);
    timers.Set(1052, 1200);
    timers.Set(1051, 500);
    ASSERT_TRUE(test::WaitFor([&] { return Count(fired, 1051) == 1; }));
    timers.Keep(1053, 800);
    ASSERT_TRUE(test::WaitFor([&] { return fired.size() >= 3; }));
    EXPECT_EQ(fired, (std::vector<int>{1051, 1053, 1052}));

    fired.clear();
    timers.Set(1053, 60000);
    timers.Set(1052, 5000);
    timers.Keep(1053, 10);
    ASSERT_TRUE(test::WaitFor([&] { return !fired.empty(); }));
    EXPECT_EQ(fired.front(), 1053);
    timers.Kill(1052);
}
