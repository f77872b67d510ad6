// The application object: builds the path table, installs the settings store, opens the keyboard
// key and runs the main window until its shutdown.
#pragma once

#include <QApplication>

namespace rx::app {

class CVantorApp : public QApplication {
    Q_OBJECT
  public:
    CVantorApp(int& argc, char** argv);

    // The whole run; returns the process exit code. May end the process itself (a second copy
    // handing over, a missing device-service library).
    int Run();
};

}  // namespace rx::app
