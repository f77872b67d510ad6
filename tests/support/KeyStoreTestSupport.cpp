/*
 * Writes a small language file into a temporary folder and points the process-wide paths at it, so
 * that lookups find known texts.
 */
#include "tests/support/KeyStoreTestSupport.h"

#include <fstream>

#include <unistd.h>

#include "platform/AppPaths.h"
#include "platform/TextCodec.h"

namespace rx::test {

void InstallTestLanguage() {
    // The process id keeps test programs running at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("rx-keystore-lang-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // paths change.
    std::ofstream(folder / "Lang0409.ini", std::ios::binary)
        << "[TEXT]\n"
        << "MACRO_NEW_PREFIX=\"" << platform::ToUtf8(kMacroPrefix) << "\"\n"
        << "EXTRA_MACRO_TOO_LONG=" << platform::ToUtf8(kTooLongText) << "\n"
        << "EXTRA_PROFILE_SPACE_TIGHT=" << platform::ToUtf8(kSpaceTightText) << "\n"
        << "PROFILE_FORMAT_ERROR=\"" << platform::ToUtf8(kFormatErrorText) << "%s\"\n"
        << "MAIN_DEFAULT_MATRIX_PROMPT=" << platform::ToUtf8(kMatrixPromptText) << "\n";
    platform::AppPaths paths = platform::BuildPathTable(folder / "rx07b");
    platform::SetPaths(paths);
}

}  // namespace rx::test
