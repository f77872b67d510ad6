// The follower that switches profiles with the application in front: one switch after a run of
// quick changes, none while the window would have to ask, at most one per interval, none for
// "leave as it is" or without a keyboard.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/SkinTestSupport.h"
#include "ui/rules/ProfileFollower.h"

namespace rx::ui {
namespace {

const model::FrontApplication kGame{u"barsgame", u"Barsgame", u"barsgame"};
const model::FrontApplication kEditor{u"editor", u"Editor", u"editor"};

// A keyboard on profile 1 that refuses a switch where the window would ask, as the profile
// commands do.
struct FakeKeyboard {
    explicit FakeKeyboard(WindowState& state) : state(state) {}
    ProfileFollower::Keyboard Port() {
        return {[this] { return active; },
                [this](int profile) {
                    if (state.ChangesPending() || state.KeyDialogOpen() || state.KeyboardBusy()) {
                        return 0;
                    }
                    switches.push_back({profile, clock.elapsed()});
                    active = profile;
                    return 1;
                }};
    }
    struct Switch {
        int profile;
        qint64 at;
    };
    WindowState& state;
    int active = 1;
    std::vector<Switch> switches;
    QElapsedTimer clock;
};

class Follower : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureApplication();
        keyboard_.clock.start();
    }
    std::unique_ptr<ProfileFollower> Make(ProfileFollower::Timing timing, int defaultProfile = 1) {
        auto follower = std::make_unique<ProfileFollower>(
            state_, keyboard_.Port(), timing, [this] { return keyboard_.clock.elapsed(); });
        follower->SetRules({true, defaultProfile, {{u"barsgame", 2}}});
        return follower;
    }

    WindowState state_;
    FakeKeyboard keyboard_{state_};
};

TEST_F(Follower, QuickChangesEndInOneSwitchToTheLastApplicationsProfile) {
    auto follower = Make({20, 0});
    QSignalSpy chosen(follower.get(), &ProfileFollower::Chosen);
    for (int i = 0; i < 5; ++i) {
        follower->OnFront(kEditor);
        follower->OnFront(kGame);
    }
    ASSERT_TRUE(chosen.wait(5000));
    ASSERT_EQ(keyboard_.switches.size(), 1u);
    EXPECT_EQ(keyboard_.switches[0].profile, 2);
    EXPECT_EQ(chosen.takeFirst().at(0).value<model::RuleChoice>(), (model::RuleChoice{2, 0}));

    // Back to an application of the default: the switch returns to profile 1.
    follower->OnFront(kEditor);
    ASSERT_TRUE(chosen.wait(5000));
    ASSERT_EQ(keyboard_.switches.size(), 2u);
    EXPECT_EQ(keyboard_.switches[1].profile, 1);
}

TEST_F(Follower, SwitchWaitsForTheWindowAndGoesWhenItsStateClears) {
    struct Case {
        const char* what;
        std::function<void(WindowState&, bool)> hold;
    };
    const Case cases[] = {
        {"unapplied edits", [](WindowState& s, bool on) { s.SetChangesPending(on); }},
        {"key assignment dialog", [](WindowState& s, bool on) { s.SetKeyDialogOpen(on); }},
        {"keyboard write", [](WindowState& s, bool on) { s.SetKeyboardBusy(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keyboard_.active = 1;
        keyboard_.switches.clear();
        auto follower = Make({1, 0});
        QSignalSpy chosen(follower.get(), &ProfileFollower::Chosen);
        c.hold(state_, true);
        follower->OnFront(kGame);
        // The settle timer fires and the switch is refused; unrelated changes do not help.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !follower->Settling(); }, 5000));
        state_.SetColourPickMode(true);
        state_.SetColourPickMode(false);
        EXPECT_TRUE(keyboard_.switches.empty());
        c.hold(state_, false);
        ASSERT_EQ(keyboard_.switches.size(), 1u);
        EXPECT_EQ(keyboard_.switches[0].profile, 2);
        EXPECT_EQ(chosen.size(), 1);
    }
}

TEST_F(Follower, NoMoreThanOneSwitchPerInterval) {
    constexpr int kInterval = 300;
    auto follower = Make({1, kInterval});
    QSignalSpy chosen(follower.get(), &ProfileFollower::Chosen);
    follower->OnFront(kGame);
    ASSERT_TRUE(chosen.wait(5000));
    follower->OnFront(kEditor);
    ASSERT_TRUE(chosen.wait(5000));
    ASSERT_EQ(keyboard_.switches.size(), 2u);
    EXPECT_GE(keyboard_.switches[1].at - keyboard_.switches[0].at, kInterval);
}

TEST_F(Follower, LeaveOffOrNoKeyboardSwitchNothingUntilTheyChange) {
    auto follower = Make({1, 0}, model::kLeaveProfile);
    QSignalSpy chosen(follower.get(), &ProfileFollower::Chosen);
    keyboard_.active = 3;
    // "Leave as it is" does not even start the timer.
    follower->OnFront(kEditor);
    EXPECT_FALSE(follower->Settling());

    // Without a keyboard the game's rule waits for one.
    keyboard_.active = 0;
    follower->OnFront(kGame);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !follower->Settling(); }, 5000));
    EXPECT_TRUE(keyboard_.switches.empty());
    keyboard_.active = 3;
    follower->Reconsider();
    ASSERT_TRUE(chosen.wait(5000));
    ASSERT_EQ(keyboard_.switches.size(), 1u);

    // Switched off, a rule that matches does nothing.
    follower->SetRules({false, 1, {{u"barsgame", 3}}});
    follower->OnFront(kGame);
    EXPECT_FALSE(follower->Settling());
    EXPECT_EQ(keyboard_.switches.size(), 1u);

    // The profile the keyboard already has is announced without a switch.
    follower->SetRules({true, 1, {{u"barsgame", 2}}});
    ASSERT_TRUE(chosen.wait(5000));
    EXPECT_EQ(keyboard_.switches.size(), 1u);
}

}  // namespace
}  // namespace rx::ui
