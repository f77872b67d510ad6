// Every question and dialog of the main window, with an outside event arriving while it is open:
// a second start, /Kill, the keyboard leaving or returning, a profile change or a G-bank switch on
// the keyboard. Then it is answered. The program must live on (or end cleanly for /Kill, its files
// whole), write nothing to the keyboard the user did not ask for, and leave no dialog on screen
// for a window that is gone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "controls/CSkinColorBtn.h"
#include "controls/ColourPalettePopup.h"
#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "model/FirmwareSafetyCopy.h"
#include "model/KeyStore.h"
#include "model/KeyboardState.h"
#include "model/LightingMemory.h"
#include "model/ProfileFile.h"
#include "model/WorkingCopy.h"
#include "platform/AppPaths.h"
#include "platform/ProgramMessages.h"
#include "platform/qt/RunningCopyChannel.h"
#include "shell/CAboutDlg.h"
#include "shell/SingleInstance.h"
#include "tests/support/MainWindowSession.h"
#include "ui/dialogs/CVantor_DlgProfile.h"
#include "ui/dialogs/CVantor_DlgUpdate.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/main/ProfileCommands.h"

using namespace rx;
using platform::PromptAnswer;
using test::MainWindowSession;
using test::WaitFor;

namespace {

enum class Outside { SecondStart, Kill, KeyboardLeaves, KeyboardReturns, ProfileOnKeyboard, GBank };
enum class Reply { Accept, Decline };

constexpr std::uint16_t kProfileEvent = 0x0403;
constexpr std::uint16_t kGBankEvent = 0x02FF;
constexpr int kProfileByte = 10;
// A second copy that gives up long before the question is answered, as a user leaves it open.
constexpr int kSecondCopyWaitMs = 300;
constexpr int kSettleMs = 300;
constexpr int kArrivalWaitMs = 3000;
constexpr int kKeyButtonA = 1058;
// The commands that change the keyboard: begin, end, and the writes of settings, lighting, key
// matrices, macros and per-key colours.
constexpr std::array<std::uint8_t, 7> kWriteCommands{1, 2, 4, 6, 8, 10, 17};

int WritesSent() {
    int count = 0;
    std::uint8_t report[KORVEL_SIM_REPORT_SIZE];
    for (int i = 0; i < korvel_sim_command_count(); ++i) {
        korvel_sim_command_report(static_cast<std::uint32_t>(i), report);
        count += std::count(kWriteCommands.begin(), kWriteCommands.end(), report[3]) > 0 ? 1 : 0;
    }
    return count;
}

// Runs a nested event loop, as a dialog's exec does, until `done` holds or `timeoutMs` passed.
void NestedLoopUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QEventLoop loop;
    QTimer poll;
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired()) {
            loop.quit();
        }
    });
    poll.start(5);
    loop.exec();
}

void NestedPump(int ms) {
    const QDeadlineTimer deadline(ms);
    NestedLoopUntil([&] { return deadline.hasExpired(); });
}

// As a second copy of the program does: over the window mark, from another process (here a
// thread), waiting a while for the answer; the window answers in a nested loop meanwhile.
void SendAsOtherCopy(const platform::WindowMessage& message) {
    std::atomic<bool> sent = false;
    std::thread sender([&] {
        // A copy that cannot connect gives up as well.
        static_cast<void>(platform::RunningCopyChannel::SendToRunningCopy(
            shell::WindowMarkSocket(), message, kSecondCopyWaitMs));
        sent = true;
    });
    NestedLoopUntil([&] { return sent.load(); });
    sender.join();
}

class ModalTable;

// How a question or dialog is opened, and what answering it does when nothing changed meanwhile.
struct Question {
    const char* name;
    enum class Kind { Message, File, Colour, Dialog } kind;
    // Asked while the keyboard is away; it can then only return.
    bool withoutKeyboard = false;
    // Whether the answer writes to the keyboard when nothing changed meanwhile.
    bool acceptWrites = false;
    bool declineWrites = false;
    // Whether the question has a declining answer that differs from accepting.
    bool declinable = true;
    std::function<void(ModalTable&)> prepare = {};
    // The user's action that asks; returns once the question was answered (or, for a dialog that
    // is not run modally, once it is open).
    std::function<void(ModalTable&)> ask = {};
    // Dialogs: the dialog while it is open, and the click that answers it.
    std::function<QWidget*(ModalTable&)> dialog = {};
    std::function<void(ModalTable&, Reply)> answer = {};
};

