/*
 * Reads and writes macro fields in place inside one fixed byte array, so no decoded copy exists
 * that could drift from the stored form. Getters fetch little-endian values at the fixed offsets
 * and setters write them back. Appending relies on the clamped action count both to find the next
 * slot and to refuse a full record.
 */
#include "model/MacroRecord.h"

#include <algorithm>

#include "platform/LittleEndian.h"

namespace rx::model {

MacroRecord::MacroRecord() = default;

MacroRecord MacroRecord::FromBytes(std::span<const std::uint8_t, kMacroRecordSize> bytes) {
    MacroRecord record;
    std::copy(bytes.begin(), bytes.end(), record.bytes_.begin());
    return record;
}

std::u16string MacroRecord::Name() const {
    std::u16string name;
    for (std::size_t i = 0; i < kMacroNameMaxChars; ++i) {
        const char16_t c = GetLe16(bytes_, kMacroNameOffset + 2 * i);
        if (c == 0) {
            break;
        }
        name.push_back(c);
    }
    return name;
}

void MacroRecord::SetName(std::u16string_view name) {
    // Clearing the whole field first removes the tail of a longer old name and leaves the
    // terminator in place: 249 characters fill 498 of the 500 bytes.
    std::fill_n(bytes_.begin() + kMacroNameOffset, kMacroNameBytes, 0);
    const std::size_t length = std::min(name.size(), kMacroNameMaxChars);
    for (std::size_t i = 0; i < length && name[i] != 0; ++i) {
        PutLe16(bytes_, kMacroNameOffset + 2 * i, name[i]);
    }
}

std::uint8_t MacroRecord::Cycles() const {
    return bytes_[kMacroCyclesOffset];
}

void MacroRecord::SetCycles(std::uint8_t cycles) {
    bytes_[kMacroCyclesOffset] = cycles;
}

std::uint16_t MacroRecord::Id() const {
    return GetLe16(bytes_, kMacroIdOffset);
}

void MacroRecord::SetId(std::uint16_t id) {
    PutLe16(bytes_, kMacroIdOffset, id);
}

std::uint16_t MacroRecord::StoredActionCount() const {
    return GetLe16(bytes_, kMacroActionCountOffset);
}

std::size_t MacroRecord::ActionCount() const {
    return std::min<std::size_t>(StoredActionCount(), kMacroMaxActions);
}

MacroAction MacroRecord::Action(std::size_t index) const {
    // Action 3 starts at 512 + 3 * 8 = 536; the last, 1999, ends exactly at the record's 16512
    // bytes. The index is not checked here.
    const std::size_t at = kMacroActionsOffset + index * kMacroActionSize;
    return {GetLe32(bytes_, at + kActionDelayOffset), GetLe16(bytes_, at + kActionKeyIdOffset),
            static_cast<KeyDirection>(GetLe16(bytes_, at + kActionDirectionOffset))};
}

int MacroRecord::AppendAction(const MacroAction& action) {
    // A stored count above 2000 is clamped to 2000, so such a record counts as full and is left
    // untouched.
    const std::size_t count = ActionCount();
    if (count >= kMacroMaxActions) {
        return 0;
    }
    const std::size_t at = kMacroActionsOffset + count * kMacroActionSize;
    PutLe32(bytes_, at + kActionDelayOffset, action.delayMs);
    PutLe16(bytes_, at + kActionKeyIdOffset, action.keyId);
    PutLe16(bytes_, at + kActionDirectionOffset, static_cast<std::uint16_t>(action.direction));
    PutLe16(bytes_, kMacroActionCountOffset, static_cast<std::uint16_t>(count + 1));
    return 1;
}

}  // namespace rx::model
