/*
 * Draws the small bitmaps of a window's panel, such as switches, sliders and swatches, and returns
 * them in one vector with their file names. PanelBitmaps takes each size from a control of the
 * window and passes it to a helper, which draws on its own Bitmap and closes it with Finish. The
 * helpers work in unscaled pixels, and Bitmap alone turns the scale into a larger image. Where a
 * picture has a plain and a chosen form, one helper draws both by a flag, so their shapes line up.
 */
#include "tools/skingen/PanelBitmaps.h"

#include "tools/skingen/SkinStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace rx::skingen {

namespace {

using namespace palette;

// A key without a control gives a default QSize, which is -1 by -1 and no valid image size. The
// keys used below therefore have to name controls of the window passed in.
QSize SizeOf(const SkinWindow& window, const QString& key) {
    const SkinControl* control = FindControl(window, key);
    return control ? control->rect.size() : QSize();
}

// A picture on the panel's card colour, with a painter ready for smooth drawing.
class Bitmap {
  public:
    // Allocates the scaled number of pixels, but sets the device pixel ratio before painting
    // begins, so drawing stays in unscaled units. A 40 by 20 control at scale 2 gets 80 by 40
    // pixels while Box() is still 40 by 20. The format stores no transparency, so translucent
    // colours blend with the card colour filled in first.
    Bitmap(QSize size, int scale) : image_(size * scale, QImage::Format_RGB32) {
        image_.setDevicePixelRatio(scale);
        image_.fill(kCard);
        painter_.begin(&image_);
        painter_.setRenderHint(QPainter::Antialiasing);
    }
    QPainter& Painter() { return painter_; }
    QRectF Box() const { return QRectF(QPointF(0, 0), image_.deviceIndependentSize()); }
    // Painting has to end before the image is handed out. After this call the painter is inactive
    // and the Bitmap can draw nothing more.
    OutputImage Finish(const QString& file) {
        painter_.end();
        return {file, image_};
    }

