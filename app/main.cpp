/*
 * Applies the allocator and display settings before the application object exists, then runs it.
 */
#include "app/CVantorApp.h"
#include "platform/HeapRelease.h"

int main(int argc, char** argv) {
    rx::platform::LimitAllocatorArenas();
    rx::app::CVantorApp::UseOffscreenWithoutDisplay();
    rx::app::CVantorApp app(argc, argv);
    return app.Run();
}
