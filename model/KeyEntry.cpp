/*
 * Converts key entries to and from their 16 little-endian bytes and builds the two 32-byte headers
 * at the front of the image. The entry functions work on just the bytes they are given, so finding
 * a slot's place is up to the caller. WriteImageHeaders leaves everything from byte 64 on alone,
 * so it can be run again over a filled image when the macro count or the string area size changes.
 */
#include "model/KeyEntry.h"

#include <algorithm>

#include "model/MacroRecord.h"
#include "platform/KeyboardUsbIds.h"
#include "platform/LittleEndian.h"

namespace rx::model {

namespace {

constexpr std::uint16_t kDeviceHeaderSignature = 0x484B;
constexpr std::uint32_t kDeviceHeaderDataSize = 32800;  // this header plus the four pages
constexpr std::uint32_t kDeviceHeaderMark = 0x000E1C4F;
// Device header fields, offsets from the start of that header.
constexpr std::size_t kDeviceSignatureOffset = 0;
constexpr std::size_t kDeviceHeaderSizeOffset = 2;
constexpr std::size_t kDeviceDataSizeOffset = 4;
constexpr std::size_t kDevicePagesOffset = 8;
constexpr std::size_t kDeviceEntriesPerPageOffset = 10;
constexpr std::size_t kDeviceVendorOffset = 16;
constexpr std::size_t kDeviceProductOffset = 18;
constexpr std::size_t kDeviceMarkOffset = 20;

}  // namespace

// The type is cast without a range check. The enum can hold any 16-bit number, so an unnamed type
// survives a read and a write unchanged.
KeyEntry ReadKeyEntry(std::span<const std::uint8_t, kKeyEntrySize> bytes) {
    KeyEntry entry;
    entry.type = static_cast<KeyActionType>(GetLe16(bytes, kEntryTypeOffset));
    entry.parameter = GetLe16(bytes, kEntryParameterOffset);
    entry.value = GetLe32(bytes, kEntryValueOffset);
    entry.toggle = GetLe32(bytes, kEntryToggleOffset);
    entry.reserved = GetLe32(bytes, kEntryReservedOffset);
    return entry;
}

void WriteKeyEntry(std::span<std::uint8_t, kKeyEntrySize> bytes, const KeyEntry& entry) {
    PutLe16(bytes, kEntryTypeOffset, static_cast<std::uint16_t>(entry.type));
    PutLe16(bytes, kEntryParameterOffset, entry.parameter);
    PutLe32(bytes, kEntryValueOffset, entry.value);
    PutLe32(bytes, kEntryToggleOffset, entry.toggle);
    PutLe32(bytes, kEntryReservedOffset, entry.reserved);
}

// The sum stops before byte 31, where the checksum itself is stored, so a checksum already in
// place does not change the result. The header must hold at least 31 bytes.
std::uint8_t ImageHeaderChecksum(std::span<const std::uint8_t> header) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < kHeaderChecksumOffset; ++i) {
        sum += header[i];
    }
    return static_cast<std::uint8_t>(sum & 0xFF);
}

void WriteImageHeaders(std::span<std::uint8_t, kImageSize> image, std::uint16_t macroCount,
                       std::uint32_t stringAreaSize) {
    auto header = image.subspan(kImageHeaderOffset, kHeaderSize);
    // Clearing first fixes the bytes that no line below writes, such as the flag byte at 30, which
    // the checksum also covers.
    std::fill(header.begin(), header.end(), 0);
    PutLe16(header, kHeaderSignatureOffset, kImageSignature);
    PutLe16(header, kHeaderSizeOffset, static_cast<std::uint16_t>(kHeaderSize));
    PutLe16(header, kHeaderProfilesOffset, kImageProfiles);
    PutLe16(header, kHeaderVersionOffset, kImageVersion);
    PutLe32(
        header, kHeaderTotalOffset,
        static_cast<std::uint32_t>(kImageSize + macroCount * kMacroRecordSize) + stringAreaSize);
    PutLe16(header, kHeaderEntryCountOffset, static_cast<std::uint16_t>(kEntryCount));
    PutLe16(header, kHeaderMacroCountOffset, macroCount);
    PutLe32(header, kHeaderStringAreaOffset, stringAreaSize);
    // A field changed after this line would leave the stored checksum stale.
    header[kHeaderChecksumOffset] = ImageHeaderChecksum(header);

    auto device = image.subspan(kDeviceHeaderOffset, kHeaderSize);
    std::fill(device.begin(), device.end(), 0);
    PutLe16(device, kDeviceSignatureOffset, kDeviceHeaderSignature);
    PutLe16(device, kDeviceHeaderSizeOffset, static_cast<std::uint16_t>(kHeaderSize));
    // Counted from the device header: 32 + 2048 * 16 = 32800, which is 32 less than kImageSize.
    PutLe32(device, kDeviceDataSizeOffset, kDeviceHeaderDataSize);
    PutLe16(device, kDevicePagesOffset, static_cast<std::uint16_t>(kPageCount));
    PutLe16(device, kDeviceEntriesPerPageOffset, static_cast<std::uint16_t>(kEntriesPerPage));
    PutLe16(device, kDeviceVendorOffset, kKeyboardVendorId);
    PutLe16(device, kDeviceProductOffset, kKeyboardProductId);
    PutLe32(device, kDeviceMarkOffset, kDeviceHeaderMark);
}

}  // namespace rx::model
