/*
 * Shows how much of the macro space is used, as a line of text above a bar. SetUse takes a
 * measurement, prepares the caption and warning in the given language and asks for a repaint;
 * paintEvent then draws from those stored values without measuring or loading texts. A language
 * change therefore needs another SetUse.
 */
#include "ui/dialogs/MacroMeter.h"

#include <QPainter>
#include <algorithm>

#include "controls/ControlId.h"
#include "lang/LanguageTables.h"
#include "lang/TextFormat.h"

namespace rx::ui {

MacroMeter::MacroMeter(QWidget* parent) : QWidget(parent) {
    controls::SetControlId(*this, kMacroMeterId);
    setAttribute(Qt::WA_TranslucentBackground);
}

void MacroMeter::SetUse(const model::MacroSpaceUse& use, int languageIndex) {
    use_ = use;
    caption_ = QString::fromStdU16String(skin::FormatText(
        skin::LoadText(u"MACRO_METER_TEXT", languageIndex),
        {static_cast<std::int64_t>(use.SentSize()), static_cast<std::int64_t>(use.capacity)}));
    // The old warning must be cleared once the macros fit, as a non-empty warning replaces the
    // caption when painting.
    switch (use.fit) {
        case model::MacroSpaceFit::Fits:
            warning_.clear();
            break;
        case model::MacroSpaceFit::NamesLeftOut:
            warning_ = QString::fromStdU16String(
                skin::LoadText(u"MACRO_METER_NAMES_DROPPED", languageIndex));
            break;
        case model::MacroSpaceFit::TooLong:
            warning_ =
                QString::fromStdU16String(skin::LoadText(u"MACRO_METER_TOO_LONG", languageIndex));
            break;
    }
    // The tooltip carries both texts, since the widget itself has room for one and may shorten it.
    setToolTip(warning_.isEmpty() ? caption_ : caption_ + QLatin1Char('\n') + warning_);
    update();
}

void MacroMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The bar takes the lower half. The outline drawn by the pen reaches one pixel beyond the
    // rectangle's size, hence the subtractions: a 200 by 30 widget gets a 199 by 14 rectangle at y
    // 15, whose outline ends at its last pixels.
    const QRect bar(0, height() / 2, width() - 1, height() / 2 - 1);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    painter.drawRect(bar);
    // A capacity of 0 would divide by zero and is shown as a full bar; use beyond the capacity
    // also stops at full.
    const double share = use_.capacity == 0 ? 1.0
                                            : std::min(1.0, static_cast<double>(use_.SentSize()) /
                                                                static_cast<double>(use_.capacity));
    const QColor fill = use_.fit == model::MacroSpaceFit::Fits           ? QColor(0x3C, 0xB3, 0x71)
                        : use_.fit == model::MacroSpaceFit::NamesLeftOut ? QColor(0xE6, 0xA1, 0x17)
                                                                         : QColor(0xD9, 0x3A, 0x3A);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The fill lies inside the outline. For the 199 pixel rectangle above, a share of 0.5 fills 99
    // of the 198 inner pixels.
    painter.drawRect(QRect(bar.left() + 1, bar.top() + 1,
                           static_cast<int>((bar.width() - 1) * share), bar.height() - 1));
    QFont font(QStringLiteral("Arial Unicode MS"), 7);
    painter.setFont(font);
    painter.setPen(QColor(0xE4, 0xE4, 0xE4));
    // The warning takes the caption's place.
    const QString line = warning_.isEmpty() ? caption_ : warning_;
    painter.drawText(QRect(0, 0, width(), height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(line, Qt::ElideRight, width()));
}

}  // namespace rx::ui
