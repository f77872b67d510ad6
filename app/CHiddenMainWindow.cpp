#include "app/CHiddenMainWindow.h"

#include <QCoreApplication>
#include <string>

#include "app/AppMessages.h"
#include "app/MainWindowSteps.h"
#include "app/SingleInstance.h"
#include "app/StartupState.h"
#include "app/Trace.h"

namespace rx::app {

CHiddenMainWindow::CHiddenMainWindow(const QStringList& arguments) {
    State().startHidden = false;
    ApplyCommandLineAndInstanceRule(arguments);
}

void CHiddenMainWindow::InitDialog() {
    RecordMainWindow(this);
    // The cached current profile is set unset here once the key store exists.
    const int keyboards = BindDeviceServiceOrEnd(nullptr, nullptr);
    // Device presence starts its arrival thread with `keyboards` here, then the empty key store is
    // created and the skin loaded.
    PreparePerUserFolder();
    SetWindowMark(this);
    CreateNamedEvents();
    Trace("ready keyboards=" + std::to_string(keyboards) + (State().startHidden ? " hidden" : ""));
}

bool CHiddenMainWindow::event(QEvent* event) {
    if (auto* message = platform::WindowMessageEvent::From(event)) {
        message->SetResult(OnWindowMessage(message->Message()));
        return true;
    }
    return QWidget::event(event);
}

std::int64_t CHiddenMainWindow::OnWindowMessage(const platform::WindowMessage& message) {
    if (message.message == kOpenMessage && message.wParam == kOpenTag) {
        OnOpen();
        return 1;
    }
    if (message.message == kKillMessage && message.wParam == kKillTag) {
        OnExit();
        return 1;
    }
    return 0;
}

void CHiddenMainWindow::OnOpen() {
    // Nothing to show yet: the main window will show itself and come to the front here.
    Trace("OPEN");
}

void CHiddenMainWindow::OnExit() {
    Trace("KILL");
    hide();
    ShutdownHooks hooks;
    hooks.endRun = [] { QCoreApplication::exit(0); };
    RunShutdown(this, hooks);
}

}  // namespace rx::app
