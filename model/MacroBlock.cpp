/*
 * Packs a list of macros into one block of bytes and unpacks such a block again. A header and a
 * table of 16-bit offsets come first, then one entry per macro: its own header, its actions and,
 * if wanted, its name in UTF-16. MacroBlockSize fixes the buffer length that BuildMacroBlock then
 * fills, so the two must change together. MeasureMacroSpace tells beforehand whether the names, or
 * the macros at all, fit the capacity.
 */
#include "model/MacroBlock.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <string>

#include "model/KeyMatrixCodec.h"
#include "platform/LittleEndian.h"

namespace rx::model {

namespace {

constexpr std::uint16_t kDelayMask = 0x0FFF;  // tens of milliseconds, higher bits dropped
constexpr int kKindShift = 12;
constexpr std::uint16_t kKindMask = 0x7;
constexpr std::uint16_t kPressBit = 0x8000;
constexpr std::uint32_t kDelayUnitMs = 10;

std::size_t NameLength(const MacroRecord& macro, bool withNames) {
    return withNames ? macro.Name().size() : 0;
}

std::size_t EntrySize(const MacroRecord& macro, bool withNames) {
    return kBlockEntryHeaderSize + kBlockActionSize * macro.ActionCount() +
           2 * NameLength(macro, withNames);
}

// Reverses the packing in BuildMacroBlock: bits 0 to 11 hold the delay, bits 12 to 14 the key kind
// and bit 15 is set for a press. Bytes 2 and 3 complete the key code.
MacroAction DecodeAction(std::span<const std::uint8_t> bytes) {
    const std::uint16_t word = GetLe16(bytes, 0);
    const DeviceKeyCode code{static_cast<std::uint8_t>((word >> kKindShift) & kKindMask), bytes[2],
                             bytes[3]};
    return {(word & kDelayMask) * kDelayUnitMs, KeyIdOfMatrixCode(code),
            (word & kPressBit) ? KeyDirection::Press : KeyDirection::Release};
}

// Action codes of the keys met so far: a macro list repeats few keys many times.
class ActionCodeCache {
  public:
    // Ids of 1024 and above lie outside the arrays and are looked up each time. The separate
    // known_ bit lets any code count as stored, even one that is all zeros.
    DeviceKeyCode Of(std::uint16_t keyId) {
        if (keyId >= kCachedKeyIds) {
            return ActionCodeOfKeyId(keyId);
        }
        if (!known_[keyId]) {
            codes_[keyId] = ActionCodeOfKeyId(keyId);
            known_[keyId] = true;
        }
        return codes_[keyId];
    }

