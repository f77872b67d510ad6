// The drop-down a dialog puts over a cell of a report list instead of the edit box. Choosing an
// entry posts the message it was given to its target; the key-assignment dialog gives the list and
// a key-down of Enter, so a choice commits the cell at once.
#pragma once

#include <QComboBox>
#include <QPointer>

#include "platform/qt/WindowMessage.h"

namespace rx::controls {

class CComboBox4ListCtrl : public QComboBox {
    Q_OBJECT
  public:
    explicit CComboBox4ListCtrl(QWidget* parent = nullptr);

    // A null target posts nothing.
    void SetTarget(QObject* target, const platform::WindowMessage& message);

  private:
    QPointer<QObject> target_;
    platform::WindowMessage message_;
};

}  // namespace rx::controls
