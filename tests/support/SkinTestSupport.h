// Small skins the tests make for themselves: a running application for the toolkit, a temporary
// skin folder, pictures of plain colours, layout files.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

namespace rx::test {

// Made once and never destroyed: tearing the application down among the other statics at exit
// crashes inside the toolkit once a test has sent a mouse event.
inline QApplication& EnsureApplication() {
    static int argc = 1;
    static char name[] = "rx-tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

inline QImage Solid(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class SkinFolder {
  public:
    std::filesystem::path Path() const { return dir_.path().toStdString(); }
    std::filesystem::path File(const std::string& name) const { return Path() / name; }

    void Write(const std::string& name, const QByteArray& bytes) const {
        QFile out(QString::fromStdString(File(name).string()));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    }
    // The format follows the file name (".bmp", ".jpg", ".png").
    void WriteImage(const std::string& name, const QImage& image, int quality = 95) const {
        image.save(QString::fromStdString(File(name).string()), nullptr, quality);
    }
    QByteArray Read(const std::string& name) const {
        QFile in(QString::fromStdString(File(name).string()));
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }

  private:
    QTemporaryDir dir_;
};

}  // namespace rx::test