  private:
    // Declared before painter_ so that it is destroyed after it, as an active painter refers to
    // this image.
    QImage image_;
    QPainter painter_;
};

// A switch: a rounded track with the knob left when off, right when on.
OutputImage Switch(QSize size, int scale, const QString& file, bool on, const QBrush& onTrack) {
    // The onTrack brush counts only when the switch is on; the off state uses a fixed grey.
    Bitmap bitmap(size, scale);
    QPainter& p = bitmap.Painter();
    const QRectF track = bitmap.Box().adjusted(2, 3, -2, -3);
    p.setPen(QPen(on ? kAccent : kFaceBorder, 1));
    p.setBrush(on ? onTrack : QBrush(QColor(44, 48, 56)));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob shares its centre with the rounded end of the track and is 3 smaller in radius. A
    // picture 24 high has a track of 18, so r = 6 and the centre lies 9 from the end.
    const double r = track.height() / 2 - 3;
    const QPointF knob(on ? track.right() - r - 3 : track.left() + r + 3, track.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(255, 255, 255) : kMutedText);
    p.drawEllipse(knob, r, r);
    return bitmap.Finish(file);
}

// A round button: dark when plain, accent when chosen.
void RoundBase(QPainter& p, QRectF box, bool chosen) {
    // The disc's pen and brush stay set, so callers choose their own pen before they draw a symbol
    // on top.
    const QRectF disc = box.adjusted(2, 2, -2, -2);
    p.setPen(QPen(chosen ? kAccent : kFaceBorder, 1));
    p.setBrush(chosen ? kAccent : kFaceTop);
    p.drawEllipse(disc);
}

// Converge and Spread stand for two horizontal arrows, towards the centre and away from it; the
// other values for a single arrow.
enum class Arrow { Left, Right, Up, Down, Converge, Spread };

// The angle is the pointing direction and runs clockwise because y grows downwards: 0 is right, 90
// down, 180 left, 270 up. The two ends lie one size behind the tip and 0.6 of that to either side.
// At angle 0 and size 4.5 they are at (-4.5, 2.7) and (-4.5, -2.7) from the tip.
void DrawArrowHead(QPainter& p, QPointF tip, double angleDegrees, double size) {
    const double a = angleDegrees * std::numbers::pi / 180;
    const QPointF back(std::cos(a) * size, std::sin(a) * size);
    const QPointF side(-back.y() * 0.6, back.x() * 0.6);
    p.drawPolyline(QPolygonF({tip - back + side, tip, tip - back - side}));
}

OutputImage Direction(QSize size, int scale, const QString& file, Arrow arrow, bool chosen) {
    Bitmap bitmap(size, scale);
    QPainter& p = bitmap.Painter();
    RoundBase(p, bitmap.Box(), chosen);
    p.setPen(QPen(chosen ? QColor(255, 255, 255) : kText, 2, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    const QPointF c = bitmap.Box().center();
    // Half the shaft of a single arrow, taken from the width for vertical arrows too. A width of
    // 40 gives 8.8, so a shaft of 17.6.
    const double s = size.width() * 0.22;
    // The angle is not worked out from the two points, so it has to agree with them or the head
    // would not follow its shaft.
    const auto line = [&](QPointF from, QPointF to, double angle) {
        p.drawLine(from, to);
        DrawArrowHead(p, to, angle, 4.5);
    };
    switch (arrow) {
        case Arrow::Left:
            line(c + QPointF(s, 0), c - QPointF(s, 0), 180);
            break;
        case Arrow::Right:
            line(c - QPointF(s, 0), c + QPointF(s, 0), 0);
            break;
        case Arrow::Up:
            line(c + QPointF(0, s), c - QPointF(0, s), 270);
            break;
        case Arrow::Down:
            line(c - QPointF(0, s), c + QPointF(0, s), 90);
            break;
        case Arrow::Converge:
            // Both tips stop 2 short of the centre, which leaves a gap of 4 between them.
            line(c - QPointF(s + 3, 0), c - QPointF(2, 0), 0);
            line(c + QPointF(s + 3, 0), c + QPointF(2, 0), 180);
            break;
        case Arrow::Spread:
            line(c - QPointF(1, 0), c - QPointF(s + 4, 0), 180);
            line(c + QPointF(1, 0), c + QPointF(s + 4, 0), 0);
            break;
    }
    return bitmap.Finish(file);
}

OutputImage ColourChoice(QSize size, int scale, const QString& file, const QColor& colour,
                         bool chosen) {
    Bitmap bitmap(size, scale);
    QPainter& p = bitmap.Painter();
    const QRectF disc = bitmap.Box().adjusted(5, 5, -5, -5);
    if (chosen) {
        p.setPen(QPen(QColor(255, 255, 255), 2));
        p.setBrush(Qt::NoBrush);
        // The ring's 2-wide pen covers 0.5 to 2.5 pixels from the edge. The disc's outline begins
        // at 4.5, so a strip of card colour separates the two.
        p.drawEllipse(bitmap.Box().adjusted(1.5, 1.5, -1.5, -1.5));
    }
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.setBrush(colour);
    p.drawEllipse(disc);
    if (chosen) {
        p.setPen(QPen(QColor(20, 20, 20), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = disc.center();
        p.drawPolyline(
            QPolygonF({c + QPointF(-5, 0), c + QPointF(-1.5, 3.5), c + QPointF(5, -3.5)}));
    }
    return bitmap.Finish(file);
}

// Painting tools: a brush for the second colour, a bucket for the base colour.
OutputImage Tool(QSize size, int scale, const QString& file, bool bucket, bool chosen) {
    Bitmap bitmap(size, scale);
    QPainter& p = bitmap.Painter();
    RoundBase(p, bitmap.Box(), chosen);
    const QColor ink = chosen ? QColor(255, 255, 255) : kText;
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = bitmap.Box().center();
    if (bucket) {
        QPainterPath body;
        body.moveTo(c + QPointF(-7, -3));
        body.lineTo(c + QPointF(5, -3));
        body.lineTo(c + QPointF(3, 8));
        body.lineTo(c + QPointF(-5, 8));
        body.closeSubpath();
        p.setBrush(Qt::NoBrush);
        p.drawPath(body);
        // The upper half of an ellipse forms the bucket's handle, from 5 left to 3 right of the
        // centre.
        p.drawArc(QRectF(c.x() - 5, c.y() - 9, 8, 10), 0, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(c + QPointF(8, 5), 2, 3);
    } else {
        // The brush is drawn pointing down the y axis; the clockwise turn of 45 degrees sends its
        // tip to the lower left. The transform needs no undoing, since the bitmap is finished
        // right after.
        p.translate(c);
        p.rotate(45);
        // The brush colour is still the one RoundBase set, so the handle matches the disc and
        // looks hollow, while the tip is filled with ink.
        p.drawRoundedRect(QRectF(-2.5, -10, 5, 11), 1.5, 1.5);
        p.setBrush(ink);
        QPainterPath tip;
        tip.moveTo(-3.5, 2);
        tip.lineTo(3.5, 2);
        tip.quadTo(3, 8, 0, 10);
        tip.quadTo(-3, 8, -3.5, 2);
        p.drawPath(tip);
    }
    return bitmap.Finish(file);
}

// Progress frame n of `count`: a ring of dots whose bright head moves one dot per frame.
OutputImage ProgressFrame(QSize size, int scale, int n, int count) {
    Bitmap bitmap(size, scale);
    QPainter& p = bitmap.Painter();
    const QPointF c = bitmap.Box().center();
    // The dots' centres stay 5 inside the shorter side, so a dot of radius 2.6 keeps 2.4 from the
    // edge.
    const double radius = std::min(size.width(), size.height()) / 2.0 - 5;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        // Taking off a quarter turn puts dot 0 at the top, and the others follow clockwise.
        const double a = 2 * std::numbers::pi * i / count - std::numbers::pi / 2;
        // Adding count keeps the value from going negative: n = 0 and i = 9 of 10 give 1, the dot
        // just behind the head. Opacity falls by 45 a step, 255, 210, 165, 120, 75, and then stays
        // at 40 so the whole ring remains visible.
        const int behind = (n - i + count) % count;
        QColor dot = kAccent;
        dot.setAlpha(std::max(40, 255 - behind * 45));
        p.setBrush(dot);
        p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * radius, 2.6, 2.6);
    }
    return bitmap.Finish(QStringLiteral("jdt%1.bmp").arg(n + 1));
}

// A slider picture: track, accent fill up to the thumb, thumb at `fraction` of the travel.
OutputImage Slider(QSize size, int scale, int index, double fraction) {
    Bitmap bitmap(size, scale);
    QPainter& p = bitmap.Painter();
    const QRectF box = bitmap.Box();
    const double radius = box.height() / 2 - 3;
    // Keeps the thumb 2 pixels inside the picture at both ends, since its radius and half its pen
    // add up to radius. At 100 by 20, radius is 7, left 9 and travel 82, so a fraction of 0.5 puts
    // the thumb at 50.
    const double left = radius + 2;
    const double travel = box.width() - 2 * left;
    const double x = left + std::clamp(fraction, 0.0, 1.0) * travel;
    const QRectF track(left, box.center().y() - 2.5, travel, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(48, 52, 61));
    p.drawRoundedRect(track, 2.5, 2.5);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(track.left(), track.top(), x - track.left(), track.height()), 2.5,
                      2.5);
    p.setPen(QPen(kAccent, 2));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(x, box.center().y()), radius - 1, radius - 1);
    return bitmap.Finish(QStringLiteral("%1.bmp").arg(index));
}

OutputImage Swatch(QSize size, int scale, int index, const QColor& colour) {
    Bitmap bitmap(size, scale);
    QPainter& p = bitmap.Painter();
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(colour);
    p.drawRoundedRect(bitmap.Box().adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    return bitmap.Finish(QStringLiteral("Color%1.bmp").arg(index + 1));
}

}  // namespace

// Related pictures share one control's size: the six directions take theirs from a single control,
// and so do the four colour choices and the eight swatches.
std::vector<OutputImage> PanelBitmaps(const SkinWindow& mainWindow, int scale) {
    std::vector<OutputImage> out;
    const QSize switchSize = SizeOf(mainWindow, "CONTROL_DengStaPic");
    out.push_back(Switch(switchSize, scale, "dengup.bmp", false, kAccent));
    out.push_back(Switch(switchSize, scale, "dengdown.bmp", true, kAccent));

    // The gradient uses the unscaled coordinates that Switch paints in, so it spans the picture's
    // width at any scale.
    QLinearGradient rainbow(0, 0, SizeOf(mainWindow, "CONTROL_HXsjsStaPic").width(), 0);
    const QColor stops[] = {
        {255, 40, 40}, {255, 200, 0}, {40, 220, 80}, {0, 140, 255}, {190, 60, 255}};
    for (int i = 0; i < 5; ++i) {
        // Dividing by 4.0 spaces the stops at 0, 0.25, 0.5, 0.75 and 1; whole-number division
        // would put the first four at 0.
        rainbow.setColorAt(i / 4.0, stops[i]);
    }
    const QSize multiSize = SizeOf(mainWindow, "CONTROL_HXsjsStaPic");
    out.push_back(Switch(multiSize, scale, "sjsup.bmp", false, rainbow));
    out.push_back(Switch(multiSize, scale, "sjsdown.bmp", true, rainbow));

    const QSize directionSize = SizeOf(mainWindow, "CONTROL_BLFXLStaPic");
    const struct {
        const char* plain;
        const char* chosen;
        Arrow arrow;
    } directions[] = {
        {"leftup.bmp", "leftdown.bmp", Arrow::Left},
        {"rightup.bmp", "rightdown.bmp", Arrow::Right},
        {"upup.bmp", "updown.bmp", Arrow::Up},
        {"downup.bmp", "downdown.bmp", Arrow::Down},
        {"julong.bmp", "julongdown.bmp", Arrow::Converge},
        {"kuosan.bmp", "kuosandown.bmp", Arrow::Spread},
    };
    for (const auto& d : directions) {
        out.push_back(Direction(directionSize, scale, d.plain, d.arrow, false));
        out.push_back(Direction(directionSize, scale, d.chosen, d.arrow, true));
    }

    const QSize choiceSize = SizeOf(mainWindow, "CONTROL_HONGPIC");
    const struct {
        const char* name;
        QColor colour;
    } choices[] = {{"hong", {235, 40, 40}},
                   {"huang", {250, 210, 0}},
                   {"lv", {40, 200, 70}},
                   {"lan", {30, 120, 255}}};
    for (const auto& choice : choices) {
        // The name becomes a QString first, because two plain C strings cannot be joined with +.
        out.push_back(
            ColourChoice(choiceSize, scale, QString(choice.name) + ".bmp", choice.colour, false));
        out.push_back(
            ColourChoice(choiceSize, scale, QString(choice.name) + "ok.bmp", choice.colour, true));
    }

    const QSize toolSize = SizeOf(mainWindow, "CONTROL_USERgjStaPic1");
    out.push_back(Tool(toolSize, scale, "user1up.bmp", false, false));
    out.push_back(Tool(toolSize, scale, "user1down.bmp", false, true));
    out.push_back(Tool(toolSize, scale, "user2up.bmp", true, false));
    out.push_back(Tool(toolSize, scale, "user2down.bmp", true, true));

    constexpr int kProgressFrames = 10;
    // The frame count is also the number of dots, so the head goes round once in ten frames and
    // the first frame follows the last without a jump.
    for (int n = 0; n < kProgressFrames; ++n) {
        out.push_back(
            ProgressFrame(SizeOf(mainWindow, "CONTROL_JDTStatic"), scale, n, kProgressFrames));
    }

    const QSize sliderSize = SizeOf(mainWindow, "CONTROL_LightSlider");
    constexpr int kBrightnessMin = 1;
    constexpr int kBrightnessMax = 14;
    constexpr int kSpeedMax = 9;
    // One run of indices serves two sliders, and the index is also the file name. Brightness level
    // 1 gives 0, level 14 gives 13/13 = 1, and level 0 gives -1/13, which Slider clamps to 0.
    // Speed 3 gives 3/9, about 0.33. The casts to double come before the divisions, which would
    // otherwise drop the fraction.
    for (int i = 0; i < kSliderPictureCount; ++i) {
        const double fraction = i < kSpeedPictureFirst
                                    ? double(i - kBrightnessPictureFirst - kBrightnessMin) /
                                          (kBrightnessMax - kBrightnessMin)
                                    : double(i - kSpeedPictureFirst) / kSpeedMax;
        out.push_back(Slider(sliderSize, scale, i, fraction));
    }

    // The swatch colours the panel writes when a swatch is clicked.
    const QColor swatches[] = {{235, 99, 30}, {255, 0, 0},   {0, 126, 255}, {90, 255, 0},
                               {234, 255, 0}, {255, 192, 0}, {255, 0, 180}, {174, 0, 255}};
    // The bound has to match the table above. File names count from 1, so index 0 becomes
    // Color1.bmp.
    for (int i = 0; i < 8; ++i) {
        out.push_back(Swatch(SizeOf(mainWindow, "CONTROL_Color1"), scale, i, swatches[i]));
    }
    return out;
}

}  // namespace rx::skingen
