#include "app/CVantorApp.h"
#include "ui/main/CVantorDlg.h"

int main(int argc, char** argv) {
    rx::app::CVantorApp::UseOffscreenWithoutDisplay();
    rx::app::CVantorApp app(argc, argv);
    return app.Run([](const QStringList& arguments) -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<rx::ui::CVantorDlg>(arguments);
        window->InitDialog();
        return window;
    });
}
