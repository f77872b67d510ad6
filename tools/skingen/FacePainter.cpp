/*
 * Paints the pictures of a skin's controls with QPainter, one control in one state per call.
 * DrawFace shrinks the given area by a pixel, then either hands over to a private method chosen by
 * the control's look or paints a simple look itself; the face decides colours and small shifts.
 * Fitted legends go through DrawFittedText, which asks FittingSize for a font size, and icons go
 * through DrawGlyph. The object holds only a reference to the fonts, which must outlive it. The
 * public drawing methods save and restore the painter, while the private ones leave pen, brush and
 * font behind for the next step to replace.
 */
#include "tools/skingen/FacePainter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace rx::skingen {

namespace {

using namespace palette;

// Reaches marked buttons through CaptionColour, except icon buttons, for which DrawButton picks a
// dark grey.
const QColor kSelectedCaption(0, 100, 255);
// Body of a key that is up. It stays visible as a rim around the top face, widest at the bottom.
const QColor kSkirt(22, 24, 29);

// PickOff, PickOn and Lit have no caption colour of their own and share kText with Normal.
QColor CaptionColour(Face face) {
    switch (face) {
        case Face::Hover:
            return kAccent;
        case Face::Pressed:
            return kAccentPressed;
        case Face::Marked:
            return kSelectedCaption;
        case Face::Disabled:
            return kDisabledText;
        default:
            return kText;
    }
}

// The gradient is fixed to this box's coordinates, not to the shape it later fills. Pass the same
// box that FillRounded gets, or the colours are cut off or run out early.
QLinearGradient Vertical(QRectF box, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// A stroke is centred on its path, so the path moves in by half the border width and the border
// ends at the box edge: a border of 1.5 gives an inset of 0.75. Width 0 needs the explicit NoPen,
// because a QPen of width 0 still draws a hairline. The painter keeps this pen and brush
// afterwards.
void FillRounded(QPainter& p, QRectF box, double radius, const QBrush& fill, const QColor& border,
                 double borderWidth) {
    p.setPen(borderWidth > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    p.setBrush(fill);
    const double inset = borderWidth / 2;
    p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
}

// A small round badge in a key's top-right corner, for colour-pick mode.
void DrawPickBadge(QPainter& p, QRectF cap, bool picked) {
    // Kept small and close to the corner so it stays clear of two-line legends.
    const QRectF badge(cap.right() - 6, cap.top() + 2, 4, 4);
    // A picked key gets a solid dot, an unpicked one a hollow ring. The circle ends 2 pixels from
    // the right and top edges, and the ring's 1.2-wide pen reaches 0.6 farther out.
    if (picked) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
    } else {
        p.setPen(QPen(kMutedText, 1.2));
        p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(badge);
}

}  // namespace

// States that a look does not handle fall back to its plain drawing, so a Lit or Disabled key cap
// is painted like a Normal one.
void FacePainter::DrawFace(QPainter& p, const SkinControl& control, Face face, QRect area) const {
    // A one-pixel margin of background around every face keeps the pixel row and column that a
    // button's copy leaves uncovered on its left and top free of the face's edge.
    const QRectF box = QRectF(area).adjusted(1, 1, -1, -1);
    // The drawing methods below change pen, brush and font freely, and the matching restore hides
    // that from the caller. A case has to leave by break: a return would skip the restore and
    // leave the saved state on the painter's stack.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    switch (control.look) {
        case Look::KeyCap:
        case Look::GKey:
            DrawKeyCap(p, control, face, box);
            break;
        case Look::TextButton:
        case Look::LabelButton:
        case Look::IconButton:
            DrawButton(p, control, face, box);
            break;
        case Look::Indicator:
        case Look::BankIndicator:
            DrawIndicator(p, control, face, box);
            break;
        case Look::FlipState:
            DrawFlipState(p, face, box);
            break;
        case Look::Brand:
            DrawBrand(p, control, face, box);
            break;
        case Look::Version:
            p.setFont(fonts_.Regular(11));
            p.setPen(kMutedText);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, control.text);
            break;
        case Look::TitlePicture: {
            // The glyph takes the first 30 pixels and the text starts at 40, which leaves a gap of
            // 10.
            DrawGlyph(p, Glyph::Keyboard, QRectF(box.left(), box.top() + 3, 30, box.height() - 6),
                      kAccent);
            p.setFont(fonts_.Bold(16));
            p.setPen(kText);
            p.drawText(box.adjusted(40, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, control.text);
            break;
        }
        // These looks have no face here, so the area keeps what was painted there before.
        case Look::Placed:
        case Look::PagePanel:
            break;
    }
    p.restore();
}

// Paints in layers: body, top face, badge or marked bar, and the legend last so that nothing
// covers it. The switch picks the legend colour that is used at the end.
void FacePainter::DrawKeyCap(QPainter& p, const SkinControl& control, Face face, QRectF cap) const {
    const bool pressed = face == Face::Pressed;
    // The skirt shows below the top face; a pressed key sinks into it.
    FillRounded(p, cap, 5, pressed ? kPressed : kSkirt, pressed ? kAccent : kSkirt,
                pressed ? 2 : 0);
    // Both variants keep the sides symmetric, so a press moves the legend only vertically. In a
    // cap 40 high the top face spans 1 to 36 with its centre at 18.5; pressed, it spans 4 to 38
    // with its centre at 21, so the legend drops by 2.5 pixels.
    const QRectF top = pressed ? cap.adjusted(3, 4, -3, -2) : cap.adjusted(2, 1, -2, -4);
    QColor legend = kText;
    switch (face) {
        case Face::Hover:
            FillRounded(p, top, 4, Vertical(top, kHoverTop, kHoverBottom), kAccent, 1.5);
            legend = kAccent;
            break;
        case Face::Pressed:
            // No top face is painted here: the body already shows the pressed fill and outline,
            // and the top rectangle only places the legend.
            legend = kAccentPressed;
            break;
        case Face::PickOff:
            FillRounded(p, top, 4, QColor(33, 36, 42), kFaceBorder, 1);
            legend = kMutedText;
            DrawPickBadge(p, top, false);
            break;
        case Face::PickOn:
            FillRounded(p, top, 4, Vertical(top, QColor(112, 60, 10), QColor(82, 44, 8)), kAccent,
                        1.5);
            DrawPickBadge(p, top, true);
            break;
        default:
            // A marked key also comes through here and gets the plain face first; its bar is laid
            // over it afterwards.
            FillRounded(p, top, 4, Vertical(top, kFaceTop, kFaceBottom), kFaceBorder, 1);
            break;
    }
    if (face == Face::Marked) {
        // Assigned: an accent bar along the bottom of the top face.
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        // The bar is 3 high and starts 5 above the lower edge, so 2 pixels of the face show
        // beneath it.
        p.drawRoundedRect(QRectF(top.left() + 5, top.bottom() - 5, top.width() - 10, 3), 1.5, 1.5);
    }
    if (control.look == Look::GKey) {
        // The window writes "A1".."B5" in the middle; the G number sits small in the corner.
        p.setFont(fonts_.Bold(9));
        // Only hovering tints the number. The legend colours of the other states, Pressed
        // included, do not reach it.
        p.setPen(face == Face::Hover ? legend : kMutedText);
        p.drawText(top.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, control.text);
        // Leaving here keeps the middle empty, as the code below would write control.text there as
        // well.
        return;
    }
    // One character starts at size 15 in bold, longer text at 11 in regular, and either may still
    // shrink to fit. The length counts UTF-16 units, so a character outside the basic plane counts
    // as two. A marked key's text box loses 4 pixels at the bottom, which lifts the centred legend
    // by 2, away from the bar.
    const bool single = control.text.size() == 1;
    DrawFittedText(p, control.text, top.adjusted(2, 0, -2, face == Face::Marked ? -4 : 0),
                   single ? 15 : 11, single, legend);
}

// Paints the frame by state, then the content by look. Only a LabelButton has control.text written
// into the picture; a TextButton gets at most its glyph.
void FacePainter::DrawButton(QPainter& p, const SkinControl& control, Face face, QRectF box) const {
    // Kept apart from the frame's box, so a press moves the glyph or caption down by one pixel
    // while the frame stays in place.
    QRectF content = box;
    switch (face) {
        case Face::Hover:
            FillRounded(p, box, 6, Vertical(box, kHoverTop, kHoverBottom), kAccent, 1.5);
            break;
        case Face::Pressed:
            FillRounded(p, box, 6, kPressed, kAccent, 2);
            content.translate(0, 1);
            break;
        case Face::Marked:
            FillRounded(p, box, 6, kSelectedFace, kSelectedFace, 1);
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            p.drawRoundedRect(QRectF(box.left() + 8, box.bottom() - 5, box.width() - 16, 3), 1.5,
                              1.5);
            break;
        case Face::Disabled:
            FillRounded(p, box, 6, kDisabledFace, QColor(42, 46, 53), 1);
            break;
        default:
            FillRounded(p, box, 6, Vertical(box, kFaceTop, kFaceBottom), kFaceBorder, 1);
            break;
    }
    // CaptionColour would give blue for a marked button; an icon is drawn in dark grey instead.
    const QColor caption = face == Face::Marked && control.look == Look::IconButton
                               ? QColor(40, 44, 52)
                               : CaptionColour(face);
    if (control.look == Look::LabelButton) {
        DrawFittedText(p, control.text, content.adjusted(4, 0, -4, 0), 13, false, caption);
    } else if (control.look == Look::IconButton) {
        // A square that leaves 5 pixels free on the tighter axis. A content box of 40 by 30 gives
        // a side of 20, with 10 pixels free at the left and right.
        const double side = std::min(content.width(), content.height()) - 10;
        DrawGlyph(
            p, control.glyph,
            QRectF(content.center().x() - side / 2, content.center().y() - side / 2, side, side),
            face == Face::Normal ? kText : caption);
    } else if (control.glyph != Glyph::None) {
        // A caption button with a glyph keeps it small in its top-left corner.
        DrawGlyph(p, control.glyph, QRectF(content.left() + 8, content.top() + 7, 14, 14),
                  face == Face::Normal ? kMutedText : caption);
    }
}

// Lit switches the single light on, but for a bank indicator it chooses which of the two lights is
// on. Any other face counts as not lit.
void FacePainter::DrawIndicator(QPainter& p, const SkinControl& control, Face face,
                                QRectF box) const {
    const bool lit = face == Face::Lit;
    // The glow goes first and fades to transparent at radius 8, then the core of radius 3.5 is
    // drawn over it. The lambda leaves its own pen and brush on the painter, so the text pen has
    // to be set after each light.
    const auto drawLight = [&p](QPointF centre, bool on) {
        if (on) {
            QRadialGradient glow(centre, 8);
            glow.setColorAt(0, QColor(255, 170, 60));
            glow.setColorAt(0.45, kAccent);
            glow.setColorAt(1, QColor(255, 130, 0, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(centre, 8, 8);
        }
        p.setPen(QPen(on ? QColor(255, 200, 120) : QColor(70, 75, 85), 1));
        p.setBrush(on ? kAccent : QColor(40, 43, 50));
        p.drawEllipse(centre, 3.5, 3.5);
    };
    if (control.look == Look::Indicator) {
        // The glow spans 1 to 17 pixels from the left edge, so the text starting at 19 stays clear
        // of it.
        drawLight(QPointF(box.left() + 9, box.center().y()), lit);
        p.setFont(fonts_.Regular(10));
        p.setPen(lit ? kText : kMutedText);
        p.drawText(box.adjusted(19, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, control.text);
        return;
    }
    // G bank: "A" lit in the first bank, "B" in the second.
    p.setFont(fonts_.Bold(11));
    const QString banks[] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        // Comparing the two booleans lights exactly one side: when not lit, i = 0 gives true and i
        // = 1 false; when lit, the reverse.
        const bool on = (i == 1) == lit;
        const QRectF half(box.left() + i * box.width() / 2, box.top(), box.width() / 2,
                          box.height());
        // The light sits 7 left of the half's centre, so its glow of radius 8 ends 1 right of the
        // centre, just where the letter's box begins.
        drawLight(QPointF(half.center().x() - 7, half.center().y()), on);
        p.setPen(on ? kText : kMutedText);
        p.drawText(half.adjusted(half.width() / 2 + 1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   banks[i]);
    }
}

// Any face other than Lit is drawn as off, with the knob at the left.
void FacePainter::DrawFlipState(QPainter& p, Face face, QRectF box) const {
    const bool on = face == Face::Lit;
    const QRectF track = box.adjusted(6, 4, -6, -4);
    FillRounded(p, track, track.height() / 2, on ? kAccent : QColor(44, 48, 56),
                on ? kAccent : kFaceBorder, 1);
    const double r = track.height() / 2 - 3;
    // The knob's centre lies r + 3 from the end of the track. That is half the track's height, so
    // knob and rounded end share a centre and the gap is 3 all round. A track 20 high gives r = 7
    // and a centre 10 from the end.
    const QPointF knob(on ? track.right() - r - 3 : track.left() + r + 3, track.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(255, 255, 255) : kMutedText);
    p.drawEllipse(knob, r, r);
}

// A press shifts mark and text together by one pixel. The text is kText only in the Normal state;
// otherwise it takes the colour of the mark.
void FacePainter::DrawBrand(QPainter& p, const SkinControl& control, Face face, QRectF box) const {
    const QRectF content = face == Face::Pressed ? box.translated(0, 1) : box;
    const QColor mark = face == Face::Pressed ? kAccentPressed : kAccent;
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    const QRectF square(content.left() + 2, content.center().y() - 7, 14, 14);
    p.drawRoundedRect(square, 3, 3);
    p.setFont(fonts_.Bold(22));
    p.setPen(face == Face::Normal ? kText : mark);
    p.drawText(content.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, control.text);
}

// Steps down from the largest size and stops at the first where the widest line and the heights of
// the lines together fit. The smallest size is returned unmeasured: starting at 11, it tests 11,
// 10, 9 and 8, then gives 7 even if the text is still too big. A result of 7 is therefore no proof
// of a fit. A starting size of 7 or less comes back unchanged.
int FacePainter::FittingSize(const QString& text, QSizeF box, int largest, bool bold) const {
    // Empty text splits into one empty line, so only the height limits its size.
    const QStringList lines = text.split('\n');
    int size = largest;
    for (; size > kSmallestText; --size) {
        const QFontMetricsF metrics(bold ? fonts_.Bold(size) : fonts_.Regular(size));
        double widest = 0;
        for (const QString& line : lines) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        if (widest <= box.width() && metrics.height() * lines.size() <= box.height()) {
            break;
        }
    }
    return size;
}

// FittingSize must be asked with the same text, box and weight that are drawn afterwards, or its
// answer does not apply.
void FacePainter::DrawFittedText(QPainter& p, const QString& text, QRectF box, int largest,
                                 bool bold, const QColor& colour) const {
    QString shown = text;
    int size = FittingSize(shown, box.size(), largest, bold);
    // A name of several words that fits only in small type goes on two lines instead.
    if (size < kWrapBelow && shown.contains(' ')) {
        // Every space becomes a break, so a name of three words takes three lines. The search
        // starts again from the largest size because shorter lines may allow bigger type, and the
        // broken form is kept whatever size comes out.
        shown.replace(' ', '\n');
        size = FittingSize(shown, box.size(), largest, bold);
    }
    p.setFont(bold ? fonts_.Bold(size) : fonts_.Regular(size));
    p.setPen(colour);
    // Without a single-line flag drawText honours the line breaks put in above.
    p.drawText(box, Qt::AlignCenter, shown);
}

// Positions are fractions of the box, so a glyph scales with it, while pen widths and corner radii
// stay fixed in pixels. Saving and restoring here lets a caller go on with its own pen and undoes
// the eraser's rotation.
void FacePainter::DrawGlyph(QPainter& p, Glyph glyph, QRectF b, const QColor& colour) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = b.center();
    const double w = b.width();
    const double h = b.height();
    switch (glyph) {
        case Glyph::Close:
            p.drawLine(QPointF(c.x() - w * 0.3, c.y() - h * 0.3),
                       QPointF(c.x() + w * 0.3, c.y() + h * 0.3));
            p.drawLine(QPointF(c.x() + w * 0.3, c.y() - h * 0.3),
                       QPointF(c.x() - w * 0.3, c.y() + h * 0.3));
            break;
        case Glyph::Minimize:
            p.drawLine(QPointF(c.x() - w * 0.3, c.y() + h * 0.2),
                       QPointF(c.x() + w * 0.3, c.y() + h * 0.2));
            break;
        case Glyph::Help:
            // The size is cut to a whole number: a box 14 high gives 12.6 and so 12.
            p.setFont(fonts_.Bold(static_cast<int>(h * 0.9)));
            p.drawText(b, Qt::AlignCenter, "?");
            break;
        case Glyph::Menu:
            // With i at -1, 0 and 1 the bars lie a quarter of the height above the centre, on it
            // and below it.
            for (int i = -1; i <= 1; ++i) {
                p.drawLine(QPointF(c.x() - w * 0.32, c.y() + i * h * 0.25),
                           QPointF(c.x() + w * 0.32, c.y() + i * h * 0.25));
            }
            break;
        case Glyph::Globe:
            p.drawEllipse(c, w * 0.4, h * 0.4);
            p.drawEllipse(c, w * 0.17, h * 0.4);
            p.drawLine(QPointF(c.x() - w * 0.4, c.y()), QPointF(c.x() + w * 0.4, c.y()));
            break;
        case Glyph::People:
            p.drawEllipse(QPointF(c.x() - w * 0.14, c.y() - h * 0.16), w * 0.12, h * 0.12);
            p.drawEllipse(QPointF(c.x() + w * 0.18, c.y() - h * 0.12), w * 0.1, h * 0.1);
            // Arc angles are in sixteenths of a degree, counted from three o'clock, so a span of
            // 180 * 16 draws the upper half of the ellipse: the shoulders below each head.
            p.drawArc(QRectF(c.x() - w * 0.38, c.y() + h * 0.02, w * 0.48, h * 0.5), 0, 180 * 16);
            p.drawArc(QRectF(c.x() + w * 0.02, c.y() + h * 0.04, w * 0.36, h * 0.4), 0, 180 * 16);
            break;
        case Glyph::Chat: {
            QPainterPath bubble;
            // The lower edge lies at 0.15 + 0.55 = 0.7 of the height, where the two tail lines
            // meet the bubble, so these numbers have to change together.
            bubble.addRoundedRect(QRectF(b.left() + w * 0.1, b.top() + h * 0.15, w * 0.8, h * 0.55),
                                  3, 3);
            p.drawPath(bubble);
            p.drawLine(QPointF(c.x() - w * 0.15, b.top() + h * 0.7),
                       QPointF(c.x() - w * 0.25, b.top() + h * 0.88));
            p.drawLine(QPointF(c.x() - w * 0.25, b.top() + h * 0.88),
                       QPointF(c.x() + w * 0.05, b.top() + h * 0.7));
            break;
        }
        case Glyph::House: {
            const QPolygonF roof({QPointF(c.x() - w * 0.38, c.y() - h * 0.02),
                                  QPointF(c.x(), c.y() - h * 0.38),
                                  QPointF(c.x() + w * 0.38, c.y() - h * 0.02)});
            p.drawPolyline(roof);
            p.drawRect(QRectF(c.x() - w * 0.26, c.y() - h * 0.06, w * 0.52, h * 0.4));
            break;
        }
        case Glyph::Plus:
            p.drawLine(QPointF(c.x() - w * 0.3, c.y()), QPointF(c.x() + w * 0.3, c.y()));
            p.drawLine(QPointF(c.x(), c.y() - h * 0.3), QPointF(c.x(), c.y() + h * 0.3));
            break;
        case Glyph::Minus:
            p.drawLine(QPointF(c.x() - w * 0.3, c.y()), QPointF(c.x() + w * 0.3, c.y()));
            break;
        case Glyph::Eraser: {
            // The origin moves to the centre before the turn, so the eraser tilts in place and its
            // parts can be given relative to 0.
            p.translate(c);
            p.rotate(-40);
            const QRectF body(-w * 0.38, -h * 0.17, w * 0.76, h * 0.34);
            p.drawRoundedRect(body, 2, 2);
            p.setBrush(colour);
            p.drawRoundedRect(QRectF(body.left(), body.top(), body.width() * 0.4, body.height()), 2,
                              2);
            break;
        }
        case Glyph::Keyboard: {
            const QRectF body(b.left() + w * 0.05, c.y() - h * 0.3, w * 0.9, h * 0.6);
            p.drawRoundedRect(body, 3, 3);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            // Two rows of five keys. The columns start at 0.12 to 0.12 + 4 * 0.165 = 0.78 of the
            // body's width, so the last key, 0.08 wide, ends at 0.86.
            for (int row = 0; row < 2; ++row) {
                for (int col = 0; col < 5; ++col) {
                    p.drawRect(QRectF(body.left() + body.width() * (0.12 + col * 0.165),
                                      body.top() + body.height() * (0.2 + row * 0.25),
                                      body.width() * 0.08, body.height() * 0.14));
                }
            }
            p.drawRect(QRectF(body.left() + body.width() * 0.28, body.top() + body.height() * 0.72,
                              body.width() * 0.44, body.height() * 0.12));
            break;
        }
        case Glyph::ChevronLeft:
        case Glyph::ChevronRight: {
            // Mirrors one shape: 1 puts the point left of the centre and the two ends right of it,
            // -1 the other way round.
            const double dir = glyph == Glyph::ChevronLeft ? 1 : -1;
            p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(c.x() + dir * w * 0.15, c.y() - h * 0.28),
                                      QPointF(c.x() - dir * w * 0.15, c.y()),
                                      QPointF(c.x() + dir * w * 0.15, c.y() + h * 0.28)}));
            break;
        }
        case Glyph::Folder: {
            QPainterPath folder;
            folder.moveTo(b.left(), b.top() + h * 0.15);
            folder.lineTo(b.left() + w * 0.4, b.top() + h * 0.15);
            folder.lineTo(b.left() + w * 0.5, b.top() + h * 0.3);
            folder.lineTo(b.right(), b.top() + h * 0.3);
            folder.lineTo(b.right(), b.bottom() - h * 0.1);
            folder.lineTo(b.left(), b.bottom() - h * 0.1);
            folder.closeSubpath();
            p.drawPath(folder);
            break;
        }
        case Glyph::None:
            break;
    }
    p.restore();
}

