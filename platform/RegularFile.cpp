/*
 * Opens a regular file once and reads from its descriptor by position. Open checks the type before
 * and after opening and hands the descriptor to a RegularFile, which closes it when destroyed.
 * ReadAt demands its whole range, while ReadStart accepts a shorter file; both use pread, so the
 * order of reads does not matter. ReadRegularFile joins open, read and close for callers that need
 * just the start.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace rx::platform {

std::optional<RegularFile> RegularFile::Open(const std::filesystem::path& file) {
    // Looked at before opening, so that no device node is ever opened; checked again on the open
    // descriptor, in case the name was swapped in between.
    struct stat before {};
    if (::stat(file.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) {
        return std::nullopt;
    }
    // O_NONBLOCK keeps the open from waiting on a FIFO put there after the check, O_NOCTTY keeps a
    // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
    // executed programs.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return RegularFile(fd, static_cast<std::uint64_t>(opened.st_size));
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        // The source is left with -1, so that its destructor does not close the descriptor now
        // held here.
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// Loops because pread may return only part of what was asked; an empty `out` gives true without a
// read.
bool RegularFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the end of the file, which here means that `out` cannot be filled; bytes read
        // before it stay in `out`.
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> RegularFile::ReadStart(std::size_t largest) const {
    // The size is only a hint: the file may have changed since it was opened.
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(size_, largest)));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Cuts off the zero bytes left when the file shrank: 100 expected and 60 read gives 60.
    bytes.resize(done);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& file,
                                                         std::size_t largest) {
    const auto opened = RegularFile::Open(file);
    if (!opened) {
        return std::nullopt;
    }
    return opened->ReadStart(largest);
}

}  // namespace rx::platform
