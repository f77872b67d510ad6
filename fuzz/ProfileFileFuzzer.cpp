// Loading a profile file from any bytes: the check, the load and a save of what was loaded.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "model/KeyStore.h"
#include "model/ProfileFile.h"

namespace {

const std::filesystem::path& InputFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("rx-profile-fuzz-" + std::to_string(::getpid()) + ".vnp");
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(InputFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Any answer is right for arbitrary bytes; only a crash or a read out of bounds is a fault.
    static_cast<void>(rx::model::CheckProfileFile(InputFile()));

    rx::model::KeyStore store;
    if (rx::model::LoadKeyStore(InputFile(), store) != 1) {
        return 0;
    }
    // What was loaded saves to a file that loads again.
    const auto saved = store.Serialise();
    rx::model::KeyStore again;
    if (again.Deserialise(saved) != 1 || again.Serialise() != saved) {
        __builtin_trap();
    }
    return 0;
}
