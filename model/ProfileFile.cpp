/*
 * Moves the key store between memory and disk. Writing serialises the store to a byte vector and
 * hands that to an atomic file write; loading lets the store pull its bytes from the open file.
 * The check reads just the header and compares it with the file's size, without touching any
 * store. Loading does not run that check itself, so callers that need to tell a mismatch apart
 * call CheckProfileFile first.
 */
#include "model/ProfileFile.h"

#include <array>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/LittleEndian.h"
#include "platform/RegularFile.h"
#include "platform/StoreLocks.h"

namespace rx::model {

namespace {

constexpr std::uintmax_t kLargestFile = 0xFFFFFFFFu;  // the total length is a 32-bit field
constexpr std::size_t kCheckedHeaderSize = kHeaderSize;
constexpr std::uint8_t kLargestFlag = 1;

bool HeaderValid(std::span<const std::uint8_t> header) {
    const std::uint32_t total = GetLe32(header, kHeaderTotalOffset);
    const std::uint16_t macros = GetLe16(header, kHeaderMacroCountOffset);
    const std::uint32_t strings = GetLe32(header, kHeaderStringAreaOffset);
    return GetLe16(header, kHeaderSignatureOffset) == kImageSignature &&
           GetLe16(header, kHeaderSizeOffset) == kHeaderSize &&
           GetLe16(header, kHeaderProfilesOffset) == kImageProfiles &&
           GetLe16(header, kHeaderVersionOffset) == kImageVersion && total >= kImageSize &&
           GetLe16(header, kHeaderEntryCountOffset) == kEntryCount && macros <= kMaxMacros &&
           header[kHeaderFlagOffset] <= kLargestFlag &&
           std::uint64_t{total} ==
               std::uint64_t{macros} * kMacroRecordSize + strings + kImageSize &&
           header[kHeaderChecksumOffset] == ImageHeaderChecksum(header);
}

}  // namespace

int WriteProfileFile(const std::filesystem::path& file, KeyStore& store) try {
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard lock(platform::KeyStoreLock());
        bytes = store.Serialise();
    }
    return platform::WriteFileAtomically(file, bytes) == 1 ? 1 : 0;
} catch (const std::bad_alloc&) {
    return 0;
}

int CheckProfileFile(const std::filesystem::path& file) {
    std::error_code error;
    // With the error code overload a failed lookup does not throw; it gives false and counts as a
    // missing file.
    if (!std::filesystem::is_regular_file(file, error)) {
        return 0;
    }
    const auto in = platform::RegularFile::Open(file);
    if (!in) {
        return kProfileFileUnreadable;
    }
    const std::uint64_t size = in->Size();
    // These bounds are tested before the header is read, so a file of impossible size gives 0
    // rather than kProfileFileMismatch.
    if (size > kLargestFile || size < kImageSize) {
        return 0;
    }
    const auto header = in->ReadStart(kCheckedHeaderSize);
    if (!header) {
        return kProfileFileUnreadable;
    }
    // A file changed while being checked reads short: it is as invalid as any other.
    if (header->size() < kCheckedHeaderSize || !HeaderValid(*header) ||
        GetLe32(*header, kHeaderTotalOffset) != size) {
        return kProfileFileMismatch;
    }
    return 1;
}

int LoadKeyStore(const std::filesystem::path& file, KeyStore& store) {
    const auto in = platform::RegularFile::Open(file);
    if (!in) {
        return 0;
    }
    // The file is read piece by piece straight into the store; only what the headers declare.
    return store.Deserialise(
        [&in](std::size_t offset, std::span<std::uint8_t> out) { return in->ReadAt(offset, out); },
        static_cast<std::size_t>(in->Size()));
}

int NewKeyStoreFile(const std::filesystem::path& file) {
    return platform::WriteFileAtomically(file, EmptySerialisedKeyStore()) == 1 ? 1 : 0;
}

}  // namespace rx::model
