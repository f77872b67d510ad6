// How a second copy of the program reaches the running one: the running copy's main window
// listens on a per-user local socket; a second copy connects and sends one window message, which
// the running copy delivers to its window before it acknowledges, so sending is synchronous.
// Connections from processes of other users are closed unread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/LocalSocket.h"
#include "platform/qt/WindowMessage.h"

class QSocketNotifier;

namespace rx::platform {

class RunningCopyChannel : public QObject {
    Q_OBJECT
  public:
    // Messages that arrive are sent to `window`.
    explicit RunningCopyChannel(QObject* window, QObject* parent = nullptr);
    ~RunningCopyChannel() override;

    // Starts listening at `socketPath`, replacing a socket left by a copy that ended. 1, or 0 when
    // the socket cannot be made or another live copy listens there.
    [[nodiscard]] int Listen(const QString& socketPath);
    void Close();

    // Sends `message` to the copy listening at `socketPath` and waits up to `timeoutMs` for it to
    // be handled. 1 when a running copy was found (the message was handed over; the window's
    // result goes to `result` when it answered in time), 0 when none.
    [[nodiscard]] static int SendToRunningCopy(const QString& socketPath,
                                               const WindowMessage& message, int timeoutMs,
                                               std::int64_t* result = nullptr);

    // The request on the wire, little-endian: message, wParam, lParam.
    static constexpr std::size_t kMessageOffset = 0;
    static constexpr std::size_t kWParamOffset = 4;
    static constexpr std::size_t kLParamOffset = 12;
    static constexpr std::size_t kRequestSize = 20;
    // The answer: the window's result.
    static constexpr std::size_t kAnswerSize = 8;

  private:
    // An accepted connection whose request is still arriving.
    struct Connection {
        Connection(int socket, QSocketNotifier* notifier);
        ~Connection();
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        int socket;
        std::unique_ptr<QSocketNotifier> readable;
        std::array<std::uint8_t, kRequestSize> request{};
        std::size_t received = 0;
    };

    void OnNewConnection();
    void OnReadable(Connection* connection);
    std::unique_ptr<Connection> TakeConnection(Connection* connection);

    QPointer<QObject> window_;
    std::filesystem::path path_;
    LocalListener listener_;
    std::unique_ptr<QSocketNotifier> listening_;
    std::vector<std::unique_ptr<Connection>> pending_;
};

}  // namespace rx::platform
