/*
 * Draws each window once per state picture: a blank image in the window colour, the backdrop, the
 * controls' faces, and last the outline and white corners, before the image goes to the sink.
 * FaceIn decides from a control's FaceSet which face it shows in a given picture. Composite adds a
 * second choice on top, because its controls change in some picture sets and stand still in
 * others. The mask is built at every scale, since Finish needs one of the image's own pixel size,
 * but the sink receives it only at scale 1.
 */
#include "tools/skingen/WindowPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <utility>

namespace rx::skingen {

namespace {

using namespace palette;

// Heights of the header bands in window units. The separator line lies directly below the band, at
// y = 56 or y = 46.
constexpr int kMainHeaderHeight = 56;
constexpr int kDialogHeaderHeight = 46;

// Where a control's face lies in the pictures: buttons copy from one pixel up and left.
QRect FaceArea(const QRect& rect) {
    // Only the position moves: a control at (40, 60) has its face at (39, 59), with the same width
    // and height.
    return rect.translated(-1, -1);
}

}  // namespace

Face WindowPictures::FaceIn(const SkinControl& control, Picture picture) {
    if (picture == Picture::Normal) {
        return Face::Normal;
    }
    const bool pressedOrHover = picture == Picture::Over || picture == Picture::Down;
    // Anything but Over gives Pressed here, also for pictures that have nothing to do with the
    // pointer. The Link case relies on this to show its pressed face in the disable picture.
    const Face pointerFace = picture == Picture::Over ? Face::Hover : Face::Pressed;
    switch (control.faces) {
        case FaceSet::Standard: {
            const bool key = control.look == Look::KeyCap || control.look == Look::GKey;
            if (pressedOrHover) {
                return pointerFace;
            }
            // Standard buttons use the disable picture for their selected look, so it holds Marked
            // and not Disabled.
            if (picture == Picture::Disable) {
                return Face::Marked;
            }
            // Only key caps and G keys change in the two colour pictures; a Standard button of
            // another look falls through to its normal face.
            if (key && picture == Picture::Colour0) {
                return Face::PickOff;
            }
            if (key && picture == Picture::Colour1) {
                return Face::PickOn;
            }
            return Face::Normal;
        }
        case FaceSet::Plain:
            return pressedOrHover ? pointerFace : Face::Normal;
        case FaceSet::Link:
            // The condition groups as (pressedOrHover || Disable) ? pointerFace : Normal, so
            // Disable yields Pressed.
            return pressedOrHover || picture == Picture::Disable ? pointerFace : Face::Normal;
        case FaceSet::Indicator:
            return picture == Picture::Over ? Face::Lit : Face::Normal;
        case FaceSet::Flip:
            return picture == Picture::Arrow ? Face::Lit : Face::Normal;
        case FaceSet::Fixed:
            return Face::Normal;
        // These sets share the rule after the switch, where Disable means a disabled face.
        // Composite first settles whether a control may change at all in the picture set being
        // drawn, and only then asks here.
        case FaceSet::Apply:
        case FaceSet::KeySet:
        case FaceSet::MacroSet:
        case FaceSet::MacroOnly:
        case FaceSet::Dialog:
            break;
    }
    if (picture == Picture::Disable) {
        return Face::Disabled;
    }
    return pressedOrHover ? pointerFace : Face::Normal;
}

QImage WindowPictures::Mask(const SkinWindow& window) const {
    // Pure white is outside; drawn without smoothing so that every pixel is white or black.
    QImage mask(window.size * scale_, QImage::Format_RGB32);
    // With the ratio set, painting stays in window coordinates while the image has scale_ times
    // the pixels each way: a 300 x 200 window at scale 2 gets 600 x 400 pixels, and the corner
    // radius needs no scaling.
    mask.setDevicePixelRatio(scale_);
    mask.fill(Qt::white);
    QPainter p(&mask);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRect(QPoint(0, 0), window.size), window.cornerRadius, window.cornerRadius);
    return mask;
}

bool WindowPictures::WriteMask(const PictureSink& sink, const SkinWindow& window,
                               const QImage& mask) const {
    // At other scales the || stops before the sink is called, so skipping the mask counts as
    // success.
    return scale_ != 1 || sink({window.mask, mask});
}

QImage WindowPictures::Blank(const SkinWindow& window) const {
    QImage image(window.size * scale_, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale_);
    image.fill(kWindow);
    return image;
}

