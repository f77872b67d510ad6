#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace rx::platform {

namespace {

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk too; a folder that cannot be
// synced (some file systems refuse) does not make the write fail.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A temporary name stays within the 255 bytes a file name may have, whatever the target's name;
// the target's name is cut at a character boundary.
std::string TemporaryStem(const std::string& name) {
    constexpr std::size_t kLongestStem = 128;
    if (name.size() <= kLongestStem) {
        return name;
    }
    std::size_t cut = kLongestStem;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return name.substr(0, cut);
}

// Opens a new file beside the target, created exclusively so that a stale or foreign file of the
// same name is never reused; opening with mode 0666 lets the umask decide as for any new file.
int CreateTemporary(const std::filesystem::path& folder, const std::string& name,
                    std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = TemporaryStem(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = (folder / ("." + stem + "." + std::to_string(::getpid()) + "." +
                               std::to_string(counter++) + ".tmp"))
                        .string();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Only a regular file the user may write is replaced: a device node, FIFO, socket or folder in the
// target's place (directly or behind a link) is left alone, and so is a read-only file. `mode`
// receives the permissions of the file replaced, 0 when there is none.
bool MayReplace(const std::filesystem::path& target, mode_t& mode) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) {
        mode = 0;
        return errno == ENOENT;
    }
    mode = existing.st_mode & 0777;
    return S_ISREG(existing.st_mode) && (mode & 0222) != 0 && ::access(target.c_str(), W_OK) == 0;
}

}  // namespace

int WriteFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    // Replace what a link points at, not the link itself.
    std::filesystem::path target = file;
    if (std::filesystem::is_symlink(file, ec)) {
        target = std::filesystem::weakly_canonical(file, ec);
        if (ec) {
            return 0;
        }
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    mode_t mode = 0;
    if (!MayReplace(target, mode)) {
        return 0;
    }
    std::string temporary;
    const int fd = CreateTemporary(folder, target.filename().string(), temporary);
    if (fd < 0) {
        return 0;
    }
    // A replaced file keeps its permissions (a private settings file stays private); a new one
    // gets what the umask leaves. Special bits are never carried over.
    const bool modeKept = mode == 0 || ::fchmod(fd, mode) == 0;
    const bool written = modeKept && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return 0;
    }
    SyncFolder(folder);
    return 1;
}

}  // namespace rx::platform
