// The application object, the program's composition root: builds the path table, the settings
// store and the prompt, opens the keyboard key, hands the services to the main window and runs it
// until its shutdown.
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

    // The whole run: builds the services, makes the main window from the command-line arguments
    // after the program name (the command line and the single-instance rule apply there),
    // initialises it and runs until its shutdown. Returns the process exit code; may end the
    // process itself (a second copy handing over, a missing device-service library).
    int Run();
};

}  // namespace rx::app
