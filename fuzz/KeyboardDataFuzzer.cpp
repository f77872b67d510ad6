// Decoding what a keyboard answers, whatever it answers: the first 378 bytes are a key matrix, the
// next 378 the default matrix, the rest a macro block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/KeyMatrixCodec.h"
#include "model/MacroBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    rx::model::KeyMatrix matrix{};
    rx::model::KeyMatrix defaults{};
    const std::size_t matrixBytes = std::min(size, rx::model::kMatrixSize);
    std::copy_n(input.begin(), matrixBytes, matrix.begin());
    const auto rest = input.subspan(matrixBytes);
    const std::size_t defaultBytes = std::min(rest.size(), rx::model::kMatrixSize);
    std::copy_n(rest.begin(), defaultBytes, defaults.begin());
    const auto block = rest.subspan(defaultBytes);

    const rx::model::KeyPage page = rx::model::DecodeKeyMatrix(matrix, defaults);
    for (const rx::model::KeyEntry& entry : page) {
        if (static_cast<int>(entry.type) > 8) {
            __builtin_trap();
        }
    }
    const auto macros = rx::model::DecodeMacroBlock(block, u"Macro ");
    if (macros.size() > rx::model::kMaxMacros) {
        __builtin_trap();
    }
    // A decoded list builds a block again, and the matrix of the decoded page encodes.
    rx::model::BuildMacroBlock(macros, true);
    rx::model::BuildKeyMatrix(page, defaults, [](std::uint16_t) { return std::uint8_t{0}; });
    return 0;
}
