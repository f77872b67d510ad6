/*
 * Writes a small skin from built-in tables: for each of four windows, four state pictures, a
 * background, a mask and a layout file. All names derive from the window's prefix, which is how
 * the layout's Main and Mask entries find the bitmaps beside it. The states differ only in their
 * face colour, so a button cut from them shows its state by colour alone. Work stops at the first
 * layout file that cannot be opened, and what was written before stays.
 */
#include "tools/skinshot/FixtureSkin.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <array>
#include <string>

namespace rx::tools {
namespace {

struct FixtureWindow {
    const char* layout;
    const char* prefix;  // state pictures are prefix + "_normal.jpg" and so on
    QSize size;
    const char* buttons;
};

// Shares its order with the faces array in WriteFixtureSkin: index 1 names the file "over" and
// picks its orange, (255, 130, 0).
constexpr std::array<const char*, 4> kStates = {"normal", "over", "down", "disable"};

QString Path(const std::filesystem::path& folder, const std::string& name) {
    return QString::fromStdString((folder / name).string());
}

// The window picture of one state: a dark panel with a lighter face wherever a button lies.
QImage StatePicture(QSize size, const QColor& face) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(24, 26, 32));
    QPainter painter(&image);
    painter.setPen(QColor(60, 64, 76));
    for (int x = 0; x < size.width(); x += 16) {
        painter.drawLine(x, 0, x, size.height());
    }
    // One face covers all but a 20-pixel border, so no button rectangle is needed here: a 480 x
    // 260 window gets a face of 440 x 220. It hides the grid lines drawn before it, which remain
    // visible only in the border.
    painter.fillRect(QRect(QPoint(0, 0), size).adjusted(20, 20, -20, -20), face);
    return image;
}

}  // namespace

int WriteFixtureSkin(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code form does not throw; a folder that could not be made shows later, when a
    // layout file fails to open.
    std::filesystem::create_directories(folder, error);
    const FixtureWindow windows[] = {
        {"Main.ini", "main", QSize(480, 260),
         "KEY_01E=40,60,40,40\nKEY_01F=90,60,40,40\nFUNC_G1=40,120,60,30\n"
         "CONTROL_CLOSE=430,10,30,20\nCONTROL2_APPLY=360,200,90,30\n"},
        {"Composite.ini", "key", QSize(300, 200),
         "CONTROL_OK=40,140,90,30\nCONTROL_CANCEL=160,140,90,30\n"},
        {"Profile.ini", "Profile", QSize(300, 200),
         "FUNC_ADD=30,30,80,26\nFUNC_LOAD=30,70,80,26\nCONTROL_OK=180,150,90,30\n"},
        {"UpdateDlg.ini", "update", QSize(300, 160), "CONTROL_UPButton=100,100,100,30\n"},
    };
    const QColor faces[] = {QColor(40, 44, 56), QColor(255, 130, 0), QColor(200, 90, 0),
                            QColor(70, 70, 70)};
    for (const FixtureWindow& window : windows) {
        const std::string prefix = window.prefix;
        for (std::size_t s = 0; s < kStates.size(); ++s) {
            StatePicture(window.size, faces[s])
                .save(Path(folder, prefix + "_" + kStates[s] + ".jpg"), "JPG", 95);
        }
        StatePicture(window.size, QColor(32, 36, 46)).save(Path(folder, prefix + "_bg.bmp"));
        QImage mask(window.size, QImage::Format_RGB32);
        mask.fill(Qt::white);
        QPainter painter(&mask);
        // Without smoothing the mask holds pure black and white, with no grey pixels along the
        // curve.
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(window.size)), 18, 18);
        painter.fillPath(outline, Qt::black);
        painter.end();
        mask.save(Path(folder, prefix + "_mask.bmp"));

        QFile layout(Path(folder, window.layout));
        if (!layout.open(QIODevice::WriteOnly)) {
            return 0;
        }
        // %1 is used twice and %2 takes the button lines: prefix "main" gives Main=main_bg.bmp and
        // Mask=main_mask.bmp.
        layout.write(QStringLiteral("[SCREEN]\nMain=%1_bg.bmp\nMask=%1_mask.bmp\n[BUTTONINFO]\n%2")
                         .arg(QString::fromStdString(prefix), QString::fromLatin1(window.buttons))
                         .toUtf8());
    }
    return 1;
}

}  // namespace rx::tools
