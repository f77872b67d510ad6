// The profile manager and the firmware update dialog, opened from the main window on the
// simulated keyboard, with the copy taken before an update offered back when the keyboard returns.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <filesystem>
#include <fstream>

#include "ProfilesTestSupport.h"
#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "lang/LanguageTables.h"
#include "lang/TextFormat.h"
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

// Long enough for the event loop to run what the window posted; nothing waits on its end.
constexpr int kOfferPumpMs = 100;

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
    // A program that passes the runnable check and fails only when it is executed.
    std::filesystem::path ProgramWithoutInterpreter(const char* name) {
        const auto program = folder_ / name;
        std::ofstream(program) << "#!/nonexistent/interpreter\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        return program;
    }
    // A pending copy as an update leaves it: `keys` as its profile file, `lighting` as its
    // lighting file, and the marker naming it.
    std::filesystem::path PendingCopy(const std::filesystem::path& keys,
                                      const std::vector<std::uint8_t>& lighting) {
        const std::string stamp = "20261215-093000";
        const auto copy = SafetyRoot() / stamp;
        std::filesystem::create_directories(copy);
        std::filesystem::copy_file(keys, model::SafetyCopyKeys(copy),
                                   std::filesystem::copy_options::overwrite_existing);
        WriteBytes(model::SafetyCopyLighting(copy), lighting);
        WriteBytes(SafetyRoot() / "pending", {stamp.begin(), stamp.end()});
        return copy;
    }
    // The keyboard as new firmware leaves it: no assignments, no lighting.
    static void EmptyKeyboard() {
        for (int area : {KORVEL_SIM_AREA_KEY_MATRICES, KORVEL_SIM_AREA_LIGHTING}) {
            const std::vector<std::uint8_t> zeros(Area(area).size(), 0);
            korvel_sim_write_area(area, 0, zeros.data(), static_cast<std::uint32_t>(zeros.size()));
        }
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
        bool executable;
        bool deleteAfterChoosing;
        bool refuseBoot;
        const char16_t* message;
    } cases[] = {
        {"nothing chosen", false, true, false, false, u"UPDATE_CHOOSE_FILE"},
        {"deleted after choosing", true, true, true, false, u"UPDATE_CHOOSE_FILE"},
        // Refused before the boot command: the keyboard must not wait for a program that
        // cannot run.
        {"no execute bit", true, false, false, false, u"UPDATE_CHOOSE_FILE"},
        {"boot command refused", true, true, false, true, u"UPDATE_NO_BOOT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& update = OpenUpdate();
        // Cancel in the case before forgot the path, and the static shows that.
        EXPECT_TRUE(update.PathStatic().text().isEmpty());
        const auto program = Program("flash", c.executable);
        if (c.choose) {
            session_.Prompts().QueueFiles({program});
            update.OnCommand(ui::kUpdateChooseId);
            EXPECT_EQ(update.PathStatic().text().toStdString(), program.string());
            // Update programs have no extension here: the filter shows them.
            const QString filter =
                QString::fromStdU16String(session_.Prompts().FileRequests().back().filters.at(0));
            const QString pattern =
                filter.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
            EXPECT_TRUE(QDir::match(pattern, QStringLiteral("flash"))) << filter.toStdString();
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
        std::filesystem::remove(program);
    }
}

TEST_F(ProfileDialogs, AProgramThatFailsToStartIsReportedAndItsSafetyCopyStaysPending) {
    auto& update = OpenUpdate();
    session_.Prompts().QueueFiles({ProgramWithoutInterpreter("broken")});
    update.OnCommand(ui::kUpdateChooseId);
    update.OnCommand(ui::kUpdateStartId);
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    EXPECT_EQ(Triggers(), 1);
    EXPECT_TRUE(WaitFor([] { return korvel_sim_device_count() == 0; }));
    EXPECT_EQ(session_.Prompts().Texts().back(), skin::LoadText(u"UPDATE_CANNOT_RUN", 0));
    // The window saw the keyboard leave for its boot loader; the dialog stays open for the next
    // try, its path cleared.
    ASSERT_TRUE(WaitFor([this] { return session_.Tray().BaseIcon() == kIconNoKeyboard; }));
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    EXPECT_TRUE(update.isVisible());
    EXPECT_TRUE(update.PathStatic().text().isEmpty());
    const auto copy = model::PendingSafetyCopy(SafetyRoot());
    ASSERT_TRUE(copy.has_value());

    // Tried again while the keyboard is gone: no boot command can go, and the copy the first
    // try took stays the one offered. A question about going on without a copy would get Yes.
    session_.Prompts().QueueFiles({Program("flash", true)});
    session_.Prompts().QueueAnswers({PromptAnswer::Yes});
    update.OnCommand(ui::kUpdateChooseId);
    update.OnCommand(ui::kUpdateStartId);
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    EXPECT_EQ(session_.Prompts().Texts().back(), skin::LoadText(u"UPDATE_NO_BOOT", 0));
    EXPECT_FALSE(Ran("flash"));
    EXPECT_EQ(model::PendingSafetyCopy(SafetyRoot()), copy);

    // The keyboard returns: that copy is offered.
    const auto asked = session_.Prompts().Texts().size();
    korvel_sim_set_plugged(1);
    ASSERT_TRUE(WaitFor([&] { return session_.Prompts().Texts().size() > asked; }));
    EXPECT_EQ(session_.Prompts().Texts()[asked],
              skin::FormatText(skin::LoadText(u"UPDATE_RESTORE_PROMPT", 0), {copy->u16string()}));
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
    // The keys follow the lighting in the same job.
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    EXPECT_EQ(Area(KORVEL_SIM_AREA_KEY_MATRICES), matrices);
    EXPECT_FALSE(model::PendingSafetyCopy(SafetyRoot()).has_value());
    EXPECT_EQ(session_.Prompts().AskedUnderLock(), 0);

    // Once only: the next connection offers nothing.
    const auto afterOffer = session_.Prompts().Texts().size();
    ASSERT_EQ(session_.Send(rx::kProfileMessage, rx::kProfileTag), 1);
    // The offer is asked once the arrival was handled: what the window posted meanwhile runs.
    test::Pump(kOfferPumpMs);
    EXPECT_EQ(session_.Prompts().Texts().size(), afterOffer);
}

TEST_F(ProfileDialogs, SafetyCopyThatCannotBeMadeWholeAsksBeforeTheBootCommand) {
    const struct {
        const char* name;
        bool rootIsAFile;
        std::uint32_t refusedReads;  // refused from the first report of the copy on
    } cases[] = {
        {"root is a file", true, 0},
        // The lighting read's begin, refused at each of its three attempts: the copy would hold
        // lighting the keyboard never had.
        {"lighting unreadable", false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(platform::Paths().perUserFolder);
        if (c.rootIsAFile) {
            WriteBytes(SafetyRoot(), {1});  // a file where the folder would go
        }
        auto& update = OpenUpdate();
        session_.Prompts().QueueFiles({Program("flash", true)});
        update.OnCommand(ui::kUpdateChooseId);
        korvel_sim_clear_command_log();
        const auto asked = session_.Prompts().Requests().size();
        korvel_sim_fault_status(0xFF, c.refusedReads);
        update.OnCommand(ui::kUpdateStartId);  // answered No, the default
        ASSERT_TRUE(session_.WaitKeyboardIdle());
        korvel_sim_fault_status(0xFF, 0);
        const auto requests = session_.Prompts().Requests();
        ASSERT_EQ(requests.size(), asked + 1);
        EXPECT_EQ(requests.back().text, skin::FormatText(skin::LoadText(u"UPDATE_SAFETY_FAILED", 0),
                                                         {SafetyRoot().u16string()}));
        EXPECT_EQ(requests.back().defaultButton, PromptAnswer::No);
        EXPECT_EQ(Triggers(), 0);
        EXPECT_EQ(korvel_sim_device_count(), 1);
        EXPECT_FALSE(Ran("flash"));
        EXPECT_FALSE(model::PendingSafetyCopy(SafetyRoot()).has_value());
        if (c.rootIsAFile) {
            EXPECT_EQ(ReadBytes(SafetyRoot()), std::vector<std::uint8_t>{1});
            std::filesystem::remove(SafetyRoot());
        } else {
            // Nothing of the copy is left behind.
            EXPECT_TRUE(!std::filesystem::exists(SafetyRoot()) ||
                        std::filesystem::is_empty(SafetyRoot()));
        }
        update.OnCommand(ui::kUpdateCancelId);
    }
}

TEST_F(ProfileDialogs, SafetyCopyStaysOfferedUntilTheKeyboardTookAllOfIt) {
    // The keyboard holds an assignment and a lighting of its own; the copy holds both.
    const auto file = folder_ / "before.vnp";
    SetEntry(0, kG2Slot, kSingleB);
    ASSERT_EQ(model::WriteProfileFile(file, model::ProcessKeyStore()), 1);
    session_.Prompts().QueueFiles({file});
    session_.Window().OnCommand(ui::kRestoreCommand);
    ASSERT_TRUE(session_.WaitKeyboardIdle());
    const auto matrices = Area(KORVEL_SIM_AREA_KEY_MATRICES);
    auto lighting = Area(KORVEL_SIM_AREA_LIGHTING);
    lighting[model::kLightingRecordSize + model::kModeOffset] = 5;
    const auto copy = PendingCopy(file, lighting);
    const auto offer =
        skin::FormatText(skin::LoadText(u"UPDATE_RESTORE_PROMPT", 0), {copy.u16string()});
    const auto retry =
        skin::FormatText(skin::LoadText(u"UPDATE_RESTORE_FAILED", 0), {copy.u16string()});
    // The keyboard refuses the first reports after the offer was answered: the restore's.
    std::uint32_t refused = 0;
    session_.Prompts().WhenAsked([&](const platform::MessageRequest& request) {
        if (request.text == offer) {
            korvel_sim_fault_status(0xFF, refused);
        }
    });
    const struct {
        const char* name;
        std::uint32_t refused;
        PromptAnswer retryAnswer;
        bool keysTaken;
        bool restored;
    } cases[] = {
        {"keyboard not answering yet", 1000, PromptAnswer::Cancel, false, false},
        // The three lighting sequences of begin, record and end go first, each command refused
        // at its three attempts.
        {"lighting refused", 27, PromptAnswer::Cancel, true, false},
        {"lighting refused, then retried", 27, PromptAnswer::Retry, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyKeyboard();
        refused = c.refused;
        session_.Prompts().QueueAnswers({PromptAnswer::Yes, c.retryAnswer});
        const auto asked = session_.Prompts().Texts().size();
        ASSERT_EQ(session_.Send(rx::kProfileMessage, rx::kProfileTag), 1);
        // The offer is asked once the arrival was handled.
        ASSERT_TRUE(WaitFor([&] { return session_.Prompts().Texts().size() > asked; }));
        ASSERT_TRUE(session_.WaitKeyboardIdle());
        korvel_sim_fault_status(0xFF, 0);
        const auto texts = session_.Prompts().Texts();
        ASSERT_EQ(texts.size(), asked + 2);
        EXPECT_EQ(texts[asked], offer);
        EXPECT_EQ(texts[asked + 1], retry);
        EXPECT_EQ(Area(KORVEL_SIM_AREA_KEY_MATRICES) == matrices, c.keysTaken);
        EXPECT_EQ(Area(KORVEL_SIM_AREA_LIGHTING) == lighting, c.restored);
        // Offered again at the next connection until the keyboard took all of it.
        EXPECT_EQ(model::PendingSafetyCopy(SafetyRoot()).has_value(), !c.restored);
    }
    session_.Prompts().WhenAsked({});
    EXPECT_EQ(session_.Prompts().AskedUnderLock(), 0);
}

TEST_F(ProfileDialogs, DamagedSafetyCopyIsReportedAndNothingOfItWritten) {
    const auto file = folder_ / "before.vnp";
    SetEntry(0, kG2Slot, kSingleB);
    ASSERT_EQ(model::WriteProfileFile(file, model::ProcessKeyStore()), 1);
    const auto lighting = Area(KORVEL_SIM_AREA_LIGHTING);
    const struct {
        const char* name;
        std::size_t size;
        std::size_t offset;
        std::uint8_t value;
    } cases[] = {
        {"two records", 2 * model::kLightingRecordSize, 0, 1},
        // Shown as "#Error" by the tool once on the keyboard.
        {"unknown mode", lighting.size(), model::kLightingRecordSize + model::kModeOffset, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = lighting;
        bytes[c.offset] = c.value;
        bytes.resize(c.size);
        const auto copy = PendingCopy(file, bytes);
        EmptyKeyboard();
        korvel_sim_clear_command_log();
        session_.Prompts().QueueAnswers({PromptAnswer::Yes});
        const auto asked = session_.Prompts().Texts().size();
        ASSERT_EQ(session_.Send(rx::kProfileMessage, rx::kProfileTag), 1);
        // The offer is asked once the arrival was handled.
        ASSERT_TRUE(WaitFor([&] { return session_.Prompts().Texts().size() > asked; }));
        ASSERT_TRUE(session_.WaitKeyboardIdle());
        const auto texts = session_.Prompts().Texts();
        ASSERT_EQ(texts.size(), asked + 2);
        EXPECT_EQ(texts.back(), skin::FormatText(skin::LoadText(u"UPDATE_RESTORE_DAMAGED", 0),
                                                 {copy.u16string()}));
        // No lighting record, key matrix or macro area went to the keyboard.
        EXPECT_EQ(CommandsSent(6), 0);
        EXPECT_EQ(CommandsSent(8), 0);
        EXPECT_EQ(CommandsSent(10), 0);
        EXPECT_FALSE(model::PendingSafetyCopy(SafetyRoot()).has_value());
        EXPECT_EQ(ReadBytes(model::SafetyCopyLighting(copy)), bytes);
    }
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
