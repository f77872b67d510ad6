// Unix-domain stream sockets between processes of one user: a listener on a path in the per-user
// run-time folder that at most one live process holds, the peer check, and the client side: a
// connection, and a one-line request answered by a few lines.
#pragma once

#include <filesystem>
#include <string>

namespace rx::platform {

// A listening socket and the lock that makes its holder the only live server on the path.
struct LocalListener {
    int socket = -1;
    int lock = -1;
};

// Listens on `path` with mode 0600. Refused unless the folder is this user's and closed to others
// (mode 0700 or stricter). A socket file left by a process that has ended is replaced; one whose
// server lives is left alone. Returns 1 listening, 0 another live process serves the path, a
// negative value when the socket cannot be made; `listener` is set only on 1.
[[nodiscard]] int ListenLocal(const std::filesystem::path& path, LocalListener& listener);
// Closes both ends and removes the socket file; the lock goes last, so no other process can bind
// the path between the removal and the close.
void CloseLocal(const std::filesystem::path& path, LocalListener& listener);

// True when the process at the other end of the connected socket runs as this user.
bool PeerIsThisUser(int connection);

// Reads up to a newline (not kept) within `timeoutMs`, while `wake` (a descriptor, or -1) stays
// unreadable. 1 a line, 0 ended early (time up, woken, peer closed), -1 longer than `limit`.
[[nodiscard]] int ReadLocalLine(int connection, int wake, int timeoutMs, std::size_t limit,
                                std::string& line);
// Reads exactly `size` bytes within `timeoutMs`. 1 read, 0 ended early (time up, peer closed).
[[nodiscard]] int ReadLocalBytes(int connection, int timeoutMs, std::size_t size,
                                 std::string& bytes);
// Writes all of `text`; 1 written, 0 the peer went away.
[[nodiscard]] int WriteLocal(int connection, const std::string& text);

// A socket connected to the server on `path`, or -1 when nobody listens there.
[[nodiscard]] int ConnectLocal(const std::filesystem::path& path);

enum class LocalExchange {
    kAnswered,  // `reply` holds everything the server wrote before closing
    kNoServer,  // no socket file, or nobody listens on it
    kNoAnswer,  // connected, but no complete answer within the time
};

// Sends `request` and a newline to the server on `path` and reads its answer until it closes.
LocalExchange ExchangeLocal(const std::filesystem::path& path, const std::string& request,
                            int timeoutMs, std::string& reply);

}  // namespace rx::platform
