#include "controls/CComboBox4ListCtrl.h"

namespace rx::controls {

CComboBox4ListCtrl::CComboBox4ListCtrl(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, [this] {
        if (target_) {
            // A target already closing takes no more messages.
            static_cast<void>(platform::PostWindowMessage(target_, message_));
        }
    });
}

void CComboBox4ListCtrl::SetTarget(QObject* target, const platform::WindowMessage& message) {
    target_ = target;
    message_ = message;
}

}  // namespace rx::controls
