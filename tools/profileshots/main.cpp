// profileshots: the profile commands as a user sees them. The main window runs in this process on
// the simulated keyboard; the whole screen is saved after each step:
//
//   1-button-menu      the menu button's menu: restore, back up, firmware update
//   2-profile-manager  the profile manager with a profile file added
//   3-firmware-update  the firmware update dialog with an update program chosen
//
//   profileshots [output folder]   (default: the current folder)
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

#include "tests/support/MainWindowSession.h"
#include "ui/dialogs/CVantor_DlgProfile.h"
#include "ui/dialogs/CVantor_DlgUpdate.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/main/ProfileCommands.h"

using namespace rx;
using test::MainWindowSession;
using test::Pump;
using test::WaitFor;

namespace {

constexpr int kSettleMs = 800;

[[nodiscard]] bool Shot(const QDir& folder, const char* name) {
    const QString file = folder.filePath(QString(name) + ".png");
    const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    test::Application();
    const QDir folder(argc > 1 ? argv[1] : ".");
    QDir().mkpath(folder.path());
    MainWindowSession session;
    if (!session.StartWithKeyboard() || !WaitFor([&] { return session.Window().isVisible(); })) {
        std::fprintf(stderr, "the window did not open\n");
        return 1;
    }
    auto& window = session.Window();
    window.move(20, 20);
    Pump(kSettleMs);

    // The menu opens where the pointer is: over the menu button.
    auto& menuButton = session.Button(ui::kMenuButtonId);
    QCursor::setPos(menuButton.mapToGlobal(menuButton.rect().center()));
    window.OnCommand(ui::kMenuButtonId);
    Pump(kSettleMs);
    bool saved = Shot(folder, "1-button-menu");
    for (QWidget* popup = QApplication::activePopupWidget(); popup;
         popup = QApplication::activePopupWidget()) {
        popup->close();
    }

    const QString added = QDir(QDir::tempPath()).filePath("Gaming.vnp");
    session.Prompts().QueueFiles({added.toStdString()});
    window.OnCommand(ui::kProfileManagerId);
    auto* manager = window.findChild<ui::CVantor_DlgProfile*>();
    if (!manager) {
        return 1;
    }
    manager->OnCommand(ui::kProfileAddId);
    manager->move(window.geometry().center() - manager->rect().center());
    Pump(kSettleMs);
    saved = Shot(folder, "2-profile-manager") && saved;
    manager->OnCommand(ui::kCancelId);
    QFile::remove(added);

    session.Prompts().QueueFiles({"/opt/rx07b-firmware/rx07b-update-v1.12"});
    window.OnCommand(ui::kFirmwareUpdateCommand);
    auto* update = window.findChild<ui::CVantor_DlgUpdate*>();
    if (!update) {
        return 1;
    }
    update->OnCommand(ui::kUpdateChooseId);
    update->move(window.geometry().center() - update->rect().center());
    Pump(kSettleMs);
    saved = Shot(folder, "3-firmware-update") && saved;
    update->reject();
    return saved ? 0 : 1;
}
