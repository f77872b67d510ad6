/*
 * Draws a button that shows a colour and turns a click into a choice from a palette pop-up. Each
 * click builds a new pop-up from the stored palette, column count, labels and automatic colour, so
 * changes to these do not reach one already open. The pop-up's signals end in Choose, directly or
 * through the colour dialog, which stores the colour and then reports it. popup_ empties itself
 * when the pop-up is deleted, and painting reads it to keep the button looking pressed meanwhile.
 */
#include "controls/CSkinColorBtn.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "controls/ColourPalettePopup.h"
#include "controls/KeyboardFocusFrame.h"
#include "platform/Prompt.h"
#include "platform/qt/ColorRef.h"

namespace rx::controls {
namespace {

constexpr std::uint32_t kArrowAreaGrey = 0x8B9294;

}  // namespace

const std::vector<std::uint32_t>& StandardColourPalette() {
    static const std::vector<std::uint32_t> colours = {
        0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333,
        0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,
        0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x999999,
        0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
        0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
    };
    return colours;
}

CSkinColorBtn::CSkinColorBtn(QWidget* parent)
    : QAbstractButton(parent),
      colours_(StandardColourPalette()),
      focusFrame_(new KeyboardFocusFrame(*this)) {
    // Has Qt repaint when the pointer enters or leaves, so the bevel can show its hover state.
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, &CSkinColorBtn::ShowColorPopup);
}

void CSkinColorBtn::SetColor(std::uint32_t colour) {
    colour_ = colour;
    update();
}

void CSkinColorBtn::SetAutomaticColor(std::uint32_t colour) {
    automaticColour_ = colour;
    update();
}

void CSkinColorBtn::EnableAutomaticButton(const QString& label, std::uint32_t colour) {
    automaticLabel_ = label;
    SetAutomaticColor(colour);
}

void CSkinColorBtn::EnableOtherButton(const QString& label) {
    otherLabel_ = label;
}

std::uint32_t CSkinColorBtn::ShownColour() const {
    // Still kNoColour when neither colour is set, so callers have to test for it.
    return colour_ == kNoColour ? automaticColour_ : colour_;
}

void CSkinColorBtn::ShowColorPopup() {
    if (popup_) {
        popup_->close();
    }
    // The old pop-up is deleted only later, after its close(); popup_ moves on to the new one
    // here.
    popup_ = new ColourPalettePopup(colours_, columns_, automaticLabel_, automaticColour_,
                                    otherLabel_, this);
    connect(popup_, &ColourPalettePopup::colourChosen, this, &CSkinColorBtn::Choose);
    connect(popup_, &ColourPalettePopup::otherChosen, this, &CSkinColorBtn::ChooseOther);
    // QPointers are cleared before destroyed is emitted, so this repaint already finds popup_ null
    // and draws the button raised.
    connect(popup_, &QObject::destroyed, this, [this] { update(); });
    // A pop-up is a window of its own despite its parent, so it needs screen coordinates.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    emit popupOpened();
}

void CSkinColorBtn::Choose(std::uint32_t colour) {
    // Stored before the signal, so a slot that calls GetColor() reads the new colour.
    SetColor(colour);
    emit colourSelected(colour);
}

void CSkinColorBtn::ChooseOther() {
    const QPointer<CSkinColorBtn> self(this);
    // Remembered so that a button hidden from the start still delivers its choice; only one that
    // vanished during the dialog drops it.
    const bool shown = isVisible();
    const std::optional<std::uint32_t> picked =
        platform::CurrentPrompt().PickColour(ShownColour() == kNoColour ? 0 : ShownColour());
    // The dialog ran its own event loop, in which the window may have closed, or the button gone
    // out of sight (its window hidden, its panel switched off): what the colour was for is gone.
    if (!self || (shown && !isVisible())) {
        return;
    }
    // The mask keeps a picked colour apart from kNoColour: 0xFFFFFFFF would become 0x00FFFFFF,
    // plain white.
    Choose(picked ? *picked & 0xFFFFFF : kNoColour);
}

void CSkinColorBtn::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    // The condition groups as (isDown() || popup_), so an open pop-up alone keeps the button
    // sunken.
    option.state |= isDown() || popup_ ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // Edges as inclusive-exclusive coordinates, as the swatch and arrow rules are written.
    const QRect content = rect().adjusted(2, 2, -2, -2);
    const int left = content.left();
    const int top = content.top();
    // QRect::right() and bottom() name the last pixel inside. A 60 x 20 button gives left and top
    // 2, right 58 and bottom 18.
    const int right = content.right() + 1;
    const int bottom = content.bottom() + 1;

    // With right at 58 this is 59 / 2 + 5 = 34, and the swatch covers x 1 to 33.
    const int swatchRight = (right + 1) / 2 + 5;
    const QRect swatch(QPoint(left - 1, top - 1), QPoint(swatchRight - 1, bottom));
    painter.setPen(palette().color(QPalette::Shadow));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    const std::uint32_t shown = ShownColour();
    // Without a colour, or while disabled, the bevel stays visible inside the outline.
    if (shown != kNoColour && isEnabled()) {
        painter.fillRect(swatch.adjusted(1, 1, -1, -1), platform::ColorOfColorRef(shown));
    }

    // For the same button 29 + 1 + 3 = 33, the swatch's last column: drawn later, the arrow area's
    // border covers it.
    const int arrowLeft = (right + 1) / 2 + (left - 1) + 3;
    const QRect arrowArea(QPoint(arrowLeft, top - 2), QPoint(right, bottom + 1));
    painter.setPen(Qt::black);
    painter.setBrush(platform::ColorOfColorRef(kArrowAreaGrey));
    painter.drawRect(arrowArea.adjusted(0, 0, -1, -1));

    const int arrowRight = right + 1;
    const int middle = (bottom + 1 - (top - 1)) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // At 60 x 20 the corners are (48, 7), (54, 7) and (51, 10), a triangle pointing down.
    painter.drawPolygon(
        QPolygon({QPoint(arrowRight - 11, middle - 2), QPoint(arrowRight - 5, middle - 2),
                  QPoint(arrowRight - 8, middle + 1)}));

    if (focusFrame_->Shown()) {
        KeyboardFocusFrame::Draw(painter, rect());
    }
}

void CSkinColorBtn::keyPressEvent(QKeyEvent* event) {
    if (!ClickOnEnter(*this, *event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

void CSkinColorBtn::focusOutEvent(QFocusEvent* event) {
    // Focus can leave while Space is held; this ends the pressed look, and the update also removes
    // the focus frame.
    setDown(false);
    update();
    QAbstractButton::focusOutEvent(event);
}

}  // namespace rx::controls
