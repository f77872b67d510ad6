// A write to the keyboard runs off the window's thread: while it runs, the commands that would
// touch the keyboard or the key store do nothing, and closing the program waits for the whole
// write. On a simulated keyboard slow enough that the write lasts many frames.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <vector>

#include "korvel/korvel_sim.h"
#include "platform/ProgramMessages.h"
#include "tests/support/MainWindowSession.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/main/ProfileCommands.h"

using namespace rx;
using test::EntryOf;
using test::MainWindowSession;
using test::SetEntry;

namespace {

constexpr int kButtonA = 1058;
constexpr int kSlotA = 30;
constexpr std::uint32_t kSlowReplyUs = 20000;
const model::KeyEntry kAIsB{model::KeyActionType::SingleKey, 0, 48};

// The key matrices of every profile on the simulated keyboard.
std::vector<std::uint8_t> Matrices() {
    std::vector<std::uint8_t> matrices(3 * KORVEL_SIM_KEY_MATRIX_SIZE);
    korvel_sim_read_area(KORVEL_SIM_AREA_KEY_MATRICES, 0, matrices.data(),
                         static_cast<std::uint32_t>(matrices.size()));
    return matrices;
}

// Applies key A as `entry` to the current profile, the keyboard answering each report after
// `replyUs`; returns once the write was handed over.
void StartApply(MainWindowSession& session, const model::KeyEntry& entry, std::uint32_t replyUs) {
    SetEntry(session.Window().State().CurrentProfile(), kSlotA, entry);
    session.Window().State().SetChangesPending(true);
    korvel_sim_set_latency_us(replyUs);
    session.Button(ui::kApplyId).click();
}

// The keyboard's matrices once A is B, written at full speed; the keyboard is then put back.
std::vector<std::uint8_t> MatricesWithAIsB(MainWindowSession& session) {
    StartApply(session, kAIsB, 0);
    EXPECT_TRUE(session.WaitKeyboardIdle());
    const std::vector<std::uint8_t> written = Matrices();
    StartApply(session, {}, 0);
    EXPECT_TRUE(session.WaitKeyboardIdle());
    EXPECT_NE(Matrices(), written);
    return written;
}

// What a command that touches the keyboard or the key store would change on the window.
struct WindowLook {
    int profile;
    bool changesPending;
    model::KeyEntry entryA;
    std::vector<bool> selected;
    std::size_t prompts;
    int dialogs;

    bool operator==(const WindowLook&) const = default;
};

WindowLook LookOf(MainWindowSession& session) {
    const int profile = session.Window().State().CurrentProfile();
    WindowLook look{profile, session.Window().State().ChangesPending(), EntryOf(profile, kSlotA),
                    {},      session.Prompts().Requests().size(),       0};
    for (int p = 0; p < 3; ++p) {
        look.selected.push_back(session.Button(ui::kFirstProfileButtonId + p).IsSelected());
    }
    for (int id : ui::kReportRateIds) {
        look.selected.push_back(session.Button(id).IsSelected());
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != &session.Window() && widget->isVisible() && qobject_cast<QDialog*>(widget)) {
            ++look.dialogs;
        }
    }
    return look;
}

}  // namespace

TEST(KeyboardWrite, WhileItRunsCommandsThatTouchTheKeyboardDoNothing) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int profile = session.Window().State().CurrentProfile();
    const int other = (profile + 1) % 3;
    const std::vector<std::uint8_t> written = MatricesWithAIsB(session);
    // A key dialog opened by mistake would wait for an answer: close it so the test goes on.
    const auto closeModal = [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
        }
    };

    StartApply(session, kAIsB, kSlowReplyUs);
    ASSERT_TRUE(session.Window().State().KeyboardBusy());
    const WindowLook before = LookOf(session);
    const struct {
        const char* name;
        int id;
    } refused[] = {
        {"Apply again", ui::kApplyId},
        {"another profile's button", ui::kFirstProfileButtonId + other},
        {"another profile in the menu", ui::kProfileMenuFirstCommand + 1 + other},
        {"Default", ui::kDefaultId},
        {"a report rate", ui::kReportRateIds[3]},
        {"a key", kButtonA},
        {"the profile manager", ui::kProfileManagerId},
        {"restore from a file", ui::kRestoreCommand},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        QTimer::singleShot(0, closeModal);
        session.Window().OnCommand(c.id);
        EXPECT_EQ(LookOf(session), before);
    }
    ASSERT_TRUE(session.WaitKeyboardIdle());
    korvel_sim_set_latency_us(0);

    // Only the Apply that ran has written, and the window is as that Apply left it.
    EXPECT_EQ(Matrices(), written);
    EXPECT_FALSE(session.Window().State().ChangesPending());
    EXPECT_EQ(session.Window().State().CurrentProfile(), profile);
    EXPECT_TRUE(session.Prompts().Requests().empty());
}

TEST(KeyboardWrite, ClosingWhileItRunsWaitsForTheWholeWrite) {
    const struct {
        const char* name;
        std::function<void(MainWindowSession&)> close;
    } closes[] = {
        {"the close button", [](MainWindowSession& s) { s.Window().OnCommand(ui::kCloseId); }},
        {"/Kill", [](MainWindowSession& s) { s.Send(kKillMessage, kKillTag); }},
    };
    for (const auto& c : closes) {
        SCOPED_TRACE(c.name);
        MainWindowSession session;
        ASSERT_TRUE(session.StartWithKeyboard());
        const std::vector<std::uint8_t> written = MatricesWithAIsB(session);

        StartApply(session, kAIsB, kSlowReplyUs);
        ASSERT_TRUE(session.Window().State().KeyboardBusy());
        // A second close arriving while the first waits does not start the sequence again.
        QTimer::singleShot(1, [&session] { session.Send(kKillMessage, kKillTag); });
        c.close(session);
        EXPECT_TRUE(session.RunEnded());
        EXPECT_FALSE(session.Window().State().KeyboardBusy());
        korvel_sim_set_latency_us(0);
        EXPECT_EQ(Matrices(), written);
    }
}
