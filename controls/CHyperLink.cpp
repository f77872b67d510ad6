/*
 * Shows a label as a link and opens its address on a left click, Enter or Space. The first show
 * runs SetUp, which fills in a missing address or text from the other and fits the size; before
 * that, SetURL only stores the address. Hovering, visiting and setter changes update fields and
 * then call ApplyLook, which derives font and colour from them. Opening goes through one opener
 * shared by all links, and its result code decides between marking the link visited and showing a
 * warning.
 */
#include "controls/CHyperLink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <utility>

#include "controls/KeyboardFocusFrame.h"
#include "platform/Prompt.h"
#include "platform/qt/ColorRef.h"

namespace rx::controls {
namespace {

constexpr int kOpenSucceeded = 33;
constexpr int kNoAssociation = 31;

// The desktop reports only success or failure, so the answer is turned into two codes of the
// opener's scale: 33, which Open takes as success, and 31, whose text says that no application is
// associated.
int OpenWithDesktop(const QString& address) {
    return QDesktopServices::openUrl(QUrl::fromUserInput(address)) ? kOpenSucceeded
                                                                   : kNoAssociation;
}

CHyperLink::Opener& InstalledOpener() {
    // Created on first use, so SetOpener works however early it is called. It starts empty, which
    // Open takes as the desktop's handler.
    static CHyperLink::Opener opener;
    return opener;
}

}  // namespace

QString HyperlinkErrorReason(int resultCode) {
    switch (resultCode) {
        case 0:
            return QStringLiteral("The operating system is out\nof memory or resources.");
        case 2:
            return QStringLiteral("The specified file was not found.");
        case 3:
            return QStringLiteral("The specified path was not found.");
        case 5:
            return QStringLiteral("The operating system denied\naccess to the specified file.");
        case 8:
            return QStringLiteral("There was not enough memory to complete the operation.");
        case 11:
            return QStringLiteral(
                "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
        case 26:
            return QStringLiteral("A sharing violation occurred. ");
        case 27:
            return QStringLiteral("The filename association is\nincomplete or invalid.");
        case 28:
            return QStringLiteral(
                "The DDE transaction could not\nbe completed because the request timed out.");
        case 29:
            return QStringLiteral("The DDE transaction failed.");
        case 30:
            return QStringLiteral(
                "The DDE transaction could not\nbe completed because other DDE "
                "transactions\nwere being processed.");
        case 31:
            return QStringLiteral(
                "There is no application associated\nwith the given filename extension.");
        case 32:
            return QStringLiteral("The specified dynamic-link library was not found.");
        default:
            // Codes without a text of their own keep their number: 1 gives "Unknown Error (1)
            // occurred."
            return QStringLiteral("Unknown Error (%1) occurred.").arg(resultCode);
    }
}

CHyperLink::CHyperLink(QWidget* parent)
    : QLabel(parent), focusFrame_(new KeyboardFocusFrame(*this)) {
    setAttribute(Qt::WA_Hover);
    // A QLabel takes no focus by default; without this policy neither Tab nor keyPressEvent would
    // reach the link.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    ApplyLook();
}

CHyperLink::Opener CHyperLink::SetOpener(Opener opener) {
    // The previous opener is handed back, so a caller can reinstall it afterwards.
    return std::exchange(InstalledOpener(), std::move(opener));
}

void CHyperLink::SetURL(const QString& address) {
    address_ = address;
    // Before the first show the text may still be missing, so fitting and the tooltip wait for
    // SetUp. Later calls change the address and tooltip but never the visible text.
    if (setUp_) {
        FitToText();
        setToolTip(address_);
    }
}

void CHyperLink::SetUnderline(Underline mode) {
    underline_ = mode;
    ApplyLook();
}

void CHyperLink::SetAutoSize(bool adjustToFit) {
    adjustToFit_ = adjustToFit;
    FitToText();
}

void CHyperLink::SetColours(std::uint32_t link, std::uint32_t visited, std::uint32_t hover) {
    linkColour_ = link;
    visitedColour_ = visited;
    hoverColour_ = hover;
    ApplyLook();
}

void CHyperLink::showEvent(QShowEvent* event) {
    SetUp();
    QLabel::showEvent(event);
}

// Runs once, at the first show, when the owner has had time to set text and address. A link with
// only a text opens that text, and one with only an address displays it; changing the text later
// does not change the address.
void CHyperLink::SetUp() {
    if (setUp_) {
        return;
    }
    setUp_ = true;
    if (address_.isEmpty()) {
        address_ = text();
    }
    if (text().isEmpty()) {
        setText(address_);
    }
    FitToText();
    ApplyLook();
    setToolTip(address_);
}

void CHyperLink::ApplyLook() {
    QFont look = font();
    look.setUnderline(underline_ == Underline::Always ||
                      (underline_ == Underline::Hover && hovering_));
    setFont(look);
    // Hover wins over visited, and visited over the plain link colour. The values carry red in the
    // lowest byte, so 0x0000FF is red.
    const std::uint32_t colour = hovering_ ? hoverColour_ : visited_ ? visitedColour_ : linkColour_;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, platform::ColorOfColorRef(colour));
    setPalette(colours);
    update();
}

// Keeps the centre when the text is centred, the right edge when right-aligned, else the top-left.
void CHyperLink::FitToText() {
    if (!adjustToFit_) {
        return;
    }
    const QSize textSize = QFontMetrics(font()).size(Qt::TextSingleLine, text());
    // The space that margins and frame take around the contents; without it the fitted label would
    // cut off its text.
    const QSize frame = size() - contentsRect().size();
    const QSize fitted = textSize + frame;
    QRect area = geometry();
    const Qt::Alignment align = alignment();
    int left = area.left();
    if (align & Qt::AlignHCenter) {
        left = area.center().x() - fitted.width() / 2;
    } else if (align & Qt::AlignRight) {
        // QRect::right() is the last pixel inside, hence the + 1. With left 10, width 100 and a
        // fitted width of 60, the new left is 109 + 1 - 60 = 50, and the right edge stays at 109.
        left = area.right() + 1 - fitted.width();
    }
    const int top =
        (align & Qt::AlignVCenter) ? area.center().y() - fitted.height() / 2 : area.top();
    setGeometry(left, top, fitted.width(), fitted.height());
}

void CHyperLink::enterEvent(QEnterEvent* event) {
    SetHovering(true);
    QLabel::enterEvent(event);
}

void CHyperLink::leaveEvent(QEvent* event) {
    SetHovering(false);
    QLabel::leaveEvent(event);
}

void CHyperLink::SetHovering(bool hovering) {
    // Setting font and palette makes the label update itself, so that happens only on a real
    // change.
    if (hovering_ != hovering) {
        hovering_ = hovering;
        ApplyLook();
    }
}

void CHyperLink::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    // Dragging off the link before letting go cancels the click. Listeners of clicked() run before
    // the address is opened, so they still see the earlier visited state.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        Open();
    }
    QLabel::mouseReleaseEvent(event);
}

