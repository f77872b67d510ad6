// The profile manager and the firmware update dialog, opened from the main window on the
// simulated keyboard, with the copy taken before an update offered back when the keyboard returns.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <filesystem>
#include <fstream>

#include "ProfilesTestSupport.h"
#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "lang/LanguageTables.h"
#include "model/FirmwareSafetyCopy.h"
#include "model/LightingRecord.h"
#include "model/ProfileFile.h"
#include "model/WorkingCopy.h"
#include "platform/AppPaths.h"
#include "platform/ProgramMessages.h"
#include "platform/SettingsStore.h"
#include "tests/support/MainWindowSession.h"
#include "ui/dialogs/CVantor_DlgProfile.h"
#include "ui/dialogs/CVantor_DlgUpdate.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/main/ProfileCommands.h"

using namespace rx;
using namespace rx::profilestest;
using controls::CReportCtrl;
using platform::PromptAnswer;
using test::MainWindowSession;
using test::WaitFor;

namespace {

template <typename Dialog>
Dialog* FindDialog(QWidget& window) {
    return window.findChild<Dialog*>();
}

class ProfileDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.StartWithKeyboard());
        ASSERT_TRUE(
            WaitFor([this] { return session_.Button(ui::kFirstProfileButtonId).IsSelected(); }));
        folder_ = std::filesystem::path(root_.path().toStdString());
        korvel_sim_clear_command_log();
    }

    ui::CVantor_DlgProfile& OpenManager() {
        session_.Window().OnCommand(ui::kProfileManagerId);
        auto* dialog = FindDialog<ui::CVantor_DlgProfile>(session_.Window());
        EXPECT_TRUE(dialog && dialog->isVisible());
        return *dialog;
    }
    ui::CVantor_DlgUpdate& OpenUpdate() {
        session_.Window().OnCommand(ui::kFirmwareUpdateCommand);
        auto* dialog = FindDialog<ui::CVantor_DlgUpdate>(session_.Window());
        EXPECT_TRUE(dialog && dialog->isVisible());
        return *dialog;
    }
    // A program that leaves a mark when it runs.
    std::filesystem::path Program(const char* name, bool executable) {
        const auto program = folder_ / name;
        std::ofstream(program) << "#!/bin/sh\ntouch '"
                               << (folder_ / (std::string(name) + ".ran")).string() << "'\n";
        std::filesystem::permissions(program, executable ? std::filesystem::perms::owner_all
                                                         : std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write);
        return program;
    }
    bool Ran(const char* name) {
        return std::filesystem::exists(folder_ / (std::string(name) + ".ran"));
    }
    std::filesystem::path SafetyRoot() {
        return model::SafetyCopyRoot(platform::Paths().perUserFolder);
    }
    int Triggers() {
        // The update trigger is the report with 0xEE in bytes 3 and 4.
        return CommandsSent(0xEE);
    }

    MainWindowSession session_;
    QTemporaryDir root_;
    std::filesystem::path folder_;
};

}  // namespace

TEST_F(ProfileDialogs, ProfileManagerOpensFromItsButtonWithTheActiveRowCheckedAndCancelCloses) {
    session_.Window().OnCommand(1137);
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    auto& manager = OpenManager();
    CReportCtrl& list = manager.List();
    ASSERT_EQ(list.columnCount(), 3);
    EXPECT_EQ(list.horizontalHeaderItem(0)->text(), "Active");
    EXPECT_EQ(list.horizontalHeaderItem(2)->text(), "Folder");
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 1), "$Profile0");
    EXPECT_EQ(list.GetFirstItem(CReportCtrl::kChecked), 2);
    EXPECT_EQ(list.GetItemCount(CReportCtrl::kChecked), 1);
    EXPECT_FALSE(manager.Button(ui::kProfileApplyId).isEnabled());
    EXPECT_EQ(manager.OpenCount(), 1);

    manager.OnCommand(ui::kCancelId);
    EXPECT_FALSE(manager.isVisible());
    EXPECT_EQ(manager.OpenCount(), 0);
    EXPECT_EQ(ActiveProfileOnKeyboard(), 2);
}

