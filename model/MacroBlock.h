// The compact macro list the keyboard keeps in its macro area: a 16-byte header, an offset table
// and one entry per macro with 4-byte actions and, when they fit, the macro names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/MacroRecord.h"

namespace rx::model {

inline constexpr std::uint16_t kMacroBlockSignature = 0x55AA;
inline constexpr std::size_t kMacroBlockHeaderSize = 16;
inline constexpr std::size_t kBlockSignatureOffset = 0;
inline constexpr std::size_t kBlockSizeOffset = 2;
inline constexpr std::size_t kBlockCountOffset = 4;
inline constexpr std::size_t kBlockNamesFlagOffset = 6;
inline constexpr std::size_t kBlockOffsetTableOffset = 16;
// Within a macro entry: 16-bit action count, 8-bit cycles, 8-bit name length, then the actions.
inline constexpr std::size_t kBlockEntryCountOffset = 0;
inline constexpr std::size_t kBlockEntryCyclesOffset = 2;
inline constexpr std::size_t kBlockEntryNameLengthOffset = 3;
inline constexpr std::size_t kBlockEntryHeaderSize = 4;
inline constexpr std::size_t kBlockActionSize = 4;

// The block's size in bytes for `macros`, with or without their names.
std::size_t MacroBlockSize(std::span<const MacroRecord> macros, bool withNames);

// How a macro list fits the keyboard's macro space, by the rule a send follows: refused when the
// block is too large even without names, sent without names when only the names do not fit.
enum class MacroSpaceFit { Fits, NamesLeftOut, TooLong };

struct MacroSpaceUse {
    std::size_t withNames = 0;
    std::size_t withoutNames = 0;
    std::size_t capacity = 0;
    MacroSpaceFit fit = MacroSpaceFit::TooLong;
    // The bytes a send would write: the block with names when they fit, else without.
    std::size_t SentSize() const { return fit == MacroSpaceFit::Fits ? withNames : withoutNames; }
};

MacroSpaceUse MeasureMacroSpace(std::span<const MacroRecord> macros, std::size_t capacity);

// The block for `macros` in list order. A block larger than 65535 bytes cannot be described by its
// header; callers check the size against the keyboard's macro space first.
std::vector<std::uint8_t> BuildMacroBlock(std::span<const MacroRecord> macros, bool withNames);

// Macro records from a block read from the keyboard. Every field is taken only as far as the
// bytes read reach: table slots and entries outside `block` end the list, actions and names are
// cut at its end, and at most 100 macros of at most 2000 actions come back. A macro without a
// stored name is named `namePrefix` followed by its number from 1.
std::vector<MacroRecord> DecodeMacroBlock(std::span<const std::uint8_t> block,
                                          std::u16string_view namePrefix);

}  // namespace rx::model