// The card fills the whole rectangle, without the one-pixel margin that DrawFace keeps.
void FacePainter::DrawCard(QPainter& p, QRect rect, const QColor& fill) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    FillRounded(p, QRectF(rect), 10, fill, kCardBorder, 1);
    p.restore();
}

void FacePainter::DrawTitle(QPainter& p, QRect rect, const QString& text) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // The bar reaches 8 pixels above and below the centre, and the text begins 10 pixels after its
    // right edge.
    p.drawRoundedRect(QRectF(rect.left(), rect.center().y() - 8, 4, 16), 2, 2);
    p.setFont(fonts_.Bold(16));
    p.setPen(kText);
    p.drawText(rect.adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.restore();
}

void FacePainter::DrawArrowFrame(QPainter& p, QRect area, bool up) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(area, kHeader);
    const QRectF box = QRectF(area).adjusted(1, 1, -1, -1);
    const double dir = up ? -1 : 1;
    const QPointF c = box.center();
    // Two stacked chevrons, the leading one brighter.
    for (int i = 0; i < 2; ++i) {
        // The two chevrons are centred 3 before and 3 past the middle, seen in the pointing
        // direction. Pointing down, i = 1 gives c.y + 3 with its tip at c.y + 5; pointing up, the
        // signs flip, so the bright one still leads.
        const double y = c.y() + dir * (i * 6 - 3);
        p.setPen(QPen(i == 1 ? kAccent : QColor(150, 80, 10), 2, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(c.x() - 5, y - dir * 3), QPointF(c.x(), y + dir * 2),
                                  QPointF(c.x() + 5, y - dir * 3)}));
    }
    p.restore();
}