TEST_F(ProfileDialogs, ProfileManagerRowsAddLoadDeleteAndSingleCheck) {
    auto& manager = OpenManager();
    CReportCtrl& list = manager.List();
    const auto added = folder_ / "added.vnp";
    const auto foreign = folder_ / "foreign.vnp";
    WriteBytes(foreign, {'n', 'o', 't'});
    SetEntry(0, kG2Slot, kSingleB);

    // A new file that cannot be written adds no row.
    WriteBytes(folder_ / "blocker", {1});
    session_.Prompts().QueueFiles({folder_ / "blocker" / "new.vnp"});
    manager.OnCommand(ui::kProfileAddId);
    EXPECT_EQ(session_.Prompts().Texts().size(), 1u);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_FALSE(manager.Button(ui::kProfileApplyId).isEnabled());

    session_.Prompts().QueueFiles({added, foreign});
    manager.OnCommand(ui::kProfileAddId);
    manager.OnCommand(ui::kProfileLoadId);
    ASSERT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(model::CheckProfileFile(added), 1);
    EXPECT_EQ(ReadBytes(added), model::EmptySerialisedKeyStore());
    EXPECT_EQ(list.GetItemText(3, 1), "added");
    EXPECT_EQ(list.GetItemText(4, 1), "foreign");
    EXPECT_EQ(list.GetItemText(4, 2).toStdString(), (folder_ / "").string());
    // Load neither checks nor reads the file.
    EXPECT_EQ(session_.Prompts().Texts().size(), 1u);
    EXPECT_EQ(EntryOf(0, kG2Slot), kSingleB);
    EXPECT_TRUE(manager.Button(ui::kProfileApplyId).isEnabled());

    // Delete takes the row, not the file; the next row becomes selected.
    list.SetItemStates(3, CReportCtrl::kSelected);
    manager.OnCommand(ui::kProfileDeleteId);
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(3, 1), "foreign");
    EXPECT_TRUE(std::filesystem::exists(added));

    // One checked row at a time.
    for (int row : {1, 3, 2}) {
        list.SetItemStates(row, CReportCtrl::kChecked);
        EXPECT_EQ(list.GetItemCount(CReportCtrl::kChecked), 1);
        EXPECT_EQ(list.GetFirstItem(CReportCtrl::kChecked), row);
    }
    manager.OnCommand(ui::kCancelId);
}

TEST_F(ProfileDialogs, ProfileManagerF1OpensTheHelpPage) {
    auto& manager = OpenManager();
    test::UrlRecorder recorder;
    QDesktopServices::setUrlHandler("file", &recorder, "Open");
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(manager.List().viewport(), &f1);
    QDesktopServices::unsetUrlHandler("file");
    const QUrl page = QUrl::fromLocalFile(QString(RX_DIST_DIR) + "/Help/index.html");
    EXPECT_EQ(recorder.opened, QList<QUrl>({page}));
    EXPECT_TRUE(manager.isVisible());
    manager.OnCommand(ui::kCancelId);
}

TEST_F(ProfileDialogs, ProfileManagerFileChosenAfterTheKeyboardLeftAddsNothing) {
    const auto chosen = folder_ / "chosen.vnp";
    for (int command : {ui::kProfileAddId, ui::kProfileLoadId}) {
        SCOPED_TRACE(command);
        auto& manager = OpenManager();
        session_.Prompts().QueueFiles({chosen});
        bool closed = false;
        session_.Prompts().WhileNextOpen([&] {
            korvel_sim_set_plugged(0);
            closed = WaitFor([&] { return !manager.isVisible(); });
        });
        manager.OnCommand(command);
        ASSERT_TRUE(closed);
        EXPECT_EQ(manager.List().GetItemCount(), 3);
        EXPECT_FALSE(manager.Modified());
        EXPECT_FALSE(std::filesystem::exists(chosen));
        EXPECT_EQ(manager.OpenCount(), 0);
        korvel_sim_set_plugged(1);
        ASSERT_TRUE(WaitFor([&] { return session_.Tray().CurrentIcon() == rx::kIconKeyboard; }));
    }
}

