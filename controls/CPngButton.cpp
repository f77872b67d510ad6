/*
 * Paints a button from one surface per state, with optional outline, rotated text and focus frame.
 * Setters and pointer events store state and ask for a repaint; StateLook then picks the surface
 * and text colour, and paintEvent draws the layers from the face upwards. shownFace_ remembers the
 * face on display and stays frozen while a frame is on, so the face can lag behind the state. An
 * installed frame painter replaces the built-in outline and is called from SetFrame as well as
 * from paintEvent.
 */
#include "controls/CPngButton.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "controls/KeyboardFocusFrame.h"
#include "platform/qt/ColorRef.h"

namespace rx::controls {
namespace {

constexpr int kMaxFrameValue = 100;
constexpr int kMaxTextLength = 259;
constexpr int kNormalWeight = 400;
constexpr int kRotatedWeight = 956;
// Inside the two-pixel edge that a frame layer may paint over the button.
constexpr int kFocusFrameInset = 3;

// Point size to pixel height, rounded as the system's MulDiv does.
int PixelHeight(int pointSize, int dpiY) {
    const long long product = static_cast<long long>(pointSize) * dpiY;
    // Adding half of 72 before dividing rounds to the nearest pixel, halves away from zero: 11
    // points at 96 dpi give (1056 + 36) / 72 = 15.
    return static_cast<int>((product + (product >= 0 ? 36 : -36)) / 72);
}

}  // namespace

// Translates the button's format bits into Qt's alignment and text flags. Centre wins over right,
// and bottom over vertical centre. The vertical bits count only for single-line text: centre plus
// vertical centre without the single-line bit gives horizontally centred, word-wrapped text at the
// top.
int AlignmentOfTextFormat(unsigned format) {
    int alignment = (format & CPngButton::kFormatCenter)  ? Qt::AlignHCenter
                    : (format & CPngButton::kFormatRight) ? Qt::AlignRight
                                                          : Qt::AlignLeft;
    if (format & CPngButton::kFormatSingleLine) {
        alignment |= (format & CPngButton::kFormatBottom)    ? Qt::AlignBottom
                     : (format & CPngButton::kFormatVCenter) ? Qt::AlignVCenter
                                                             : Qt::AlignTop;
        alignment |= Qt::TextSingleLine;
    } else {
        alignment |= Qt::AlignTop | Qt::TextWordWrap;
    }
    // Unless the format forbids it, an ampersand marks the shortcut letter: "&Open" shows as
    // "Open" with the O underlined.
    if (!(format & CPngButton::kFormatNoPrefix)) {
        alignment |= Qt::TextShowMnemonic;
    }
    return alignment;
}

CPngButton::CPngButton(QWidget* parent)
    : QAbstractButton(parent), focusFrame_(new KeyboardFocusFrame(*this)) {
    setAttribute(Qt::WA_Hover);
}

CPngButton::~CPngButton() = default;

// After a change of pictures the button starts neither hovered nor pressed, even with the pointer
// on it; the next enter event brings hover back.
void CPngButton::ResetPointerState() {
    hover_ = false;
    setDown(false);
}

void CPngButton::SetImages(QPoint source, const skin::SurfaceTuple& surfaces, bool) {
    source_ = source;
    SetImagesOnly(surfaces, true);
}

void CPngButton::SetImagesOnly(const skin::SurfaceTuple& surfaces, bool) {
    // Only pointers to the surfaces are kept, so the surfaces must outlive their use here. While a
    // frame is on, the face shown before stays in use too, and its surface must live on until
    // another face replaces it.
    surfaces_ = surfaces;
    ResetPointerState();
    update();
}

void CPngButton::SetToggleImages(const skin::StateSurface* off, const skin::StateSurface* on,
                                 bool toggleMode, bool checked, bool) {
    toggleOff_ = off;
    toggleOn_ = on;
    toggleMode_ = toggleMode;
    toggleChecked_ = checked;
    ResetPointerState();
    update();
}

void CPngButton::SetSelected(bool selected, bool redraw) {
    selected_ = selected;
    if (redraw) {
        update();
    }
}

void CPngButton::SetFrame(std::uint32_t colour, int value, bool enable) {
    frameColour_ = colour;
    // The value is capped only when the frame is switched on: 150 is stored as 100 then, but stays
    // 150 when switching off.
    frameValue_ = enable ? std::min(value, kMaxFrameValue) : value;
    frame_ = enable;
    if (!framePainter_) {
        update();
        return;
    }
    // Called at once rather than at the next paint, after the frame fields are set, so that the
    // painter sees the new values.
    framePainter_(*this);
    // A frame keeps the face under it; without one the face of the present state shows.
    if (!enable && StateLook().first != shownFace_) {
        update();
    }
}

void CPngButton::SetTextStyle(bool drawText, int pointSize, const QString& faceName,
                              const std::array<std::uint32_t, 5>& colours, unsigned format) {
    drawText_ = drawText;
    pointSize_ = pointSize;
    faceName_ = faceName;
    colours_ = colours;
    format_ = format;
    update();
}

// The escapement is in tenths of a degree, counter-clockwise: 900 turns the text a quarter turn to
// the left. The rotated flag does not turn anything itself; it selects the heavier font weight
// and, with a non-zero escapement, the centring in DrawText.
void CPngButton::SetTextRotation(int escapement, bool rotated) {
    escapement_ = escapement;
    rotated_ = rotated;
    update();
}

void CPngButton::SetTooltip(const QString& text, bool activate) {
    // An empty text changes nothing, so it cannot be used to remove a tooltip; DestroyTooltip does
    // that. With activate false the text is kept but not shown until the next hover, because
    // enterEvent activates it.
    if (text.isEmpty()) {
        return;
    }
    tooltip_ = text;
    setToolTip(activate ? tooltip_ : QString());
}

void CPngButton::DestroyTooltip() {
    // tooltip_ keeps its text, which lets enterEvent put the tooltip back.
    setToolTip(QString());
}

void CPngButton::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    // The tooltip is made again on every hover, so a text changed meanwhile shows.
    DestroyTooltip();
    // A copy is passed because SetTooltip assigns its argument to tooltip_ itself.
    SetTooltip(QString(tooltip_), true);
    QAbstractButton::enterEvent(event);
}