void FacePainter::DrawPagePanel(QPainter& p, QRect area, Page page) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(area).adjusted(1, 1, -1, -1);
    FillRounded(p, box, 10, kCard, kCardBorder, 1);
    // FillRounded leaves the border pen set; without this the accent strip would get an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(box.left() + 16, box.top(), 64, 3), 1.5, 1.5);
    // A faint picture of the page's subject in the bottom-right corner.
    const QColor watermark(255, 255, 255, 14);
    // The picture is 130 by 100, which leaves 20 pixels free to the right and below.
    const QRectF corner(box.right() - 150, box.bottom() - 120, 130, 100);
    switch (page) {
        case Page::Key:
            DrawGlyph(p, Glyph::Keyboard, corner, watermark);
            break;
        case Page::Macro:
            // The action list and its buttons fill this page.
            break;
        case Page::Media: {
            p.setPen(Qt::NoPen);
            p.setBrush(watermark);
            const QPointF c = corner.center();
            p.drawPolygon(QPolygonF({QPointF(c.x() - 28, c.y() - 36), QPointF(c.x() + 38, c.y()),
                                     QPointF(c.x() - 28, c.y() + 36)}));
            break;
        }
        case Page::Function:
            p.setFont(fonts_.Bold(72));
            p.setPen(watermark);
            p.drawText(corner, Qt::AlignCenter, "Fn");
            break;
    }
    p.restore();
}

}  // namespace rx::skingen