TEST_F(ProfileDialogs, ProfileManagerApplySelectsTheCheckedRowAndStoresTheList) {
    auto& manager = OpenManager();
    manager.List().SetItemStates(1, CReportCtrl::kChecked);
    manager.OnCommand(ui::kOkId);
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    EXPECT_FALSE(manager.isVisible());
    EXPECT_EQ(ActiveProfileOnKeyboard(), 1);
    const auto key = platform::AppSettingsKey(u"PROFILES");
    auto& settings = platform::Settings();
    EXPECT_EQ(settings.ReadString(key, u"PROFILE00"), u"3");
    const auto first = settings.ReadString(key, u"PROFILE01");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(std::filesystem::path(*first),
              model::WorkingCopyPath(platform::Paths().perUserFolder).string() + ".vnp");
    EXPECT_FALSE(session_.Window().State().ChangesPending());
}

TEST_F(ProfileDialogs, ProfileManagerApplyWithARowPastTheKeyboardsProfilesSelectsNone) {
    const int active = ActiveProfileOnKeyboard();
    auto& manager = OpenManager();
    session_.Prompts().QueueFiles({folder_ / "extra.vnp"});
    manager.OnCommand(ui::kProfileAddId);
    ASSERT_EQ(manager.List().GetItemCount(), 4);
    manager.List().SetItemStates(3, CReportCtrl::kChecked);
    manager.OnCommand(ui::kProfileApplyId);
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    EXPECT_EQ(ActiveProfileOnKeyboard(), active);
    manager.OnCommand(ui::kCancelId);

    // The keyboard still takes the next Apply.
    SetEntry(active, kG2Slot, kSingleB);
    session_.Window().State().SetChangesPending(true);
    session_.Window().OnCommand(ui::kApplyId);
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    EXPECT_FALSE(session_.Window().State().ChangesPending());
    EXPECT_TRUE(session_.Prompts().Texts().empty());
}

TEST_F(ProfileDialogs, SwitchWithPendingChangesAsksAndNoRestoresTheWorkingCopy) {
    SetEntry(0, kG2Slot, kSingleB);
    session_.Window().State().SetChangesPending(true);
    session_.Window().OnCommand(1136);  // answered No, the default
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    EXPECT_TRUE(Shown(session_.Prompts(), u"PROFILE_SELECT_PROMPT"));
    EXPECT_EQ(session_.Prompts().Requests()[0].defaultButton, PromptAnswer::No);
    EXPECT_EQ(EntryOf(0, kG2Slot).type, model::KeyActionType::Default);
    EXPECT_FALSE(session_.Window().State().ChangesPending());
    EXPECT_EQ(ActiveProfileOnKeyboard(), 1);

    // Menu item 9000 + k selects profile k - 1; 9000 itself selects none.
    session_.Window().OnCommand(ui::kProfileMenuFirstCommand + 3);
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    EXPECT_EQ(ActiveProfileOnKeyboard(), 2);
    session_.Window().OnCommand(ui::kProfileMenuFirstCommand);
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    EXPECT_EQ(ActiveProfileOnKeyboard(), 2);
}

