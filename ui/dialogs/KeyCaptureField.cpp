#include "ui/dialogs/KeyCaptureField.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

namespace rx::ui {

namespace {

const QString kListeningLook =
    QStringLiteral("QLineEdit { border: 2px solid #f0a030; background: #fff6e0; }");

}  // namespace

KeyCaptureField::KeyCaptureField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void KeyCaptureField::ShowListening(bool listening, const QString& prompt) {
    if (listening == listening_) {
        return;
    }
    listening_ = listening;
    if (listening) {
        keyName_ = text();
        clear();
        setPlaceholderText(prompt);
        setStyleSheet(kListeningLook);
        AnnounceDescription(prompt);
    } else {
        setPlaceholderText({});
        setStyleSheet({});
        AnnounceDescription({});
        // A capture that took no key leaves the name that was there.
        if (text().isEmpty()) {
            setText(keyName_);
        }
    }
}

void KeyCaptureField::AnnounceDescription(const QString& description) {
    setAccessibleDescription(description);
    // A screen reader learns of the change only by the event, which setting the description does
    // not send in every toolkit version; the placeholder alone it would never hear of.
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void KeyCaptureField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) {
        setFocus(Qt::MouseFocusReason);
        emit listenRequested();
    }
    event->accept();
}

void KeyCaptureField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (!event->isAutoRepeat()) {
                emit listenRequested();
            }
            event->accept();
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

}  // namespace rx::ui
