#include "platform/qt/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace rx::platform {

InstanceLock::~InstanceLock() {
    Close();
}

InstanceLock::State InstanceLock::Open(const std::filesystem::path& file) {
    Close();
    // Close-on-exec: a started program must not inherit the lock and keep it after we end.
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        return State::Failed;
    }
    int rc;
    while ((rc = flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc == 0) {
        return State::Owned;
    }
    if (errno == EWOULDBLOCK) {
        return State::HeldElsewhere;
    }
    Close();
    return State::Failed;
}

void InstanceLock::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

}  // namespace rx::platform
