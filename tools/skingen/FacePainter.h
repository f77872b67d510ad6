// Draws the face of one control in one state, and the few shared pieces (cards, glyphs) the
// window pictures and the panel bitmaps are made of.
#pragma once

#include <QPainter>

#include "tools/skingen/SkinGeometry.h"
#include "tools/skingen/SkinStyle.h"

namespace rx::skingen {

enum class Face {
    Normal,
    Hover,
    Pressed,
    Disabled,
    Marked,   // assigned key, chosen profile or report rate
    PickOff,  // colour-pick mode, key not picked
    PickOn,   // colour-pick mode, key picked
    Lit,      // lit indicator, second G bank, flip switch on
};

class FacePainter {
  public:
    explicit FacePainter(const SkinFonts& fonts) : fonts_(fonts) {}

    // Draws `control`'s face. `area` is where the face lies in the picture: the control's
    // rectangle moved up and left by one pixel, because buttons copy their faces from there.
    void DrawFace(QPainter& p, const SkinControl& control, Face face, QRect area) const;
    void DrawGlyph(QPainter& p, Glyph glyph, QRectF box, const QColor& colour) const;
    void DrawCard(QPainter& p, QRect rect, const QColor& fill) const;
    void DrawTitle(QPainter& p, QRect rect, const QString& text) const;
    void DrawArrowFrame(QPainter& p, QRect area, bool up) const;
    void DrawPagePanel(QPainter& p, QRect area, Page page) const;

    const SkinFonts& Fonts() const { return fonts_; }

  private:
    void DrawKeyCap(QPainter& p, const SkinControl& control, Face face, QRectF cap) const;
    void DrawButton(QPainter& p, const SkinControl& control, Face face, QRectF box) const;
    void DrawIndicator(QPainter& p, const SkinControl& control, Face face, QRectF box) const;
    void DrawFlipState(QPainter& p, Face face, QRectF box) const;
    void DrawBrand(QPainter& p, const SkinControl& control, Face face, QRectF box) const;
    // The largest pixel size, down to kSmallestText, at which every line of `text` fits `box`.
    int FittingSize(const QString& text, QSizeF box, int largest, bool bold) const;
    // Writes `text` centred in `box`, shrinking the font until every line fits.
    void DrawFittedText(QPainter& p, const QString& text, QRectF box, int largest, bool bold,
                        const QColor& colour) const;

    static constexpr int kSmallestText = 7;
    static constexpr int kWrapBelow = 10;

    const SkinFonts& fonts_;
};

}  // namespace rx::skingen