struct Row {
    const Question* question;
    Outside outside;
    Reply reply;
};

class ModalTable : public ::testing::TestWithParam<Row> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.StartWithKeyboard());
        ASSERT_TRUE(session_.WaitKeyboardIdle());
        files_ = std::filesystem::path(root_.path().toStdString());
    }

  public:
    MainWindowSession& Session() { return session_; }
    ui::CVantorDlg& Window() { return session_.Window(); }
    const std::filesystem::path& Files() const { return files_; }
    bool KeyboardShown() { return session_.Tray().CurrentIcon() == kIconKeyboard; }
    template <typename T>
    T& Control(int id) {
        return *static_cast<T*>(controls::FindControl(Window(), id));
    }
    void Settle() {
        NestedLoopUntil([this] { return !Window().State().KeyboardBusy(); });
        NestedPump(kSettleMs);
    }

    // The window sees the keyboard leave or arrive only once it handled its previous arrival,
    // which may be the question that is open: then the wait ends unfulfilled.
    void Unplug() {
        korvel_sim_set_plugged(0);
        NestedLoopUntil([this] { return !Window().State().KeyboardConnected(); }, kArrivalWaitMs);
    }
    void Plug() {
        const int visit = Window().State().KeyboardVisit();
        korvel_sim_set_plugged(1);
        NestedLoopUntil([this, visit] { return Window().State().KeyboardVisit() != visit; },
                        kArrivalWaitMs);
        Settle();
    }

    // The event, delivered from inside the open question; returns once the program handled it.
    void Deliver(Outside outside) {
        delivered_ = true;
        switch (outside) {
            case Outside::SecondStart:
                SendFromOtherCopy({kOpenMessage, kOpenTag, 0});
                break;
            case Outside::Kill:
                SendFromOtherCopy({kKillMessage, kKillTag, 0});
                break;
            case Outside::KeyboardLeaves:
                Unplug();
                break;
            case Outside::KeyboardReturns:
                if (korvel_sim_device_count() > 0) {
                    Unplug();
                }
                Plug();
                break;
            case Outside::ProfileOnKeyboard: {
                const std::uint8_t profile = 2;
                korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, kProfileByte, &profile, 1);
                korvel_sim_emit_event(kProfileEvent);
                NestedLoopUntil([this] { return Window().State().CurrentProfile() == 2; });
                Settle();
                break;
            }
            case Outside::GBank: {
                const int bank = Window().GBank();
                korvel_sim_emit_event(kGBankEvent);
                NestedLoopUntil([this, bank] { return Window().GBank() != bank; });
                Settle();
                break;
            }
        }
        // What the keyboard gets from here on comes from the answer.
        korvel_sim_clear_command_log();
    }
    bool Delivered() const { return delivered_; }

  private:
    void SendFromOtherCopy(const platform::WindowMessage& message) {
        SendAsOtherCopy(message);
        Settle();
    }

    MainWindowSession session_;
    QTemporaryDir root_;
    std::filesystem::path files_;
    bool delivered_ = false;
};

std::filesystem::path ValidProfileFile(ModalTable& t) {
    const auto file = t.Files() / "chosen.vnp";
    const auto bytes = model::EmptySerialisedKeyStore();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file;
}

ui::CVantor_DlgProfile* ProfileManager() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* manager = qobject_cast<ui::CVantor_DlgProfile*>(widget)) {
            return manager;
        }
    }
    return nullptr;
}

ui::CVantor_DlgUpdate* UpdateDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* update = qobject_cast<ui::CVantor_DlgUpdate*>(widget)) {
            return update;
        }
    }
    return nullptr;
}

