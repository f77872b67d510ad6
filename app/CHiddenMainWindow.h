// The program's main window as far as it exists: a window that is never shown, runs the
// application shell's start-up steps and answers a second copy's OPEN and KILL.
#pragma once

#include <QStringList>
#include <QWidget>
#include <cstdint>

#include "platform/qt/WindowMessage.h"

namespace rx::app {

class CHiddenMainWindow : public QWidget {
    Q_OBJECT
  public:
    // Clears the start-hidden flag and applies the command line and the single-instance rule;
    // returns only when this copy runs.
    explicit CHiddenMainWindow(const QStringList& arguments);

    // The initialisation steps, in order.
    void InitDialog();

  protected:
    bool event(QEvent* event) override;

  private:
    // 1 when the message was handled, 0 when ignored (unknown number or wrong tag).
    std::int64_t OnWindowMessage(const platform::WindowMessage& message);
    void OnOpen();
    void OnExit();
};

}  // namespace rx::app
