// Reading per-user and outside files safely: only a regular file is read (a link to one is
// followed), its open never blocks (a FIFO or device node in its place is refused without waiting
// for a writer), and no read goes past what the caller bounds it to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace rx::platform {

class RegularFile {
  public:
    // Nullopt when `file` is missing, unreadable or not a regular file.
    static std::optional<RegularFile> Open(const std::filesystem::path& file);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // The size when it was opened.
    std::uint64_t Size() const { return size_; }
    // Fills `out` from `offset`; false when the file holds fewer bytes there or a read fails.
    [[nodiscard]] bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const;
    // Up to `largest` bytes from the start (fewer when the file is shorter); nullopt on a failed
    // read.
    std::optional<std::vector<std::uint8_t>> ReadStart(std::size_t largest) const;

  private:
    RegularFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Up to `largest` bytes from the start of a regular file; nullopt when it is missing, unreadable or
// not a regular file. Pass one byte more than the largest valid size to tell a longer file apart.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& file,
                                                         std::size_t largest);

}  // namespace rx::platform
