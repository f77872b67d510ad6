#include "ui/dialogs/KeyCaptureField.h"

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
        // A screen reader hears of the change of description; the placeholder it would not read.
        setAccessibleDescription(prompt);
    } else {
        setPlaceholderText({});
        setStyleSheet({});
        setAccessibleDescription({});
        // A capture that took no key leaves the name that was there.
        if (text().isEmpty()) {
            setText(keyName_);
        }
    }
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
