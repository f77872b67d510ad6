// Reading outside files: only regular files are read, a FIFO in a file's place never blocks, and no
// read passes its bound.
#include "platform/RegularFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "tests/support/TestFiles.h"

namespace rx::platform {
namespace {

using test::TempFolder;
using test::WriteBytes;

// Turns the bytes into text for readable failures, and keeps an empty read ("") apart from a
// refused one (nullopt).
std::optional<std::string> Read(const std::filesystem::path& file, std::size_t largest) {
    const auto bytes = ReadRegularFile(file, largest);
    return bytes ? std::optional<std::string>(std::string(bytes->begin(), bytes->end()))
                 : std::nullopt;
}

TEST(RegularFile, ReadsOnlyRegularFilesAndNoFurtherThanAsked) {
    TempFolder folder;
    WriteBytes(folder / "file", "abcdef");
    // Link targets are relative to the folder that holds the link, not to the working directory.
    std::filesystem::create_symlink("file", folder / "link");
    std::filesystem::create_symlink("nowhere", folder / "dangling");
    std::filesystem::create_directory(folder / "folder");
    // Opening a FIFO that has no writer for reading would wait forever.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    // A link is followed, so the kind of file must be judged by its target: "link" is read, this
    // one is refused.
    std::filesystem::create_symlink("fifo", folder / "link-to-fifo");

    // The bound is tried below, at and above the file's six bytes. A larger file is cut to the
    // bound rather than refused, and a bound of 0 still succeeds with no bytes.
    const struct {
        const char* name;
        std::size_t largest;
        std::optional<std::string> read;
    } cases[] = {{"file", 4, "abcd"}, {"file", 6, "abcdef"},   {"file", 100, "abcdef"},
                 {"file", 0, ""},     {"link", 100, "abcdef"}, {"dangling", 100, {}},
                 {"folder", 100, {}}, {"fifo", 100, {}},       {"link-to-fifo", 100, {}},
                 {"missing", 100, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.largest));
        EXPECT_EQ(Read(folder / c.name, c.largest), c.read);
    }
}

TEST(RegularFile, ReadsPiecesInsideTheFileOnly) {
    TempFolder folder;
    WriteBytes(folder / "file", "0123456789");
    const auto file = RegularFile::Open(folder / "file");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->Size(), 10u);
    std::string piece(3, '\0');
    // The span views the string's own memory, so ReadAt fills `piece` directly; resizing the
    // string would leave the span dangling.
    auto out = std::span(reinterpret_cast<std::uint8_t*>(piece.data()), piece.size());
    // A piece is read whole or not at all. Offset 7 plus 3 bytes ends exactly at size 10; offset 8
    // would need an eleventh byte, so it fails although two bytes remain.
    EXPECT_TRUE(file->ReadAt(7, out));
    EXPECT_EQ(piece, "789");
    EXPECT_FALSE(file->ReadAt(8, out));
    EXPECT_FALSE(file->ReadAt(1000, out));
}

}  // namespace
}  // namespace rx::platform
