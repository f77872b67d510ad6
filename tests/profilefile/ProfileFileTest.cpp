/*
 * Exercises writing, checking and loading key store images on disk. The tests build a KeyStore
 * with SampleStore, turn it into bytes and compare whole byte vectors, so a change in any part of
 * the image shows. CheckProfileFile answers 1 for a consistent image, 0 for a path it cannot read
 * or a file that is too short, and kProfileFileMismatch for an image that contradicts itself. It
 * shows no message; ShowProfileCheckNotice turns the result into one, which a RecordingPrompt
 * collects.
 */
#include "model/ProfileFile.h"

#include <fstream>
#include <functional>
#include <mutex>
#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lang/LanguageTables.h"
#include "platform/LittleEndian.h"
#include "platform/StoreLocks.h"
#include "tests/support/KeyStoreTestSupport.h"
#include "tests/support/TestFiles.h"
#include "ui/notices/ResultNotices.h"

namespace rx::model {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector, so it shows up as a failed comparison in the
// caller.
Bytes ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::filesystem::path& file, const Bytes& bytes) {
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the file
    // can be read as soon as this returns.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Call it after the last edit to the first 32 bytes. The device header at 32 to 63 is not covered:
// the case that changes it without this call still checks as 1.
void FixChecksum(Bytes& bytes) {
    bytes[31] = ImageHeaderChecksum(bytes);
}

KeyStore SampleStore(int macros, char16_t textMark) {
    KeyStore store;
    std::vector<MacroRecord> list(static_cast<std::size_t>(macros));
    for (int i = 0; i < macros; ++i) {
        list[i].SetId(static_cast<std::uint16_t>(i + 1));
        for (int a = 0; a < 2000; ++a) {
            EXPECT_EQ(list[i].AppendAction({10, 30, KeyDirection::Press}), 1);
        }
    }
    EXPECT_EQ(store.SetMacros(list), 1);
    KeyEntry launch;
    launch.type = KeyActionType::LaunchProgram;
    store.SetEntry(0, 30, launch);
    store.SetText(30, std::u16string(10, textMark));
    launch.type = KeyActionType::TextBlock;
    store.SetEntry(1, 30, launch);
    // Texts are indexed by 512 times the entry's first index plus its position: entry (1, 30) has
    // text 512 + 30 = 542.
    store.SetText(512 + 30, std::u16string(20, textMark));
    return store;
}

class ProfileFile : public ::testing::Test {
  protected:
    void SetUp() override { rx::test::InstallTestLanguage(); }
    std::u16string FormatError(const std::filesystem::path& file) {
        return rx::test::kFormatErrorText + file.u16string();
    }

    rx::test::TempFolder folder_;
    rx::test::RecordingPrompt prompt_;
};

TEST_F(ProfileFile, WrittenFileChecksAndLoadsBack) {
    KeyStore store = SampleStore(3, u'x');
    const auto file = folder_.Path() / "backup.vnp";
    ASSERT_EQ(WriteProfileFile(file, store), 1);
    const Bytes bytes = ReadAll(file);
    // Three macros take 49536 bytes, the texts 64 and the fixed part 32832, together 82432. The 10
    // + 20 UTF-16 characters account for 60 of the 64.
    ASSERT_EQ(bytes.size(), 3u * 16512 + 64 + 32832);
    EXPECT_EQ(GetLe32(bytes, 16), 64u);
    EXPECT_EQ(CheckProfileFile(file), 1);

    KeyStore loaded;
    ASSERT_EQ(LoadKeyStore(file, loaded), 1);
    EXPECT_EQ(loaded.Text(30), std::u16string(10, u'x'));
    EXPECT_EQ(loaded.Text(512 + 30), std::u16string(20, u'x'));
    // Comparing the whole image also covers the macros and entries, which the two text checks
    // leave out.
    EXPECT_EQ(loaded.Serialise(), bytes);
    EXPECT_TRUE(prompt_.Texts().empty());
}

TEST_F(ProfileFile, CheckRefusesInconsistentFilesWithTheFormatMessage) {
    KeyStore store = SampleStore(1, u'y');
    const Bytes good = store.Serialise();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        int result;
    };
    // Header edits refresh the checksum so that the edited field decides the result; the second
    // case leaves it stale and is refused for that.
    const Case cases[] = {
        {"untouched", [](Bytes&) {}, 1},
        {"header byte changed without its checksum", [](Bytes& b) { b[20] = 1; },
         kProfileFileMismatch},
        {"reserved header byte changed with its checksum",
         [](Bytes& b) {
             b[20] = 1;
             FixChecksum(b);
         },
         1},
        {"device header changed", [](Bytes& b) { std::fill(b.begin() + 32, b.begin() + 64, 7); },
         1},
        {"flag 1",
         [](Bytes& b) {
             b[30] = 1;
             FixChecksum(b);
         },
         1},
        {"flag 2",
         [](Bytes& b) {
             b[30] = 2;
             FixChecksum(b);
         },
         kProfileFileMismatch},
        {"macro count 101",
         [](Bytes& b) {
             const std::uint32_t strings = GetLe32(b, 16);
             // Grows the file to 32832 + 101 * 16512 + 64 = 1700608 bytes before the total is
             // taken from its size, so size and sum agree and the count is the one thing left to
             // refuse.
             b.resize(32832 + 101 * 16512 + strings, 0);
             PutLe16(b, 14, 101);
             PutLe32(b, 8, static_cast<std::uint32_t>(b.size()));
             FixChecksum(b);
         },
         kProfileFileMismatch},
        {"signature",
         [](Bytes& b) {
             b[0] = 'G';
             FixChecksum(b);
         },
         kProfileFileMismatch},
        {"entry count",
         [](Bytes& b) {
             PutLe16(b, 12, 2047);
             FixChecksum(b);
         },
         kProfileFileMismatch},
        {"total not the sum of its parts",
         [](Bytes& b) {
             // Header total and real size both go from 49408 to 49410 and match each other, while
             // macro count and text length still add up to 49408.
             PutLe32(b, 8, GetLe32(b, 8) + 2);
             b.resize(b.size() + 2);
             FixChecksum(b);
         },
         kProfileFileMismatch},
        {"truncated", [](Bytes& b) { b.pop_back(); }, kProfileFileMismatch},
        {"oversized", [](Bytes& b) { b.push_back(0); }, kProfileFileMismatch},
    };
    const auto file = folder_.Path() / "check.vnp";
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.change(bytes);
        WriteAll(file, bytes);
        // The notice goes to CurrentPrompt() and is expected in this recorder, so creating it
        // makes it the current prompt. A new one per case starts with no texts.
        rx::test::RecordingPrompt prompt;
        int result = 0;
        {
            // A restore may check under the key store lock: the check itself asks nothing.
            std::lock_guard lock(platform::KeyStoreLock());
            result = CheckProfileFile(file);
        }
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_TRUE(prompt.Texts().empty()) << c.what;
        ui::ShowProfileCheckNotice(platform::CurrentPrompt(), skin::GetLanguageIndex(), file,
                                   result);
        const auto expected = c.result == 1 ? std::vector<std::u16string>{}
                                            : std::vector<std::u16string>{FormatError(file)};
        EXPECT_EQ(prompt.Texts(), expected) << c.what;
    }
}