TEST_F(ProfileDialogs, UpdateRefusesWithoutAProgramOrWithoutTheBootLoader) {
    const struct {
        const char* name;
        bool choose;
        bool deleteAfterChoosing;
        bool refuseBoot;
        const char16_t* message;
    } cases[] = {
        {"nothing chosen", false, false, false, u"UPDATE_CHOOSE_FILE"},
        {"deleted after choosing", true, true, false, u"UPDATE_CHOOSE_FILE"},
        {"boot command refused", true, false, true, u"UPDATE_NO_BOOT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& update = OpenUpdate();
        const auto program = Program("flash", true);
        if (c.choose) {
            session_.Prompts().QueueFiles({program});
            update.OnCommand(ui::kUpdateChooseId);
            EXPECT_EQ(update.PathStatic().text().toStdString(), program.string());
        }
        if (c.deleteAfterChoosing) {
            std::filesystem::remove(program);
        }
        korvel_sim_clear_command_log();
        if (c.refuseBoot) {
            // The keyboard takes nothing: the safety copy fails first, and the user goes on.
            korvel_sim_fault_refuse_send(1000);
            session_.Prompts().QueueAnswers({PromptAnswer::Yes});
        }
        const auto shown = session_.Prompts().Texts().size();
        update.OnCommand(ui::kUpdateStartId);
        ASSERT_TRUE(session_.WaitKeyboardIdle());
        korvel_sim_fault_refuse_send(0);
        ASSERT_GT(session_.Prompts().Texts().size(), shown);
        EXPECT_EQ(session_.Prompts().Texts().back(), skin::LoadText(c.message, 0));
        EXPECT_EQ(Triggers(), 0);
        EXPECT_EQ(korvel_sim_device_count(), 1);
        EXPECT_TRUE(update.isVisible());
        EXPECT_FALSE(Ran("flash"));
        EXPECT_FALSE(model::PendingSafetyCopy(SafetyRoot()).has_value());
        // Cancel forgets the choice.
        update.OnCommand(ui::kUpdateCancelId);
        EXPECT_FALSE(update.isVisible());
    }
}

TEST_F(ProfileDialogs, AProgramThatCannotStartLeavesTheKeyboardInItsBootLoader) {
    auto& update = OpenUpdate();
    session_.Prompts().QueueFiles({Program("broken", false)});
    update.OnCommand(ui::kUpdateChooseId);
    update.OnCommand(ui::kUpdateStartId);
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    EXPECT_EQ(Triggers(), 1);
    EXPECT_TRUE(WaitFor([] { return korvel_sim_device_count() == 0; }));
    EXPECT_EQ(session_.Prompts().Texts().back(), skin::LoadText(u"UPDATE_CANNOT_RUN", 0));
    // The keyboard left for its boot loader: the window closes its dialogs as it does whenever
    // the keyboard goes.
    EXPECT_TRUE(WaitFor([&] { return !update.isVisible(); }));
    // The path is cleared: a second try asks for a program again and sends nothing.
    update.OnCommand(ui::kUpdateStartId);
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    EXPECT_EQ(session_.Prompts().Texts().back(), skin::LoadText(u"UPDATE_CHOOSE_FILE", 0));
    EXPECT_EQ(Triggers(), 1);
}

TEST_F(ProfileDialogs, SafetyCopyIsOfferedBackOnceWhenTheKeyboardReturns) {
    // The keyboard holds an assignment and a lighting of its own before the update.
    const auto file = folder_ / "before.vnp";
    SetEntry(0, kG2Slot, kSingleB);
    ASSERT_EQ(model::WriteProfileFile(file, model::ProcessKeyStore()), 1);
    session_.Prompts().QueueFiles({file});
    session_.Window().OnCommand(ui::kRestoreCommand);
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    const std::uint8_t mode = 5;
    korvel_sim_write_area(KORVEL_SIM_AREA_LIGHTING, model::kLightingRecordSize, &mode, 1);
    const auto matrices = Area(KORVEL_SIM_AREA_KEY_MATRICES);
    const auto lighting = Area(KORVEL_SIM_AREA_LIGHTING);

    // A path chosen in an earlier opening is used by a later one.
    auto& update = OpenUpdate();
    EXPECT_TRUE(update.SafetyNote().text().contains(QString::fromStdString(SafetyRoot().string())));
    session_.Prompts().QueueFiles({Program("flash", true)});
    update.OnCommand(ui::kUpdateChooseId);
    update.reject();
    OpenUpdate().OnCommand(ui::kUpdateStartId);
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    EXPECT_EQ(Triggers(), 1);
    ASSERT_TRUE(WaitFor([this] { return Ran("flash"); }));
    EXPECT_FALSE(update.isVisible());
    const auto copy = model::PendingSafetyCopy(SafetyRoot());
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(model::CheckProfileFile(model::SafetyCopyKeys(*copy)), 1);

    // The new firmware comes back with empty memory.
    ASSERT_TRUE(WaitFor([] { return korvel_sim_device_count() == 0; }));
    const std::vector<std::uint8_t> zeros(matrices.size(), 0);
    korvel_sim_write_area(KORVEL_SIM_AREA_KEY_MATRICES, 0, zeros.data(),
                          static_cast<std::uint32_t>(zeros.size()));
    const std::vector<std::uint8_t> dark(lighting.size(), 0);
    korvel_sim_write_area(KORVEL_SIM_AREA_LIGHTING, 0, dark.data(),
                          static_cast<std::uint32_t>(dark.size()));
    const auto asked = session_.Prompts().Texts().size();
    session_.Prompts().QueueAnswers({PromptAnswer::Yes});
    korvel_sim_set_plugged(1);
    ASSERT_TRUE(WaitFor([&] { return session_.Prompts().Texts().size() > asked; }));
    ASSERT_TRUE(WaitFor([&] { return Area(KORVEL_SIM_AREA_LIGHTING) == lighting; }));
    EXPECT_EQ(Area(KORVEL_SIM_AREA_KEY_MATRICES), matrices);
    EXPECT_FALSE(model::PendingSafetyCopy(SafetyRoot()).has_value());
    EXPECT_EQ(session_.Prompts().AskedUnderLock(), 0);

    // Once only: the next connection offers nothing.
    const auto afterOffer = session_.Prompts().Texts().size();
    ASSERT_EQ(session_.Send(rx::kProfileMessage, rx::kProfileTag), 1);
    EXPECT_EQ(session_.Prompts().Texts().size(), afterOffer);
}

TEST_F(ProfileDialogs, SafetyCopyThatCannotBeWrittenAsksBeforeTheBootCommand) {
    std::filesystem::create_directories(platform::Paths().perUserFolder);
    WriteBytes(SafetyRoot(), {1});  // a file where the folder would go
    auto& update = OpenUpdate();
    session_.Prompts().QueueFiles({Program("flash", true)});
    update.OnCommand(ui::kUpdateChooseId);
    update.OnCommand(ui::kUpdateStartId);  // answered No, the default
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    ASSERT_EQ(session_.Prompts().Requests().size(), 1u);
    EXPECT_EQ(session_.Prompts().Requests()[0].defaultButton, PromptAnswer::No);
    EXPECT_EQ(Triggers(), 0);
    EXPECT_EQ(korvel_sim_device_count(), 1);
    EXPECT_FALSE(Ran("flash"));
    EXPECT_EQ(ReadBytes(SafetyRoot()), std::vector<std::uint8_t>{1});
}

TEST_F(ProfileDialogs, UpdateDialogBackupWritesTheKeyStoreAndSaysHowItWent) {
    auto& update = OpenUpdate();
    const auto good = folder_ / "backup.vnp";
    WriteBytes(folder_ / "blocker", {1});
    const auto bad = folder_ / "blocker" / "backup.vnp";
    session_.Prompts().QueueFiles({good, bad});
    update.OnCommand(ui::kUpdateBackupId);
    update.OnCommand(ui::kUpdateBackupId);
    EXPECT_EQ(model::CheckProfileFile(good), 1);
    EXPECT_EQ(session_.Prompts().Texts(),
              (std::vector<std::u16string>{skin::LoadText(u"UPDATE_BACKUP_DONE", 0),
                                           skin::LoadText(u"UPDATE_BACKUP_FAILED", 0)}));
}
