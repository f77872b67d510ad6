// The single-instance lock: an exclusive flock on a per-user lock file, released by the system
// when the process ends, however it ends.
#pragma once

#include <filesystem>

namespace rx::platform {

class InstanceLock {
  public:
    enum class State { Failed, Owned, HeldElsewhere };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Opens `file` (created when missing) and tries to own the lock without waiting. Owned: this
    // process holds it now; HeldElsewhere: another process does, and the file stays open.
    State Open(const std::filesystem::path& file);
    // Releases the lock and the file; safe to call more than once.
    void Close();

  private:
    int fd_ = -1;
};

}  // namespace rx::platform
