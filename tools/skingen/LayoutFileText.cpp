/*
 * Builds the layout text in one string, section by section, listing controls and arrows in the
 * order of their vectors, and encodes it as UTF-8 at the end.
 */
#include "tools/skingen/LayoutFileText.h"

namespace rx::skingen {

namespace {

// Writes position and size, not two corners: 30 by 20 pixels at (5, 8) gives "5,8,30,20".
QString RectValue(const QRect& rect) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

}  // namespace

QByteArray LayoutFileText(const SkinWindow& window, const QString& link,
                          const std::vector<ArrowSource>& arrows) {
    // Windows line ends: the files are also read by the program's Windows build.
    QString text = "[SCREEN]\r\nMain=" + window.background + "\r\nMask=" + window.mask + "\r\n";
    // An empty link leaves out its line, and an empty arrow list its whole section.
    if (!link.isEmpty()) {
        text += "Link=" + link + "\r\n";
    }
    text += "\r\n[BUTTONINFO]\r\n";
    for (const SkinControl& control : window.controls) {
        text += control.key + "=" + RectValue(control.rect) + "\r\n";
    }
    if (!arrows.empty()) {
        text += "\r\n[BUTTONINFO2]\r\n";
        for (const ArrowSource& arrow : arrows) {
            text += arrow.key + "=" + RectValue(arrow.rect) + "\r\n";
        }
    }
    return text.toUtf8();
}

}  // namespace rx::skingen
