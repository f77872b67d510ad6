#include "platform/qt/RunningCopyChannel.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>

namespace rx::platform {

namespace {

// On the wire, little-endian: message (4 bytes), wParam (8), lParam (8); the answer is the
// window's 8-byte result.
constexpr qint64 kRequestSize = 20;
constexpr qint64 kAnswerSize = 8;
constexpr int kConnectTimeoutMs = 1000;
constexpr int kAnswerWriteTimeoutMs = 1000;

QByteArray Encode(const WindowMessage& m) {
    QByteArray bytes(kRequestSize, '\0');
    qToLittleEndian<quint32>(m.message, bytes.data());
    qToLittleEndian<quint64>(m.wParam, bytes.data() + 4);
    qToLittleEndian<qint64>(m.lParam, bytes.data() + 12);
    return bytes;
}

WindowMessage Decode(const QByteArray& bytes) {
    WindowMessage m;
    m.message = qFromLittleEndian<quint32>(bytes.constData());
    m.wParam = qFromLittleEndian<quint64>(bytes.constData() + 4);
    m.lParam = qFromLittleEndian<qint64>(bytes.constData() + 12);
    return m;
}

}  // namespace

RunningCopyChannel::RunningCopyChannel(QObject* window, QObject* parent)
    : QObject(parent), window_(window) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &RunningCopyChannel::OnNewConnection);
}

RunningCopyChannel::~RunningCopyChannel() {
    Close();
}

int RunningCopyChannel::Listen(const QString& socketPath) {
    Close();
    QLocalServer::removeServer(socketPath);
    return server_.listen(socketPath) ? 1 : 0;
}

void RunningCopyChannel::Close() {
    server_.close();
}

void RunningCopyChannel::OnNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < kRequestSize) {
                return;
            }
            const WindowMessage message = Decode(socket->read(kRequestSize));
            // One message per connection: whatever follows is not read.
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            // Handling may run a nested event loop (a message box), in which the sender can give
            // up and its socket be deleted: answer only a socket that is still there.
            const QPointer<QLocalSocket> guarded(socket);
            const std::int64_t result = SendWindowMessage(window_.data(), message);
            if (guarded.isNull() || socket->state() != QLocalSocket::ConnectedState) {
                return;
            }
            QByteArray answer(kAnswerSize, '\0');
            qToLittleEndian<qint64>(result, answer.data());
            socket->write(answer);
            socket->waitForBytesWritten(kAnswerWriteTimeoutMs);
            socket->disconnectFromServer();
        });
    }
}

int RunningCopyChannel::SendToRunningCopy(const QString& socketPath, const WindowMessage& message,
                                          int timeoutMs, std::int64_t* result) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return 0;
    }
    socket.write(Encode(message));
    const QDeadlineTimer deadline(timeoutMs);
    socket.waitForBytesWritten(timeoutMs);
    // Handed over either way; the wait only keeps the sender until the receiver has handled it.
    while (socket.bytesAvailable() < kAnswerSize &&
           socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    if (result && socket.bytesAvailable() >= kAnswerSize) {
        *result = qFromLittleEndian<qint64>(socket.read(kAnswerSize).constData());
    }
    return 1;
}

}  // namespace rx::platform
