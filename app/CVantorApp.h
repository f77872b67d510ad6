// The application object: builds the path table, installs the settings store, opens the keyboard
// key and runs the main window until its shutdown.
#pragma once

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace rx::app {

class CVantorApp : public QApplication {
    Q_OBJECT
  public:
    CVantorApp(int& argc, char** argv);

    // Where no display can be reached, runs on the offscreen platform instead of failing, so that
    // "/Kill" and the handover to a running copy work from any terminal. Call before construction.
    static void UseOffscreenWithoutDisplay();

    // Makes the main window from the command-line arguments after the program name: applies the
    // command line and the single-instance rule, then initialises the window.
    using MainWindowFactory = std::function<std::unique_ptr<QWidget>(const QStringList& arguments)>;

    // The whole run; returns the process exit code. May end the process itself (a second copy
    // handing over, a missing device-service library).
    int Run(const MainWindowFactory& createMainWindow);
};

}  // namespace rx::app
