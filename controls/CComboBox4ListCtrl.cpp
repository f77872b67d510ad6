#include "controls/CComboBox4ListCtrl.h"

namespace rx::controls {

CComboBox4ListCtrl::CComboBox4ListCtrl(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, [this] {
        if (target_) {
            platform::PostWindowMessage(target_, message_);
        }
    });
}

void CComboBox4ListCtrl::SetTarget(QObject* target, const platform::WindowMessage& message) {
    target_ = target;
    message_ = message;
}

}  // namespace rx::controls
