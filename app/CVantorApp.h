// The application object: builds the path table, installs the settings store, opens the keyboard
// key and runs the main window until its shutdown.
#pragma once

#include <QApplication>

namespace rx::app {

class CVantorApp : public QApplication {
    Q_OBJECT
  public:
    CVantorApp(int& argc, char** argv);

    // Where no display can be reached, runs on the offscreen platform instead of failing, so that
    // "/Kill" and the handover to a running copy work from any terminal. Call before construction.
    static void UseOffscreenWithoutDisplay();

    // The whole run; returns the process exit code. May end the process itself (a second copy
    // handing over, a missing device-service library).
    int Run();
};

}  // namespace rx::app
