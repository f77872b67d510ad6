// How a second copy of the program reaches the running one: the running copy's main window
// listens on a per-user local socket; a second copy connects and sends one window message, which
// the running copy delivers to its window before it acknowledges, so sending is synchronous.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/qt/WindowMessage.h"

namespace rx::platform {

class RunningCopyChannel : public QObject {
    Q_OBJECT
  public:
    // Messages that arrive are sent to `window`.
    explicit RunningCopyChannel(QObject* window, QObject* parent = nullptr);
    ~RunningCopyChannel() override;

    // Starts listening at `socketPath`, replacing a socket left by a copy that ended. 1 or 0.
    [[nodiscard]] int Listen(const QString& socketPath);
    void Close();

    // Sends `message` to the copy listening at `socketPath` and waits up to `timeoutMs` for it to
    // be handled. 1 when a running copy was found (the message was handed over; the window's
    // result goes to `result` when it answered in time), 0 when none.
    [[nodiscard]] static int SendToRunningCopy(const QString& socketPath,
                                               const WindowMessage& message, int timeoutMs,
                                               std::int64_t* result = nullptr);

  private:
    void OnNewConnection();

    QPointer<QObject> window_;
    QLocalServer server_;
};

}  // namespace rx::platform
