// Apply on the main window: writes the current profile only when changes wait, keeps Apply
// available when the keyboard did not take them, shows its progress picture while it writes and
// hides it again, and asks nothing while the key store is locked.
#include <gtest/gtest.h>

#include <mutex>

#include "KeyDialogDriver.h"
#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "model/KeyStore.h"
#include "platform/StoreLocks.h"
#include "ui/main/MainWindowControlIds.h"

using namespace rx;
using namespace rx::keystest;
using test::MainWindowSession;
using test::WaitFor;

TEST(Apply, WritesPendingChangesAndStaysEnabledWhenTheKeyboardRefuses) {
    struct ApplyCase {
        const char* name;
        bool pending;
        int refusedSends;  // reports that never reach the keyboard
        bool writtenAfter;
        bool enabledAfter;
    };
    const std::vector<ApplyCase> cases = {
        {"pending changes are written", true, 0, true, false},
        {"nothing pending writes nothing", false, 0, false, false},
        {"a keyboard that takes nothing keeps Apply", true, 1000, false, true},
    };
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int profile = session.Window().State().CurrentProfile();
    const int positionA = MatrixPositionOfUsage(0x04);
    ASSERT_GE(positionA, 0);
    QWidget* picture = controls::FindControl(session.Window(), ui::kProgressPictureId);
    ASSERT_NE(picture, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetEntry(profile, 30, {});
        session.Window().State().SetChangesPending(true);
        session.Button(ui::kApplyId).click();  // back to the keyboard's defaults
        ASSERT_TRUE(session.WaitKeyboardIdle());
        ASSERT_EQ(CodeAt(SimMatrix(profile), positionA), (std::vector<std::uint8_t>{2, 2, 4}));
        // The busy picture stays up a little after a short write; start from a window without it.
        ASSERT_TRUE(WaitFor([&] { return !picture->isVisible(); }));

        SetEntry(profile, 30, {model::KeyActionType::SingleKey, 0, 48});
        session.Window().State().SetChangesPending(c.pending);
        korvel_sim_fault_refuse_send(static_cast<std::uint32_t>(c.refusedSends));
        session.Button(ui::kApplyId).click();
        // The picture is up while the keyboard is written, and goes again; with nothing pending
        // Apply is disabled and the click does nothing.
        EXPECT_EQ(picture->isVisible(), c.pending);
        ASSERT_TRUE(session.WaitKeyboardIdle());
        korvel_sim_fault_refuse_send(0);
        EXPECT_EQ(CodeAt(SimMatrix(profile), positionA) == (std::vector<std::uint8_t>{2, 2, 5}),
                  c.writtenAfter);
        EXPECT_EQ(session.Button(ui::kApplyId).isEnabled(), c.enabledAfter);
        EXPECT_TRUE(WaitFor([&] { return !picture->isVisible(); }));
        EXPECT_FALSE(session.Window().Timers().IsRunning(1050));
    }
    EXPECT_EQ(session.Prompts().AskedUnderLock(), 0);
}

TEST(Apply, MacrosTooLongAreToldAfterTheLockIsReleased) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    model::MacroRecord big;
    big.SetId(1);
    big.SetCycles(1);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(big.AppendAction({10, 30, model::KeyDirection::Press}), 1);
    }
    {
        std::lock_guard lock(platform::KeyStoreLock());
        ASSERT_EQ(model::ProcessKeyStore().SetMacros({big, big}), 1);
    }
    session.Window().State().SetChangesPending(true);
    session.Button(ui::kApplyId).click();
    ASSERT_TRUE(session.WaitKeyboardIdle());
    EXPECT_TRUE(session.Button(ui::kApplyId).isEnabled());
    ASSERT_EQ(session.Prompts().Texts().size(), 1u);
    EXPECT_EQ(QString::fromStdU16String(session.Prompts().Texts()[0]),
              Text(u"EXTRA_MACRO_TOO_LONG"));
    EXPECT_EQ(session.Prompts().AskedUnderLock(), 0);
}