void CPngButton::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Fast clicks each count: the second press of a double click is an ordinary press.
void CPngButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void CPngButton::keyPressEvent(QKeyEvent* event) {
    if (!ClickOnEnter(*this, *event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

// The first matching state wins: disabled, toggle, pressed, hover, selected, normal. A selected
// button under the pointer therefore shows its hover face, and one in toggle mode shows neither
// press nor hover. The returned surface may be null.
std::pair<const skin::StateSurface*, std::uint32_t> CPngButton::StateLook() const {
    if (!isEnabled()) {
        return {surfaces_.disabled, colours_[kDisabledColour]};
    }
    if (toggleMode_) {
        return {toggleChecked_ ? toggleOn_ : toggleOff_, colours_[kNormalColour]};
    }
    if (isDown()) {
        return {surfaces_.pressed, colours_[kPressedColour]};
    }
    if (hover_) {
        return {surfaces_.hover, colours_[kHoverColour]};
    }
    if (selected_) {
        return {surfaces_.selected, colours_[kSelectedColour]};
    }
    return {surfaces_.normal, colours_[kNormalColour]};
}

void CPngButton::paintEvent(QPaintEvent*) {
    const auto [surface, colour] = StateLook();
    QPainter painter(this);
    // With a frame on, the old face stays, although the text colour below still follows the state.
    // Otherwise the new face is recorded before the frame painter runs, so the painter finds it
    // already current.
    if (!frame_ && surface != shownFace_) {
        shownFace_ = surface;
        if (framePainter_) {
            framePainter_(*this);
        }
    }
    if (shownFace_ != nullptr) {
        // Source positions count from 1: a source of (11, 5) passes a rectangle that starts at
        // (10, 4).
        shownFace_->Draw(painter, QPoint(0, 0), QRect(source_ - QPoint(1, 1), size()));
    }
    if (frame_ && !framePainter_) {
        // A two-pixel outline along the button's edges.
        const QColor outline = platform::ColorOfColorRef(frameColour_);
        painter.fillRect(0, 0, width(), 2, outline);
        painter.fillRect(0, height() - 2, width(), 2, outline);
        painter.fillRect(0, 0, 2, height(), outline);
        painter.fillRect(width() - 2, 0, 2, height(), outline);
    }
    // This records the surface the state asked for, which differs from shownFace_ while a frame
    // holds an older face.
    last_ = surface;
    if (drawText_) {
        DrawText(painter, colour);
    }
    DrawFocusFrame(painter);
    if (drawCallback_) {
        // Runs last, so whatever it draws lies over the button. It gets 1 when the state's surface
        // is the normal one, including when another state shares that surface, and 0 otherwise.
        drawCallback_(*this, surface == surfaces_.normal ? 1 : 0);
    }
}

void CPngButton::DrawFocusFrame(QPainter& painter) const {
    if (focusFrame_->Shown()) {
        KeyboardFocusFrame::Draw(painter, rect().adjusted(kFocusFrameInset, kFocusFrameInset,
                                                          -kFocusFrameInset, -kFocusFrameInset));
    }
}

void CPngButton::DrawText(QPainter& painter, std::uint32_t colour) {
    QFont font(faceName_);
    font.setStyleHint(QFont::SansSerif);
    // QFont accepts only pixel sizes above zero, so a size of 0 or less becomes 1.
    font.setPixelSize(std::max(1, PixelHeight(pointSize_, logicalDpiY())));
    font.setWeight(static_cast<QFont::Weight>(rotated_ ? kRotatedWeight : kNormalWeight));
    painter.setFont(font);
    painter.setPen(platform::ColorOfColorRef(colour));
    const QString label = text().left(kMaxTextLength);
    const int alignment = AlignmentOfTextFormat(format_);
    QRect area = rect();
    // Level text leaves wrapping, alignment and shortcut marks to Qt; turned text is placed by
    // hand below and drawn as a single line.
    if (escapement_ == 0) {
        painter.drawText(area, alignment, label);
        return;
    }

    const QFontMetrics metrics(font);
    const int cx = metrics.horizontalAdvance(label);
    const int cy = metrics.height();
    if (rotated_) {
        // Centre the text by its rotated width and lower its baseline by the rotated height.
        const double angle = escapement_ / 10.0 * 3.1415927 / 180.0;
        const int rotatedWidth = static_cast<int>(cx * std::cos(angle));
        const int rotatedHeight = static_cast<int>(cx * std::sin(angle));
        // Text 40 wide and 12 high at escapement 300 measures 34 by 20 once turned. In a 100 by 60
        // button the left edge moves by 33 - 3 = 30 and the bottom rises by 20 - 5 = 15, so left-
        // and bottom-aligned text starts at (30, 33). A direction in which the turned text does
        // not fit is left unadjusted.
        if (rotatedWidth < area.width()) {
            area.setLeft(area.left() + (area.width() - rotatedWidth) / 2 -
                         static_cast<int>(cy * std::sin(angle) * 0.5));
        }
        if (rotatedHeight < area.height()) {
            area.setBottom(area.bottom() - (area.height() - rotatedHeight) / 2 -
                           static_cast<int>(cy * std::cos(angle) * -0.5));
        }
    }
    // The text is laid out as if level in the rectangle and turned about its top-left corner.
    int x = area.left();
    if (alignment & Qt::AlignHCenter) {
        x += (area.width() - cx) / 2;
    } else if (alignment & Qt::AlignRight) {
        x = area.right() + 1 - cx;
    }
    int y = area.top();
    if (alignment & Qt::AlignBottom) {
        y = area.bottom() + 1 - cy;
    } else if (alignment & Qt::AlignVCenter) {
        y += (area.height() - cy) / 2;
    }
    // paintEvent goes on to draw the focus frame with this painter, so the shift and rotation must
    // be undone afterwards.
    painter.save();
    painter.translate(x, y);
    // Qt turns clockwise for positive angles, the escapement counter-clockwise, hence the minus
    // sign.
    painter.rotate(-escapement_ / 10.0);
    painter.drawText(QRect(0, 0, cx, cy), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label);
    painter.restore();
}

}  // namespace rx::controls
