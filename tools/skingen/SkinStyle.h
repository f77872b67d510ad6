// Colours and fonts of the shipped skin. The accent is the orange the buttons use for their hover
// and pressed captions; the chosen-button face is light so that the blue caption of a selected
// button reads on it.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace rx::skingen {

namespace palette {
inline const QColor kAccent(255, 130, 0);
inline const QColor kAccentPressed(255, 155, 4);
inline const QColor kWindow(18, 20, 25);
inline const QColor kHeader(23, 26, 32);
inline const QColor kCard(27, 31, 38);
inline const QColor kCardBorder(44, 49, 58);
inline const QColor kCase(13, 15, 19);
inline const QColor kOutline(58, 63, 74);
inline const QColor kText(230, 232, 235);
inline const QColor kMutedText(138, 143, 152);
inline const QColor kFaceTop(50, 54, 62);
inline const QColor kFaceBottom(38, 42, 49);
inline const QColor kFaceBorder(64, 69, 80);
inline const QColor kHoverTop(66, 72, 83);
inline const QColor kHoverBottom(52, 57, 66);
inline const QColor kPressed(16, 17, 21);
inline const QColor kSelectedFace(222, 226, 233);
inline const QColor kDisabledFace(30, 33, 38);
inline const QColor kDisabledText(96, 100, 108);
}  // namespace palette

// The font files are loaded explicitly so that every build draws the same pixels.
class SkinFonts {
  public:
    // Returns false when a font file cannot be loaded.
    [[nodiscard]] bool Load(const QString& regularFile, const QString& boldFile);
    QFont Regular(int pixelSize) const;
    QFont Bold(int pixelSize) const;

  private:
    QFont Make(const QString& family, int pixelSize, bool bold) const;

    QString regular_;
    QString bold_;
};

}  // namespace rx::skingen