QDialog* KeyDialog() {
    return qobject_cast<QDialog*>(QApplication::activeModalWidget());
}

void Click(QWidget* dialog, int id) {
    if (auto* button = qobject_cast<QAbstractButton*>(controls::FindControl(*dialog, id))) {
        button->click();
    }
}

const Question kQuestions[] = {
    {.name = "NoKeyboard",
     .kind = Question::Kind::Message,
     .withoutKeyboard = true,
     .declinable = false,
     .prepare =
         [](ModalTable& t) {
             t.Unplug();
             ASSERT_TRUE(WaitFor([&t] { return !t.KeyboardShown(); }));
         },
     .ask = [](ModalTable& t) { t.Session().Send(kOpenMessage, kOpenTag); }},
    {.name = "Default",
     .kind = Question::Kind::Message,
     .acceptWrites = true,
     .ask = [](ModalTable& t) { t.Window().OnCommand(ui::kDefaultId); }},
    {.name = "ProfileSwitchWithEdits",
     .kind = Question::Kind::Message,
     .acceptWrites = true,
     .declineWrites = true,
     .prepare = [](ModalTable& t) { t.Window().State().SetChangesPending(true); },
     .ask = [](ModalTable& t) { t.Window().OnCommand(ui::kFirstProfileButtonId + 1); }},
    {.name = "SafetyCopyRestore",
     .kind = Question::Kind::Message,
     .acceptWrites = true,
     .prepare =
         [](ModalTable& t) {
             // The lighting as the keyboard holds it, as before a firmware update: a copy whose
             // records the keyboard would not take is reported as damaged, never restored.
             model::LightingRecords records{};
             ASSERT_EQ(model::ReadLightingRecords(t.Window().Exchange(), records),
                       device::kResultOk);
             ASSERT_EQ(model::WriteSafetyCopy(
                           model::SafetyCopyRoot(platform::Paths().perUserFolder), "copy", records,
                           model::ProcessKeyboardState(), t.Window().Exchange()),
                       1);
             t.Unplug();
         },
     // The keyboard's return asks, from its arrival handling.
     .ask = [](ModalTable&) { korvel_sim_set_plugged(1); }},
    {.name = "RestoreFile",
     .kind = Question::Kind::File,
     .acceptWrites = true,
     .ask = [](ModalTable& t) { t.Window().OnCommand(ui::kRestoreCommand); }},
    {.name = "BackupFile",
     .kind = Question::Kind::File,
     .ask = [](ModalTable& t) { t.Window().OnCommand(ui::kBackupCommand); }},
    {.name = "ColourDialog",
     .kind = Question::Kind::Colour,
     .acceptWrites = true,
     .declineWrites = true,
     .prepare =
         [](ModalTable& t) {
             t.Window().OnCommand(ui::kLightingSwitchId);
             t.Session().WaitKeyboardIdle();
         },
     .ask =
         [](ModalTable& t) {
             auto& button = t.Control<controls::CSkinColorBtn>(ui::kModeColourId);
             ASSERT_TRUE(button.isVisible());
             button.click();
             ASSERT_NE(button.Popup(), nullptr);
             auto* other = button.Popup()->findChild<QPushButton*>(QStringLiteral("other"));
             ASSERT_NE(other, nullptr);
             other->click();
         }},
    {.name = "ProfileManagerNewFile",
     .kind = Question::Kind::File,
     .prepare = [](ModalTable& t) { t.Window().OnCommand(ui::kProfileManagerId); },
     .ask = [](ModalTable&) { Click(ProfileManager(), ui::kProfileAddId); }},
    {.name = "ProfileManager",
     .kind = Question::Kind::Dialog,
     .acceptWrites = true,
     .ask = [](ModalTable& t) { t.Window().OnCommand(ui::kProfileManagerId); },
     .dialog = [](ModalTable&) -> QWidget* { return ProfileManager(); },
     .answer = [](ModalTable&,
                  Reply reply) { Click(ProfileManager(), reply == Reply::Accept ? 1 : 2); }},
    {.name = "AboutBox",
     .kind = Question::Kind::Dialog,
     .declinable = false,
     .ask = [](ModalTable& t) { t.Window().OnCommand(kTrayAboutCommand); },
     .dialog = [](ModalTable&) -> QWidget* { return shell::CAboutDlg::Instance(); },
     .answer = [](ModalTable&, Reply) { shell::CAboutDlg::Instance()->close(); }},
    {.name = "KeyDialog",
     .kind = Question::Kind::Dialog,
     .ask = [](ModalTable& t) { t.Window().OnCommand(kKeyButtonA); },
     .dialog = [](ModalTable&) -> QWidget* { return KeyDialog(); },
     .answer = [](ModalTable&,
                  Reply reply) { Click(KeyDialog(), reply == Reply::Accept ? 1 : 2); }},
    {.name = "FirmwareDialog",
     .kind = Question::Kind::Dialog,
     .declinable = false,
     .ask = [](ModalTable& t) { t.Window().OnCommand(ui::kFirmwareUpdateCommand); },
     .dialog = [](ModalTable&) -> QWidget* { return UpdateDialog(); },
     .answer = [](ModalTable&, Reply) { Click(UpdateDialog(), ui::kUpdateCancelId); }},
};

