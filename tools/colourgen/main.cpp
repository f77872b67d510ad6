// Writes the program's default user colour file: rx_colourgen <output file>.
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "tools/colourgen/ColourSets.h"

// Takes exactly one argument, builds the whole text in memory and writes it as UTF-8 in a single
// call. The exit code is 2 for wrong usage, 1 for a failed write and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rx_colourgen <output file>\n");
        return 2;
    }
    const std::string bytes = rx::platform::ToUtf8(rx::colourgen::DefaultUserColourFileText());
    const std::filesystem::path output = argv[1];
    // Only a view into bytes, which must stay alive and unchanged until the write returns.
    const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (rx::platform::WriteFileAtomically(output, data) != 1) {
        std::fprintf(stderr, "rx_colourgen: cannot write %s\n", output.string().c_str());
        return 1;
    }
    return 0;
}