// The mask must have the same pixel size as the image, because both are read at the same x and y
// below.
QImage WindowPictures::Finish(QImage image, const QImage& mask, int cornerRadius) {
    {
        // The inner block ends the painter before the loop below writes to the pixels directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::NoBrush);
        // A pen one unit wide is centred on its path. The inset of 0.5 makes the left line cover x
        // from 0 to 1 instead of -0.5 to 0.5, where half of it would be cut off.
        p.drawRoundedRect(
            QRectF(QPointF(0, 0), image.deviceIndependentSize()).adjusted(0.5, 0.5, -0.5, -0.5),
            cornerRadius, cornerRadius);
    }
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        // Both images are Format_RGB32, one QRgb per pixel with alpha 255. That allows the casts,
        // and the plain comparison with qRgb, which also sets alpha to 255.
        const auto* maskRow = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Comes after the outline is drawn, so smoothed outline pixels that reach past the
            // mask turn white as well.
            if (maskRow[x] == qRgb(255, 255, 255)) {
                row[x] = qRgb(255, 255, 255);
            }
        }
    }
    return image;
}

void WindowPictures::DrawMainBackdrop(QPainter& p, const SkinWindow& window) const {
    const int width = window.size.width();
    p.fillRect(0, 0, width, kMainHeaderHeight, kHeader);
    p.fillRect(0, kMainHeaderHeight, width, 1, kCardBorder);
    const QRect card = LightingPanelCard();
    // The side cards take their top and height from the lighting card, so the three line up. The
    // right one starts at 912 and is width - 928 wide, which ends it 16 before the window's edge,
    // the same margin as on the left.
    painter_.DrawCard(p, QRect(16, card.top(), 216, card.height()), kCard);
    painter_.DrawCard(p, card, kCard);
    painter_.DrawCard(p, QRect(912, card.top(), width - 928, card.height()), kCard);

    const QRect keyboard = KeyboardCase();
    painter_.DrawCard(p, keyboard, kCase);
    // A thin accent line fading out along the keyboard's top edge.
    QLinearGradient glow(keyboard.left(), 0, keyboard.right(), 0);
    // Both ends are the accent colour at alpha 0, not transparent black, so only the opacity
    // changes along the line and not the hue.
    glow.setColorAt(0, QColor(255, 130, 0, 0));
    glow.setColorAt(0.5, kAccent);
    glow.setColorAt(1, QColor(255, 130, 0, 0));
    // The line stops 40 short of the case at both ends, but the gradient spans the whole case, so
    // the line starts slightly tinted rather than fully clear.
    p.fillRect(QRect(keyboard.left() + 40, keyboard.top(), keyboard.width() - 80, 2), glow);
}

void WindowPictures::DrawDialogBackdrop(QPainter& p, const SkinWindow& window) const {
    const int width = window.size.width();
    p.fillRect(0, 0, width, kDialogHeaderHeight, kHeader);
    p.fillRect(0, kDialogHeaderHeight, width, 1, kCardBorder);
    if (!window.title.isEmpty()) {
        painter_.DrawTitle(p, QRect(20, 8, width - 40, 30), window.title);
    }
}

bool WindowPictures::Main(const SkinWindow& window, const PictureSink& sink) const {
    const QImage mask = Mask(window);
    const struct {
        const char* file;
        Picture picture;
    } pictures[] = {
        {"main_normal.jpg", Picture::Normal},  {"main_over.jpg", Picture::Over},
        {"main_down.jpg", Picture::Down},      {"main_disable.jpg", Picture::Disable},
        {"main_color0.jpg", Picture::Colour0}, {"main_color1.jpg", Picture::Colour1},
        {"Arrow.jpg", Picture::Arrow},
    };
    bool ok = true;
    for (const auto& picture : pictures) {
        QImage image = Blank(window);
        QPainter p(&image);
        DrawMainBackdrop(p, window);
        // Faces are drawn in list order, so where two overlap the later control covers the earlier
        // one.
        for (const SkinControl& control : window.controls) {
            painter_.DrawFace(p, control, FaceIn(control, picture.picture), FaceArea(control.rect));
        }
        // The frames get the same shift as the faces, so a flip arrow is cut from this picture by
        // the same rule as a button.
        if (picture.picture == Picture::Arrow) {
            for (const ArrowSource& arrow : ArrowSources()) {
                painter_.DrawArrowFrame(p, FaceArea(arrow.rect), arrow.up);
            }
        }
        // The painter has to let go of the image before it is moved into Finish, which opens a
        // painter of its own.
        p.end();
        // The sink stands left of the &&, so the remaining pictures are still handed over after
        // one fails, while ok stays false.
        ok = sink({picture.file, Finish(std::move(image), mask, window.cornerRadius)}) && ok;
    }
    return WriteMask(sink, window, mask) && ok;
}