  private:
    static constexpr std::size_t kCachedKeyIds = 1024;
    std::array<DeviceKeyCode, kCachedKeyIds> codes_{};
    std::bitset<kCachedKeyIds> known_;
};

std::u16string NumberText(std::size_t number) {
    const std::string digits = std::to_string(number);
    return {digits.begin(), digits.end()};
}

}  // namespace

std::size_t MacroBlockSize(std::span<const MacroRecord> macros, bool withNames) {
    std::size_t size = kMacroBlockHeaderSize + 2 * macros.size();
    for (const MacroRecord& macro : macros) {
        size += EntrySize(macro, withNames);
    }
    return size;
}

// Tests the smaller size first, since a list too long without names cannot fit with them. Sizes of
// 1100 with and 900 without names in a capacity of 1000 give NamesLeftOut; a size equal to the
// capacity fits.
MacroSpaceUse MeasureMacroSpace(std::span<const MacroRecord> macros, std::size_t capacity) {
    MacroSpaceUse use;
    use.withNames = MacroBlockSize(macros, true);
    use.withoutNames = MacroBlockSize(macros, false);
    use.capacity = capacity;
    use.fit = use.withoutNames > capacity ? MacroSpaceFit::TooLong
              : use.withNames > capacity  ? MacroSpaceFit::NamesLeftOut
                                          : MacroSpaceFit::Fits;
    return use;
}

// The block size and the offsets are stored in 16 bits, so the whole block has to stay within
// 65535 bytes. Pass the same withNames value that the size was measured with.
std::vector<std::uint8_t> BuildMacroBlock(std::span<const MacroRecord> macros, bool withNames) {
    std::vector<std::uint8_t> block(MacroBlockSize(macros, withNames), 0);
    PutLe16(block, kBlockSignatureOffset, kMacroBlockSignature);
    PutLe16(block, kBlockSizeOffset, static_cast<std::uint16_t>(block.size()));
    PutLe16(block, kBlockCountOffset, static_cast<std::uint16_t>(macros.size()));
    PutLe16(block, kBlockNamesFlagOffset, withNames ? 1 : 0);

    ActionCodeCache codes;
    // Runs through the block as entries are written; its value at the top of each round is that
    // macro's table offset.
    std::size_t at = kBlockOffsetTableOffset + 2 * macros.size();
    for (std::size_t i = 0; i < macros.size(); ++i) {
        const MacroRecord& macro = macros[i];
        const std::u16string name = withNames ? macro.Name() : std::u16string();
        PutLe16(block, kBlockOffsetTableOffset + 2 * i, static_cast<std::uint16_t>(at));
        const std::size_t actions = macro.ActionCount();
        PutLe16(block, at + kBlockEntryCountOffset, static_cast<std::uint16_t>(actions));
        block[at + kBlockEntryCyclesOffset] = macro.Cycles();
        block[at + kBlockEntryNameLengthOffset] = static_cast<std::uint8_t>(name.size());
        at += kBlockEntryHeaderSize;
        for (std::size_t k = 0; k < actions; ++k) {
            const MacroAction action = macro.Action(k);
            const DeviceKeyCode code = codes.Of(action.keyId);
            // Delays lose their last digit: 1234 ms is stored as 123 and decodes to 1230. A press
            // after 50 ms with kind 2 gives 0x0005 + 0x2000 + 0x8000 = 0xA005.
            auto word = static_cast<std::uint16_t>(((action.delayMs / kDelayUnitMs) & kDelayMask) |
                                                   ((code.kind & kKindMask) << kKindShift));
            if (action.direction == KeyDirection::Press) {
                word |= kPressBit;
            }
            PutLe16(block, at, word);
            block[at + 2] = code.b1;
            block[at + 3] = code.b2;
            at += kBlockActionSize;
        }
        for (char16_t c : name) {
            PutLe16(block, at, c);
            at += 2;
        }
    }
    return block;
}

// Reads as much as the bytes allow. A table slot or entry header beyond the end stops the loop,
// and the macros decoded so far are returned. Ids are not stored in the block; they are numbered
// from 1 by position.
std::vector<MacroRecord> DecodeMacroBlock(std::span<const std::uint8_t> block,
                                          std::u16string_view namePrefix) {
    std::vector<MacroRecord> macros;
    if (block.size() < kMacroBlockHeaderSize) {
        return macros;
    }
    const std::size_t declared = GetLe16(block, kBlockCountOffset);
    const std::size_t count = std::min(declared, kMaxMacros);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t slot = kBlockOffsetTableOffset + 2 * i;
        if (slot + 2 > block.size()) {
            break;
        }
        const std::size_t at = GetLe16(block, slot);
        if (at + kBlockEntryHeaderSize > block.size()) {
            break;
        }
        MacroRecord macro;
        macro.SetId(static_cast<std::uint16_t>(i + 1));
        macro.SetCycles(block[at + kBlockEntryCyclesOffset]);
        // The header check above keeps this subtraction from going below zero. A declared count
        // larger than the remaining bytes is cut to whole actions.
        const std::size_t room = (block.size() - at - kBlockEntryHeaderSize) / kBlockActionSize;
        const std::size_t actions = std::min<std::size_t>(
            {GetLe16(block, at + kBlockEntryCountOffset), room, kMacroMaxActions});
        std::size_t cursor = at + kBlockEntryHeaderSize;
        for (std::size_t k = 0; k < actions; ++k) {
            // Cannot be refused: `actions` is capped at what a macro holds.
            static_cast<void>(
                macro.AppendAction(DecodeAction(block.subspan(cursor, kBlockActionSize))));
            cursor += kBlockActionSize;
        }
        const std::size_t nameLength = std::min<std::size_t>(
            block[at + kBlockEntryNameLengthOffset], (block.size() - cursor) / 2);
        // Tests the stored length, not the shortened one. With 0, as in a block built without
        // names, the third macro is called by the prefix and 3; a name cut off by the block's end
        // keeps what was left.
        if (block[at + kBlockEntryNameLengthOffset] > 0) {
            std::u16string name;
            for (std::size_t c = 0; c < nameLength; ++c) {
                name.push_back(static_cast<char16_t>(GetLe16(block, cursor + 2 * c)));
            }
            macro.SetName(name);
        } else {
            macro.SetName(std::u16string(namePrefix) + NumberText(i + 1));
        }
        macros.push_back(macro);
    }
    return macros;
}

}  // namespace rx::model
