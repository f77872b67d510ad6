/*
 * Registers the two font files with Qt and builds fonts from the family names Qt reports for them,
 * so Load has to succeed before Regular or Bold can give the intended typeface.
 */
#include <QFontDatabase>

#include "tools/skingen/SkinStyle.h"

namespace rx::skingen {

namespace {

QString FamilyOf(const QString& file) {
    // A negative id means Qt could not load the file; the empty name returned then makes Load
    // report failure.
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0) {
        return {};
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

}  // namespace

bool SkinFonts::Load(const QString& regularFile, const QString& boldFile) {
    regular_ = FamilyOf(regularFile);
    bold_ = FamilyOf(boldFile);
    return !regular_.isEmpty() && !bold_.isEmpty();
}

QFont SkinFonts::Regular(int pixelSize) const {
    return Make(regular_, pixelSize, false);
}
QFont SkinFonts::Bold(int pixelSize) const {
    return Make(bold_, pixelSize, true);
}

QFont SkinFonts::Make(const QString& family, int pixelSize, bool bold) const {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // No fallback to whatever fonts the build machine has.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace rx::skingen
