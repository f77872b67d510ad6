// The notification-area icon and the About box on a real desktop, without the main window: the
// icon of the number given on the command line (128, 141 or 142), its menu, and the About box
// for the menu's About command. Each command that reaches the window is printed, so a script can
// see what a click did. Used by tools/screenshots.sh.
#include <QApplication>
#include <QWidget>
#include <cstdio>

#include "lang/LanguageTables.h"
#include "platform/AppPaths.h"
#include "platform/qt/WindowMessage.h"
#include "shell/CAboutDlg.h"
#include "shell/CTrayIcon.h"

namespace {

class CommandWindow : public QWidget {
  protected:
    bool event(QEvent* event) override {
        auto* message = rx::platform::WindowMessageEvent::From(event);
        if (!message) {
            return QWidget::event(event);
        }
        if (message->Message().message == rx::kCommandMessage) {
            const auto command = static_cast<int>(message->Message().wParam);
            std::printf("command %d\n", command);
            std::fflush(stdout);
            if (command == rx::kTrayAboutCommand) {
                rx::shell::CAboutDlg::CreateAbout(nullptr);
            } else if (command == rx::kTrayExitCommand) {
                QApplication::quit();
            }
        }
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    rx::platform::SetPaths(rx::platform::BuildPathTable(RX_DIST_DIR "/rx07b"));
    CommandWindow window;
    rx::shell::CTrayIcon tray;
    const QString tip = QString::fromStdU16String(
        rx::skin::LoadText(u"KEYBOARD_TRAY_DESC", rx::skin::GetLanguageIndex()));
    if (tray.Create(&window, 1725, tip, rx::kIconNoKeyboard, 140) != 1) {
        std::fprintf(stderr, "no notification area\n");
        return 1;
    }
    tray.SetBeforeMenuCallback(rx::shell::RelabelTrayMenu);
    tray.UpdateTrayIcon(0, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 141);
    std::printf("icon %d\n", tray.CurrentIcon());
    std::fflush(stdout);
    return app.exec();
}