void CHyperLink::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) {
        QLabel::keyPressEvent(event);
        return;
    }
    // Accepted for repeats as well, so that a held Enter does not travel on to the dialog and
    // press its default button; the link itself opens only on the first press.
    event->accept();
    if (!event->isAutoRepeat()) {
        emit clicked();
        Open();
    }
}

void CHyperLink::paintEvent(QPaintEvent* event) {
    // The label paints first, so the focus frame lies on top of the text.
    QLabel::paintEvent(event);
    if (focusFrame_->Shown()) {
        QPainter painter(this);
        KeyboardFocusFrame::Draw(painter, rect());
    }
}

int CHyperLink::Open() {
    const Opener& opener = InstalledOpener();
    const int result = opener ? opener(address_) : OpenWithDesktop(address_);
    // With 33 the link becomes visited, though under the pointer it keeps the hover colour until
    // the pointer leaves. With 31 the user hears a beep and gets the reason in a warning, and
    // visited_ keeps its earlier value.
    if (result > 32) {
        visited_ = true;
        ApplyLook();
        return 1;
    }
    QApplication::beep();
    const QString message =
        QStringLiteral("Unable to open hyperlink:\n\n") + HyperlinkErrorReason(result);
    platform::CurrentPrompt().Message(message.toStdU16String(), u"", platform::PromptButtons::Ok,
                                      platform::PromptIcon::Warning, false);
    return 0;
}

}  // namespace rx::controls