bool WindowPictures::Composite(const SkinWindow& window, const PictureSink& sink) const {
    const QImage mask = Mask(window);
    enum class Set { Key, Macro, MacroOnly, Media, Function };
    // The first and third entries differ from the rest in what reacts to the pointer; macro and
    // macro2 show the same page but not the same controls. Adding a set here also adds its files,
    // named prefix_suffix.jpg.
    const struct {
        const char* prefix;
        Set set;
        Page page;
        bool hasDisable;
    } sets[] = {
        {"key", Set::Key, Page::Key, false},
        {"macro", Set::Macro, Page::Macro, true},
        {"macro2", Set::MacroOnly, Page::Macro, true},
        {"media", Set::Media, Page::Media, false},
        {"function", Set::Function, Page::Function, false},
    };
    const struct {
        const char* suffix;
        Picture picture;
    } states[] = {{"normal", Picture::Normal},
                  {"over", Picture::Over},
                  {"down", Picture::Down},
                  {"disable", Picture::Disable}};
    // The window must have a CONTROL_MASK control: its rectangle places the page panel in every
    // picture.
    const SkinControl* panel = FindControl(window, "CONTROL_MASK");

    bool ok = true;
    for (const auto& set : sets) {
        for (const auto& state : states) {
            // Three sets have three pictures and two have four, so 3 * 3 + 2 * 4 = 17 are made;
            // key_disable.jpg, for one, is not.
            if (state.picture == Picture::Disable && !set.hasDisable) {
                continue;
            }
            QImage image = Blank(window);
            QPainter p(&image);
            DrawDialogBackdrop(p, window);
            // The page background is a disabled button that takes its face from its page's set,
            // so every set holds its page here.
            painter_.DrawPagePanel(p, FaceArea(panel->rect), set.page);
            // Comes after the panel, which would otherwise paint over the controls lying on it.
            for (const SkinControl& control : window.controls) {
                // Stays Normal for controls that do not react in this set: a KeySet control shows
                // its hover face in key_over.jpg, but its normal face in macro_over.jpg.
                Face face = Face::Normal;
                if (control.faces == FaceSet::MacroSet) {
                    // The macro buttons lie on the page background: only the macro pictures
                    // may show them, or other pages would show them too.
                    if (set.set != Set::Macro) {
                        continue;
                    }
                    face = FaceIn(control, state.picture);
                } else if (set.set == Set::Key ||
                           (set.set == Set::MacroOnly && control.faces == FaceSet::MacroOnly)) {
                    // A MacroOnly control gets here for two sets, key and macro2. In the macro set
                    // it keeps its normal face like the other controls around the page.
                    face = FaceIn(control, state.picture);
                }
                painter_.DrawFace(p, control, face, FaceArea(control.rect));
            }
            p.end();
            ok = sink({QStringLiteral("%1_%2.jpg").arg(set.prefix, state.suffix),
                       Finish(std::move(image), mask, window.cornerRadius)}) &&
                 ok;
        }
    }
    return WriteMask(sink, window, mask) && ok;
}

bool WindowPictures::Dialog(const SkinWindow& window, const QString& prefix,
                            const QStringList& states, const PictureSink& sink) const {
    const QImage mask = Mask(window);
    const Picture pictures[] = {Picture::Normal, Picture::Over, Picture::Down};
    bool ok = true;
    // states[i] is paired with pictures[i], so the list may hold at most three names. A shorter
    // one leaves out the last pictures: two names give no down picture.
    for (int i = 0; i < states.size(); ++i) {
        QImage image = Blank(window);
        QPainter p(&image);
        DrawDialogBackdrop(p, window);
        for (const SkinControl& control : window.controls) {
            painter_.DrawFace(p, control, FaceIn(control, pictures[i]), FaceArea(control.rect));
        }
        p.end();
        ok = sink({QStringLiteral("%1_%2.jpg").arg(prefix, states[i]),
                   Finish(std::move(image), mask, window.cornerRadius)}) &&
             ok;
    }
    return WriteMask(sink, window, mask) && ok;
}

}  // namespace rx::skingen
