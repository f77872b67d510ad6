#include "app/CVantorApp.h"

#include <system_error>

#include "app/ProcessServices.h"
#include "platform/AppPaths.h"
#include "platform/IniSettingsStore.h"
#include "platform/SettingsStore.h"
#include "platform/qt/QtPrompt.h"
#include "ui/main/CVantorDlg.h"

namespace rx::app {

namespace {

// Without a registry the keyboard key is a section of the settings file: opening or creating it
// comes down to making sure the file can be written. Failure is not reported.
void OpenKeyboardKey(const std::filesystem::path& settingsFile) {
    std::error_code ec;
    std::filesystem::create_directories(settingsFile.parent_path(), ec);
}

}  // namespace

void CVantorApp::UseOffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

CVantorApp::CVantorApp(int& argc, char** argv) : QApplication(argc, argv) {
    // The main window lives hidden behind its tray icon: closing a dialog must not end the run.
    setQuitOnLastWindowClosed(false);
}

int CVantorApp::Run() {
    platform::SetPaths(platform::BuildPathTable(applicationFilePath().toStdString()));

    static std::filesystem::path settingsFile = platform::IniSettingsStore::DefaultFile();
    if (!settingsFile.empty()) {
        static platform::IniSettingsStore store(settingsFile);
        platform::SetSettings(&store);
        OpenKeyboardKey(settingsFile);
    }
    // The key store lock and the send lock (platform/StoreLocks.h) exist for the whole process.

    // Message boxes and file dialogs for every part of the program, device threads included; it
    // outlives the window, whose closing sequence shuts it down.
    platform::QtPrompt prompt;
    platform::SetPrompt(&prompt);
    int exitCode = 0;
    {
        ui::CVantorDlg window(arguments().mid(1), ProcessServices());
        prompt.SetOwner(&window);
        window.InitDialog();
        exitCode = exec();
    }
    platform::SetPrompt(nullptr);
    return exitCode;
}

}  // namespace rx::app
