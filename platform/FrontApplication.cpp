#include "platform/FrontApplication.h"

#include <filesystem>

#include "platform/TextCodec.h"

namespace rx::platform {

std::u16string ProgramOfProcess(long pid) {
    if (pid <= 0) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path exe =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    // A program replaced while it runs reads as "name (deleted)": the name is still its own.
    std::string name = error ? std::string() : exe.filename().string();
    constexpr std::string_view kDeleted = " (deleted)";
    if (name.ends_with(kDeleted)) {
        name.resize(name.size() - kDeleted.size());
    }
    return FromUtf8(name);
}

}  // namespace rx::platform
