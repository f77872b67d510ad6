// The key assignment dialog's questions run a nested event loop. While one is open the keyboard
// may leave (the window cancels the dialog, which empties its lists), leave and come back (the
// key store is read again), or change its profile (the dialog stays open). Once answered, a
// question acts only on what it was asked about, and on a closed dialog it does nothing.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "KeyDialogDriver.h"
#include "controls/CReportCtrl.h"
#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "model/KeyStore.h"
#include "platform/ProgramMessages.h"
#include "platform/StoreLocks.h"

using namespace rx;
using namespace rx::keystest;
using test::MainWindowSession;
using test::WaitFor;
using T = model::KeyActionType;

namespace {

constexpr std::uint16_t kKeyS = 31;
constexpr int kKeyboardProfile = 2;  // the profile the keyboard changes to

struct WhileOpen {
    const char* name;
    std::function<bool(MainWindowSession&, ui::Vantor_DlgComposite&)> run;
    bool dialogStays;
};

bool Leave(MainWindowSession&, ui::Vantor_DlgComposite& dialog) {
    korvel_sim_set_plugged(0);
    return WaitFor([&] { return !dialog.isVisible(); });
}

const std::vector<WhileOpen> kWhileOpen = {
    {"the keyboard leaves", Leave, false},
    {"the keyboard leaves and returns",
     [](MainWindowSession& session, ui::Vantor_DlgComposite& dialog) {
         if (!Leave(session, dialog)) {
             return false;
         }
         korvel_sim_set_plugged(1);
         return WaitFor([&] { return session.Tray().CurrentIcon() == rx::kIconKeyboard; });
     },
     false},
    {"the keyboard changes its profile",
     [](MainWindowSession& session, ui::Vantor_DlgComposite&) {
         const std::uint8_t profile = kKeyboardProfile;
         korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, 10, &profile, 1);
         korvel_sim_emit_event(0x0403);
         return WaitFor(
             [&] { return session.Window().State().CurrentProfile() == kKeyboardProfile; });
     },
     true},
};

model::MacroRecord Macro(std::uint16_t id, const char16_t* name) {
    model::MacroRecord record;
    record.SetId(id);
    record.SetName(name);
    record.SetCycles(1);
    return record;
}

// Two macros, played by S in profiles 0 and 1; A of profile 0 plays the first.
void StoreMacros() {
    std::lock_guard lock(platform::KeyStoreLock());
    model::KeyStore& store = model::ProcessKeyStore();
    ASSERT_EQ(store.SetMacros({Macro(1, u"one"), Macro(2, u"two")}), 1);
    store.SetEntry(0, kKeyS, {T::Macro, 1, 1});
    store.SetEntry(1, kKeyS, {T::Macro, 1, 2});
    store.SetEntry(0, kKeyA, {T::Macro, 1, 1});
}

// What the key store and the window hold: every entry, the macro ids, pending changes.
struct Snapshot {
    std::vector<model::KeyEntry> entries;
    std::vector<std::uint16_t> macroIds;
    bool pending = false;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(MainWindowSession& session) {
    Snapshot snapshot;
    std::lock_guard lock(platform::KeyStoreLock());
    const model::KeyStore& store = model::ProcessKeyStore();
    for (int e = 0; e < model::kEntryCount; ++e) {
        snapshot.entries.push_back(
            store.Entry(e / model::kEntriesPerPage, e % model::kEntriesPerPage));
    }
    for (const auto& macro : store.Macros()) {
        snapshot.macroIds.push_back(macro.Id());
    }
    snapshot.pending = session.Window().State().ChangesPending();
    return snapshot;
}

}  // namespace

TEST(KeyDialogQuestions, DeletingAMacroKeysPlayActsOnlyOnTheListItAskedAbout) {
    for (const auto& c : kWhileOpen) {
        SCOPED_TRACE(c.name);
        MainWindowSession session;
        ASSERT_TRUE(session.StartWithKeyboard());
        ASSERT_EQ(session.Window().State().CurrentProfile(), 0);
        StoreMacros();
        ASSERT_TRUE(WithDialog(session, kButtonA, [&](ui::Vantor_DlgComposite& dialog) {
            ASSERT_EQ(dialog.Macros().CurrentMacroId(), 1);
            bool ran = false;
            session.Prompts().QueueAnswers({platform::PromptAnswer::Yes});
            session.Prompts().WhileNextOpen([&] { ran = c.run(session, dialog); });
            dialog.OnCommand(ui::kMacroDeleteId);
            ASSERT_TRUE(ran);
            EXPECT_EQ(dialog.isVisible(), c.dialogStays);
            if (c.dialogStays) {
                // Same dialog, same list, same macro: the answer holds.
                EXPECT_EQ(dialog.Macros().MacroCount(), 1);
                EXPECT_EQ(dialog.Macros().CurrentMacroId(), 2);
                EXPECT_TRUE(dialog.Modified());
            } else {
                EXPECT_EQ(dialog.Macros().MacroCount(), 0);
                EXPECT_FALSE(dialog.Modified());
                EXPECT_EQ(dialog.OpenCount(), 0);
            }
        }));
        korvel_sim_set_plugged(1);
    }
}

TEST(KeyDialogQuestions, OkAfterTheDelayTooLongBoxWritesOnlyIntoTheDialogStillOpen) {
    for (const auto& c : kWhileOpen) {
        SCOPED_TRACE(c.name);
        MainWindowSession session;
        ASSERT_TRUE(session.StartWithKeyboard());
        const int opened = session.Window().State().CurrentProfile();
        ASSERT_EQ(opened, 0);
        StoreMacros();
        SetEntry(opened, kKeyA, {});
        SetEntry(kKeyboardProfile, kKeyA, {});
        Snapshot afterEvents;
        ASSERT_TRUE(WithDialog(session, kButtonA, [&](ui::Vantor_DlgComposite& dialog) {
            dialog.OnCommand(ui::kMacroPageId);
            ASSERT_EQ(dialog.Macros().CurrentMacroId(), 1);
            dialog.Macros().InsertAction({0, kKeyA, model::KeyDirection::Press}, true, true, false);
            auto& actions = *static_cast<controls::CReportCtrl*>(
                controls::FindControl(dialog, ui::kActionListId));
            ASSERT_EQ(actions.StartEdit(0, 2), 1);
            actions.EditBox()->setText(QStringLiteral("50000"));
            bool ran = false;
            session.Prompts().WhileNextOpen([&] {
                ran = c.run(session, dialog);
                afterEvents = Take(session);
            });
            dialog.OnCommand(1);
            ASSERT_TRUE(ran);
            EXPECT_FALSE(dialog.isVisible());
        }));
        const Snapshot now = Take(session);
        if (c.dialogStays) {
            // OK went on, into the profile the dialog was opened for.
            EXPECT_EQ(EntryOf(opened, kKeyA), (model::KeyEntry{T::Macro, 1, 1}));
            EXPECT_EQ(EntryOf(kKeyboardProfile, kKeyA), model::KeyEntry{});
            EXPECT_EQ(EntryOf(1, kKeyS), (model::KeyEntry{T::Macro, 1, 2}));
            EXPECT_EQ(now.macroIds, (std::vector<std::uint16_t>{1, 2}));
            EXPECT_TRUE(now.pending);
        } else {
            // Nothing of the closed dialog reached the store after the box.
            EXPECT_EQ(now, afterEvents);
        }
        korvel_sim_set_plugged(1);
    }
}