// Whether the answer is acted on. A question whose subject changed meanwhile (the keyboard left or
// was read again, its profile changed, the program is closing) is not. A dialog stays open across
// the keyboard's own profile change and shows it, so the click that answers it is a new choice;
// the keyboard's departure closes it.
bool AnswerStands(const Question& question, Outside outside) {
    switch (outside) {
        case Outside::SecondStart:
        case Outside::GBank:
            return true;
        case Outside::ProfileOnKeyboard:
            return question.kind == Question::Kind::Dialog;
        case Outside::Kill:
        case Outside::KeyboardLeaves:
        case Outside::KeyboardReturns:
            break;
    }
    return false;
}

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.question->name;
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    static const char* const kOutside[] = {
        "SecondStart", "Kill", "KeyboardLeaves", "KeyboardReturns", "ProfileOnKeyboard", "GBank"};
    return std::string(info.param.question->name) + "_" +
           kOutside[static_cast<int>(info.param.outside)] + "_" +
           (info.param.reply == Reply::Accept ? "Accept" : "Decline");
}

std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (const Question& question : kQuestions) {
        for (Outside outside :
             {Outside::SecondStart, Outside::Kill, Outside::KeyboardLeaves,
              Outside::KeyboardReturns, Outside::ProfileOnKeyboard, Outside::GBank}) {
            // Without a keyboard, nothing happens on it but its return.
            const bool onKeyboard = outside == Outside::KeyboardLeaves ||
                                    outside == Outside::ProfileOnKeyboard ||
                                    outside == Outside::GBank;
            if (question.withoutKeyboard && onKeyboard) {
                continue;
            }
            rows.push_back({&question, outside, Reply::Accept});
            if (question.declinable) {
                rows.push_back({&question, outside, Reply::Decline});
            }
        }
    }
    return rows;
}

// Every per-user profile file can be read whole, and no file was left half-written.
void ExpectPerUserFilesWhole() {
    const auto folder = platform::Paths().perUserFolder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        EXPECT_FALSE(name.ends_with(".tmp")) << name;
        if (entry.path().extension() == ".vnp") {
            EXPECT_EQ(model::CheckProfileFile(entry.path()), 1) << name;
        }
    }
    EXPECT_EQ(model::CheckProfileFile(model::WorkingCopyPath(folder)), 1);
}

}  // namespace

