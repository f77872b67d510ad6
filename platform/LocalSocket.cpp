/*
 * Carries short exchanges between processes of one user over Unix stream sockets. A server takes a
 * lock file before it binds the path, and gives both back through CloseLocal. A client uses
 * ExchangeLocal, which sends one line and collects text until the server closes, so closing the
 * connection is what completes an answer. The timed reads fix one deadline at the start, so a peer
 * that sends in small pieces does not extend it.
 */
#include "platform/LocalSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace rx::platform {

namespace {

constexpr int kBacklog = 8;

using Clock = std::chrono::steady_clock;

bool AddressOf(const std::filesystem::path& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // An equal length is refused too, because sun_path needs room for the terminating zero, which
    // the clearing above has already put there.
    if (text.empty() || text.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, text.data(), text.size());
    return true;
}

bool FolderIsPrivate(const std::filesystem::path& folder) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test. The
    // mask 077 covers group and others: 0700 passes, 0750 leaves 050 and is refused.
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Must not go below 0, since poll takes a negative timeout as waiting without end.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until `fd` is readable; false when the time is up or `wake` became readable first.
bool WaitReadable(int fd, int wake, Clock::time_point deadline) {
    for (;;) {
        std::array<pollfd, 2> fds{{{fd, POLLIN, 0}, {wake, POLLIN, 0}}};
        // `wake` sits second in the array so that it can be left out by count when it is -1. The
        // time left is worked out anew after each interruption by a signal.
        const int ready = poll(fds.data(), wake >= 0 ? 2 : 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // `wake` wins when both are ready, and any event on it counts, including a hang-up. An
        // error or hang-up on `fd` itself returns true, and the recv that follows reports it.
        if (ready <= 0 || (wake >= 0 && fds[1].revents != 0)) {
            return false;
        }
        return true;
    }
}

// Appends what arrives next on `connection` to `text`: 1 something arrived, 0 the peer closed (or
// the connection failed), -1 the time is up or `wake` became readable first.
int ReceiveMore(int connection, int wake, Clock::time_point deadline, std::string& text) {
    std::array<char, 1024> buffer;
    for (;;) {
        if (!WaitReadable(connection, wake, deadline)) {
            return -1;
        }
        const ssize_t n = recv(connection, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return 0;
        }
        text.append(buffer.data(), static_cast<std::size_t>(n));
        return 1;
    }
}

}  // namespace

int ListenLocal(const std::filesystem::path& path, LocalListener& listener) {
    sockaddr_un address;
    if (!AddressOf(path, address) || !FolderIsPrivate(path.parent_path())) {
        return -1;
    }
    const std::string lockPath = path.native() + ".lock";
    // The lock is a file of its own, because the socket file is removed and made anew. It stays on
    // disk after closing: if it were deleted, two processes could each lock a different file under
    // the same name. O_CLOEXEC keeps started programs from inheriting the lock.
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) {
        return -1;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it.
        const bool held = errno == EWOULDBLOCK;
        close(lock);
        return held ? 0 : -1;
    }
    // Holding the lock, any socket file on the path was left by a process that has ended.
    unlink(path.c_str());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        close(lock);
        return -1;
    }
    // Connections are refused until listen succeeds, so the mode is already 0600 when the first
    // client can get in.
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(socket, kBacklog) != 0) {
        close(socket);
        unlink(path.c_str());
        close(lock);
        return -1;
    }
    listener = {socket, lock};
    return 1;
}

void CloseLocal(const std::filesystem::path& path, LocalListener& listener) {
    // A listener that was never filled in, as after ListenLocal returned 0, skips the removal and
    // so leaves the live server's socket file in place.
    if (listener.socket >= 0) {
        close(listener.socket);
        unlink(path.c_str());
    }
    if (listener.lock >= 0) {
        close(listener.lock);
    }
    // Resetting to -1 makes a second call do nothing.
    listener = {};
}

bool PeerIsThisUser(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == geteuid();
}

int ReadLocalLine(int connection, int wake, int timeoutMs, std::size_t limit, std::string& line) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string text;
    while (ReceiveMore(connection, wake, deadline, text) == 1) {
        // Bytes received after the newline are dropped with `text`, so a later call cannot read
        // them.
        if (const auto end = text.find('\n'); end != std::string::npos) {
            if (end > limit) {
                return -1;
            }
            line = text.substr(0, end);
            return 1;
        }
        // `limit` does not count the newline: with a limit of 10, ten characters and a newline
        // pass. Eleven characters without a newline are refused here at once, which also bounds
        // how far `text` grows.
        if (text.size() > limit) {
            return -1;
        }
    }
    return 0;
}

int ReadLocalBytes(int connection, int timeoutMs, std::size_t size, std::string& bytes) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string text;
    // A size of 0 succeeds without touching the connection.
    while (text.size() < size) {
        if (ReceiveMore(connection, -1, deadline, text) != 1) {
            return 0;
        }
    }
    bytes = text.substr(0, size);
    return 1;
}

int WriteLocal(int connection, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        // send may accept only part of the text, hence the running offset. Without MSG_NOSIGNAL, a
        // peer that has closed would raise SIGPIPE, which ends the process by default.
        const ssize_t n = send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return 0;
        }
        sent += static_cast<std::size_t>(n);
    }
    return 1;
}

int ConnectLocal(const std::filesystem::path& path) {
    sockaddr_un address;
    if (!AddressOf(path, address)) {
        return -1;
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return -1;
    }
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return socket;
}

LocalExchange ExchangeLocal(const std::filesystem::path& path, const std::string& request,
                            int timeoutMs, std::string& reply) {
    const int socket = ConnectLocal(path);
    if (socket < 0) {
        return LocalExchange::kNoServer;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string text;
    // Everything up to the close is the answer.
    int received = -1;
    // If sending fails, `received` keeps its -1 and the result is kNoAnswer.
    if (WriteLocal(socket, request + "\n")) {
        do {
            received = ReceiveMore(socket, -1, deadline, text);
        } while (received == 1);
    }
    const bool closed = received == 0;
    close(socket);
    // Text cut off by the deadline is discarded, and a server that closes without writing counts
    // as no answer. `reply` is changed only on kAnswered.
    if (!closed || text.empty()) {
        return LocalExchange::kNoAnswer;
    }
    reply = std::move(text);
    return LocalExchange::kAnswered;
}

}  // namespace rx::platform
