#include "app/CVantorApp.h"

int main(int argc, char** argv) {
    rx::app::CVantorApp::UseOffscreenWithoutDisplay();
    rx::app::CVantorApp app(argc, argv);
    return app.Run();
}
