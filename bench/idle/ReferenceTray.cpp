// The yardstick for the program's idle memory: the least a Qt Widgets tray program holds. It shows
// a tray icon and a window of the main window's size once, hides the window and waits.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kWidth = 1240;
constexpr int kHeight = 680;
constexpr int kIconSize = 16;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QPixmap picture(kIconSize, kIconSize);
    picture.fill(Qt::darkBlue);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.show();
    QWidget window;
    window.resize(kWidth, kHeight);
    window.show();
    // Hidden once it has been painted.
    QTimer::singleShot(0, &window, [&window] {
        window.repaint();
        window.hide();
    });
    return app.exec();
}