TEST_P(ModalTable, OutsideEventWhileOpen) {
    const Row row = GetParam();
    const Question& question = *row.question;
    const bool accept = row.reply == Reply::Accept;
    if (question.prepare) {
        question.prepare(*this);
    }
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Session().WaitKeyboardIdle());

    test::RecordingPrompt& prompts = Session().Prompts();
    switch (question.kind) {
        case Question::Kind::Message:
            prompts.QueueAnswers({accept
                                      ? (question.declinable ? PromptAnswer::Yes : PromptAnswer::Ok)
                                      : PromptAnswer::No});
            break;
        case Question::Kind::File:
            prompts.QueueFiles({accept ? std::optional(question.name == std::string("RestoreFile")
                                                           ? ValidProfileFile(*this)
                                                           : Files() / "written.vnp")
                                       : std::nullopt});
            break;
        case Question::Kind::Colour:
            prompts.SetColourAnswer(accept ? std::optional<std::uint32_t>(0x123456) : std::nullopt);
            break;
        case Question::Kind::Dialog:
            break;
    }
    if (question.kind == Question::Kind::Dialog) {
        // From the dialog's own loop when it runs modally, from the window's otherwise.
        QTimer::singleShot(0, &Window(), [this, &question, &row] {
            ASSERT_NE(question.dialog(*this), nullptr);
            Deliver(row.outside);
            if (QWidget* dialog = question.dialog(*this); dialog && dialog->isVisible()) {
                question.answer(*this, row.reply);
            }
        });
    } else {
        prompts.WhileNextOpen([this, &row] { Deliver(row.outside); });
    }
    question.ask(*this);
    ASSERT_FALSE(HasFatalFailure());
    if (IsSkipped()) {
        return;
    }
    ASSERT_TRUE(WaitFor([this] { return Delivered(); }, 20000)) << "the question was not asked";
    ASSERT_TRUE(Session().WaitKeyboardIdle());
    test::Pump(kSettleMs);

    if (row.outside == Outside::Kill) {
        EXPECT_TRUE(Session().RunEnded());
        EXPECT_EQ(prompts.AskedAfterShutdown(), 0);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
        }
        ExpectPerUserFilesWhole();
    } else {
        EXPECT_FALSE(Session().RunEnded());
    }
    const bool writes = AnswerStands(question, row.outside) &&
                        (accept ? question.acceptWrites : question.declineWrites);
    if (writes) {
        EXPECT_GT(WritesSent(), 0) << "the answer was not carried out";
    } else {
        EXPECT_EQ(WritesSent(), 0) << "written without being asked";
    }
    // A keyboard that left takes the window and its dialogs with it.
    if (row.outside == Outside::KeyboardLeaves && question.dialog) {
        const QWidget* dialog = question.dialog(*this);
        EXPECT_TRUE(dialog == nullptr || !dialog->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryQuestion, ModalTable, ::testing::ValuesIn(Rows()), RowName);

// Without a keyboard every start shows the no-keyboard box over the last: a second start while the
// first is open, and a third while the second is, each giving up waiting long before the boxes are
// answered.
TEST(NoKeyboardBox, ThirdStartWhileTwoBoxesAreOpen) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    korvel_sim_set_plugged(0);
    ASSERT_TRUE(WaitFor([&] { return session.Tray().CurrentIcon() == kIconNoKeyboard; }));
    test::RecordingPrompt& prompts = session.Prompts();
    const platform::WindowMessage open{kOpenMessage, kOpenTag, 0};
    // The third box stays open until both copies gave up.
    prompts.WhileNextOpen([&] {
        prompts.WhileNextOpen([&] {
            prompts.WhileNextOpen([] { NestedPump(2 * kSecondCopyWaitMs); });
            SendAsOtherCopy(open);
        });
        SendAsOtherCopy(open);
    });
    EXPECT_EQ(session.Send(kOpenMessage, kOpenTag), 1);
    const std::u16string noKeyboard = test::Text(u"MAIN_NO_DEVICE_PROMPT").toStdU16String();
    EXPECT_EQ(prompts.Texts(), std::vector<std::u16string>(3, noKeyboard));
    EXPECT_FALSE(session.RunEnded());
    EXPECT_FALSE(session.Window().isVisible());
    // The window still answers a start once the keyboard is back.
    korvel_sim_set_plugged(1);
    ASSERT_TRUE(WaitFor([&] { return session.Tray().CurrentIcon() == kIconKeyboard; }));
    SendAsOtherCopy(open);
    EXPECT_TRUE(WaitFor([&] { return session.Window().isVisible(); }));
}
