#include "platform/qt/RunningCopyChannel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <string>

namespace rx::platform {

namespace {

// Connections whose request has not fully arrived; more are closed at once, so a peer that
// connects and sends nothing cannot pile up open sockets.
constexpr std::size_t kMaxPending = 8;

std::string Encode(const WindowMessage& m) {
    std::string bytes(RunningCopyChannel::kRequestSize, '\0');
    qToLittleEndian<quint32>(m.message, bytes.data() + RunningCopyChannel::kMessageOffset);
    qToLittleEndian<quint64>(m.wParam, bytes.data() + RunningCopyChannel::kWParamOffset);
    qToLittleEndian<qint64>(m.lParam, bytes.data() + RunningCopyChannel::kLParamOffset);
    return bytes;
}

WindowMessage Decode(const std::uint8_t* bytes) {
    WindowMessage m;
    m.message = qFromLittleEndian<quint32>(bytes + RunningCopyChannel::kMessageOffset);
    m.wParam = qFromLittleEndian<quint64>(bytes + RunningCopyChannel::kWParamOffset);
    m.lParam = qFromLittleEndian<qint64>(bytes + RunningCopyChannel::kLParamOffset);
    return m;
}

std::filesystem::path PathOf(const QString& socketPath) {
    return std::filesystem::path(socketPath.toStdString());
}

}  // namespace

RunningCopyChannel::Connection::Connection(int socket, QSocketNotifier* notifier)
    : socket(socket), readable(notifier) {}

RunningCopyChannel::Connection::~Connection() {
    // The connection may end inside its notifier's own signal: the notifier goes only later, but
    // stops watching the socket before it is closed.
    if (readable) {
        readable->setEnabled(false);
        readable.release()->deleteLater();
    }
    close(socket);
}

RunningCopyChannel::RunningCopyChannel(QObject* window, QObject* parent)
    : QObject(parent), window_(window) {}

RunningCopyChannel::~RunningCopyChannel() {
    Close();
}

int RunningCopyChannel::Listen(const QString& socketPath) {
    Close();
    const std::filesystem::path path = PathOf(socketPath);
    if (ListenLocal(path, listener_) != 1) {
        return 0;
    }
    // Accepting goes on until nothing is left, without ever blocking the window's thread.
    const int flags = fcntl(listener_.socket, F_GETFL);
    if (flags < 0 || fcntl(listener_.socket, F_SETFL, flags | O_NONBLOCK) != 0) {
        CloseLocal(path, listener_);
        return 0;
    }
    path_ = path;
    // The notifier sleeps in the event loop until a connection comes: no wake-ups while idle.
    listening_ = std::make_unique<QSocketNotifier>(listener_.socket, QSocketNotifier::Read);
    connect(listening_.get(), &QSocketNotifier::activated, this,
            &RunningCopyChannel::OnNewConnection);
    return 1;
}

void RunningCopyChannel::Close() {
    listening_.reset();
    pending_.clear();
    if (listener_.socket >= 0) {
        CloseLocal(path_, listener_);
    }
    path_.clear();
}

void RunningCopyChannel::OnNewConnection() {
    for (;;) {
        const int socket =
            accept4(listener_.socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        if (!PeerIsThisUser(socket) || pending_.size() >= kMaxPending) {
            close(socket);
            continue;
        }
        auto* readable = new QSocketNotifier(socket, QSocketNotifier::Read);
        pending_.push_back(std::make_unique<Connection>(socket, readable));
        Connection* connection = pending_.back().get();
        connect(readable, &QSocketNotifier::activated, this,
                [this, connection] { OnReadable(connection); });
    }
}

std::unique_ptr<RunningCopyChannel::Connection> RunningCopyChannel::TakeConnection(
    Connection* connection) {
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [connection](const auto& c) { return c.get() == connection; });
    if (it == pending_.end()) {
        return nullptr;
    }
    std::unique_ptr<Connection> taken = std::move(*it);
    pending_.erase(it);
    return taken;
}

void RunningCopyChannel::OnReadable(Connection* connection) {
    const ssize_t n = recv(connection->socket, connection->request.data() + connection->received,
                           kRequestSize - connection->received, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        return;
    }
    if (n <= 0) {
        TakeConnection(connection);  // the peer went away before its request was complete
        return;
    }
    connection->received += static_cast<std::size_t>(n);
    if (connection->received < kRequestSize) {
        return;
    }
    // One message per connection: whatever follows is not read. The connection is this call's
    // from here on, so neither a nested event loop nor the channel's end can close it under us.
    std::unique_ptr<Connection> taken = TakeConnection(connection);
    taken->readable->setEnabled(false);
    const WindowMessage message = Decode(taken->request.data());
    // Handling may run a nested event loop (a message box) in which the channel can be closed or
    // destroyed, and the sender can give up: only the connection is used after it.
    const std::int64_t result = SendWindowMessage(window_.data(), message);
    std::string answer(kAnswerSize, '\0');
    qToLittleEndian<qint64>(result, answer.data());
    // A sender that gave up waiting has closed its end; the answer is then dropped.
    static_cast<void>(WriteLocal(taken->socket, answer));
}

int RunningCopyChannel::SendToRunningCopy(const QString& socketPath, const WindowMessage& message,
                                          int timeoutMs, std::int64_t* result) {
    const int socket = ConnectLocal(PathOf(socketPath));
    if (socket < 0) {
        return 0;
    }
    // Handed over either way; the wait only keeps the sender until the receiver has handled it.
    std::string answer;
    if (WriteLocal(socket, Encode(message)) == 1 &&
        ReadLocalBytes(socket, timeoutMs, kAnswerSize, answer) == 1 && result != nullptr) {
        *result = qFromLittleEndian<qint64>(answer.data());
    }
    close(socket);
    return 1;
}

}  // namespace rx::platform