TEST_F(ProfileFile, CheckIsSilentForMissingAndShortFiles) {
    // One byte less than the 32832 that an image without macros and texts takes.
    WriteAll(folder_.Path() / "short.vnp", Bytes(32831, 0));
    for (const auto& file :
         {folder_.Path() / "short.vnp", folder_.Path() / "missing.vnp", folder_.Path()}) {
        const int result = CheckProfileFile(file);
        EXPECT_EQ(result, 0) << file;
        ui::ShowProfileCheckNotice(platform::CurrentPrompt(), skin::GetLanguageIndex(), file,
                                   result);
    }
    EXPECT_TRUE(prompt_.Texts().empty());
}

TEST_F(ProfileFile, LoadRefusesShortFilesAndKeepsTheStore) {
    KeyStore store = SampleStore(2, u'z');
    const Bytes before = store.Serialise();
    const auto file = folder_.Path() / "short.vnp";
    for (std::size_t size : {std::size_t{0}, std::size_t{32831}, before.size() - 1}) {
        WriteAll(file, Bytes(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_EQ(LoadKeyStore(file, store), 0) << size;
    }
    EXPECT_EQ(LoadKeyStore(folder_.Path() / "missing.vnp", store), 0);
    // Compared after all four failed loads, so a load that cleared or half filled the store before
    // failing would show here.
    EXPECT_EQ(store.Serialise(), before);
}

TEST_F(ProfileFile, NewFileIsTheEmptyStore) {
    const auto file = folder_.Path() / "new.vnp";
    ASSERT_EQ(NewKeyStoreFile(file), 1);
    EXPECT_EQ(ReadAll(file), EmptySerialisedKeyStore());
    EXPECT_EQ(CheckProfileFile(file), 1);
    EXPECT_EQ(NewKeyStoreFile(folder_.Path() / "no" / "such" / "folder.vnp"), 0);
}

// A writer killed at any moment leaves the target either as it was or as it was to become.
TEST_F(ProfileFile, KillDuringWriteLeavesAWholeFile) {
    // 100 macros give 1684096 bytes and 50 give 858496, so a cut-off or mixed file equals neither.
    // 100 is also the largest count the check accepts.
    KeyStore first = SampleStore(100, u'a');
    KeyStore second = SampleStore(50, u'b');
    const Bytes firstBytes = first.Serialise();
    const Bytes secondBytes = second.Serialise();
    const auto file = folder_.Path() / "working.vnp";
    ASSERT_EQ(WriteProfileFile(file, first), 1);

    std::mt19937 random(3);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        // Must end the test on failure: with child at -1, the kill below would signal every
        // process this user may signal.
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child cannot run on into the rest of the test program;
            // SIGKILL ends it.
            for (int i = 0;; ++i) {
                // The parent judges what it finds in the file; the child only keeps writing.
                static_cast<void>(WriteProfileFile(file, i % 2 ? first : second));
            }
        }
        ::usleep(2000 + random() % 40000);
        ::kill(child, SIGKILL);
        // The child must be gone before the file is read, or a write could still be under way
        // during the comparison.
        int status = 0;
        ::waitpid(child, &status, 0);
        const Bytes now = ReadAll(file);
        EXPECT_TRUE(now == firstBytes || now == secondBytes)
            << "round " << round << ": " << now.size() << " bytes";
        EXPECT_EQ(CheckProfileFile(file), 1);
    }
}

}  // namespace
}  // namespace rx::model
