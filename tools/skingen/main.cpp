// skingen OUTPUT_DIR REGULAR_FONT BOLD_FONT: draws the shipped skin and writes it to OUTPUT_DIR.
// The output depends only on the geometry and the two font files, so every run writes the same
// bytes. Every picture but the masks is written twice: at its size, and at twice its size under
// its "@2x" name for dense screens.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>

#include "skin/ScaledPictureFile.h"
#include "tools/skingen/FacePainter.h"
#include "tools/skingen/LayoutFileText.h"
#include "tools/skingen/PanelBitmaps.h"
#include "tools/skingen/WindowPictures.h"

namespace {

using namespace rx::skingen;

constexpr int kJpegQuality = 92;

[[nodiscard]] bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure just like a file that cannot be opened. Truncate drops what
    // an earlier run left, so a shorter text keeps no old tail.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

[[nodiscard]] bool WriteImage(const QDir& dir, const OutputImage& out, int scale) {
    const QString file = QString::fromStdU16String(
        rx::skin::ScaledPictureFile(out.file.toStdU16String(), scale).u16string());
    QImageWriter writer(dir.filePath(file));
    // The format follows the ending of the unscaled name: .jpg gives a JPEG, every other name a
    // BMP.
    if (out.file.endsWith(".jpg")) {
        writer.setFormat("jpeg");
        writer.setQuality(kJpegQuality);
    } else {
        writer.setFormat("bmp");
    }
    return writer.write(out.image);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt's font database needs the application object, so this has to exist before the fonts are
    // loaded.
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: skingen OUTPUT_DIR REGULAR_FONT BOLD_FONT\n");
        // Exit code 2 stands for wrong usage, 1 for a failed run and 0 for success.
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    SkinFonts fonts;
    if (!QDir().mkpath(dir.path()) ||
        !fonts.Load(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "skingen: cannot create %s or load the fonts\n", argv[1]);
        return 1;
    }
    // Each WindowPictures below keeps a reference to this painter, so it has to outlive the loop
    // over the scales.
    const FacePainter painter(fonts);
    const SkinWindow mainWindow = MainWindow();
    const SkinWindow composite = CompositeWindow();
    const SkinWindow profile = ProfileWindow();
    const SkinWindow update = UpdateWindow();

    // The layout files are written once, outside the scale loop, because their coordinates serve
    // both picture sizes.
    bool ok = WriteBytes(dir.filePath(mainWindow.layoutFile),
                         LayoutFileText(mainWindow, kBrandLink, ArrowSources()));
    for (const SkinWindow* window : {&composite, &profile, &update}) {
        ok = WriteBytes(dir.filePath(window->layoutFile), LayoutFileText(*window)) && ok;
    }
    for (const int scale : {1, rx::skin::kDenseScale}) {
        // Captures the scale of this pass, so that an image drawn at a scale also gets the file
        // name for that scale.
        const PictureSink write = [&dir, scale](const OutputImage& image) {
            return WriteImage(dir, image, scale);
        };
        const WindowPictures pictures(painter, scale);
        // Each call stands before its && ok, so a failed write does not stop the run; it only
        // shows in the exit code at the end.
        ok = pictures.Main(mainWindow, write) && ok;
        ok = pictures.Composite(composite, write) && ok;
        ok = pictures.Dialog(profile, "Profile", {"normal", "over", "down"}, write) && ok;
        // Two names only, so the update dialog gets update_normal.jpg and update_over.jpg.
        ok = pictures.Dialog(update, "update", {"normal", "over"}, write) && ok;
        for (const OutputImage& image : PanelBitmaps(mainWindow, scale)) {
            ok = write(image) && ok;
        }
    }
    if (!ok) {
        std::fprintf(stderr, "skingen: writing into %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
