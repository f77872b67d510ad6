// The copy taken before a firmware update, as files: which pending copies are offered back and
// which lighting files are taken.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>

#include "ProfilesTestSupport.h"
#include "model/FirmwareSafetyCopy.h"
#include "model/LightingRecord.h"

using namespace rx;
using profilestest::WriteBytes;

namespace {

std::vector<std::uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

}  // namespace

TEST(SafetyCopy, OnlyAMarkerNamingACompleteCopyInsideTheRootIsPending) {
    QTemporaryDir temp;
    const std::filesystem::path root = temp.path().toStdString();
    const auto complete = root / "20261215-093000";
    const auto half = root / "20261215-093100";
    std::filesystem::create_directories(complete);
    std::filesystem::create_directories(half);
    WriteBytes(model::SafetyCopyKeys(complete), {1});
    WriteBytes(model::SafetyCopyLighting(complete), {1});
    // The lighting file is left out on purpose: with the key file alone this copy counts as half
    // written.
    WriteBytes(model::SafetyCopyKeys(half), {1});
    // A copy outside the root, complete, that a crafted marker could name.
    std::filesystem::create_directories(root / "x" / "outside");
    // Both files are present, so this copy cannot be turned down for being incomplete, just for
    // the name that leads to it.
    WriteBytes(model::SafetyCopyKeys(root / "x" / "outside"), {1});
    WriteBytes(model::SafetyCopyLighting(root / "x" / "outside"), {1});

    const struct {
        const char* name;
        // No value leaves the marker file out altogether, while an empty string writes a file of
        // zero bytes.
        std::optional<std::string> marker;
        bool pending;
    } cases[] = {{"complete", "20261215-093000", true},
                 {"half written", "20261215-093100", false},
                 {"no marker", std::nullopt, false},
                 {"empty marker", "", false},
                 {"parent", "..", false},
                 {"sub-folder", "x/outside", false},
                 {"too long", std::string(65, 'a'), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker of the case before has to go first, or "no marker" would find the one left by
        // "half written".
        std::filesystem::remove(root / "pending");
        if (c.marker) {
            WriteBytes(root / "pending", Text(*c.marker));
        }
        const auto pending = model::PendingSafetyCopy(root);
        EXPECT_EQ(pending.has_value(), c.pending);
        // A pending copy has to be the folder itself, root and name joined, and not just the text
        // of the marker.
        if (pending) {
            EXPECT_EQ(*pending, complete);
        }
    }
    // A marker that is no file of its own is not read (a FIFO would never answer).
    std::filesystem::remove(root / "pending");
    // Opening a FIFO for reading normally blocks until a writer comes, so a lookup that did so
    // would hang the test here. The assertion matters because without the FIFO the next check
    // would pass merely for want of a marker.
    ASSERT_EQ(::mkfifo((root / "pending").c_str(), 0600), 0);
    EXPECT_FALSE(model::PendingSafetyCopy(root).has_value());
    std::filesystem::remove(root / "pending");
    std::filesystem::create_directory(root / "pending");
    EXPECT_FALSE(model::PendingSafetyCopy(root).has_value());
    // This also removes the directory, which works because it is empty. The marker file written
    // next needs the name free.
    std::filesystem::remove(root / "pending");

    WriteBytes(root / "pending", Text("20261215-093000"));
    EXPECT_EQ(model::ClearPendingSafetyCopy(root), 1);
    EXPECT_FALSE(model::PendingSafetyCopy(root).has_value());
    // Clearing drops the marker, but the saved keys have to stay on disk.
    EXPECT_TRUE(std::filesystem::exists(model::SafetyCopyKeys(complete)));
}

TEST(SafetyCopy, LightingIsReadBackOnlyAsThreeRecordsTheKeyboardTakes) {
    QTemporaryDir temp;
    const std::filesystem::path folder = temp.path().toStdString();
    // Three sound records, told apart by their colour.
    std::vector<std::uint8_t> sound;
    for (int p = 0; p < 3; ++p) {
        model::LightingRecord record{};
        const auto start = model::DefaultLightingRecord();
        std::copy(start.begin(), start.end(), record.begin());
        // Colours 10, 11 and 12 make records that are swapped or read from the wrong place show up
        // in the comparison below.
        record[model::kColourOffset] = static_cast<std::uint8_t>(10 + p);
        sound.insert(sound.end(), record.begin(), record.end());
    }
    WriteBytes(model::SafetyCopyLighting(folder), sound);
    const auto records = model::ReadSafetyLighting(folder);
    // Stops the test here on failure, since the loop below dereferences the result.
    ASSERT_TRUE(records.has_value());
    for (std::size_t p = 0; p < 3; ++p) {
        // Record p starts at byte p * 42 with nothing in between: record 1 is compared with bytes
        // 42 to 83 of the 126 written.
        EXPECT_TRUE(std::equal((*records)[p].begin(), (*records)[p].end(),
                               sound.begin() + static_cast<std::ptrdiff_t>(p * 42)));
    }

    // A wrong size, or one byte the keyboard would not take in any of the three records.
    const struct {
        const char* name;
        std::size_t size;
        std::size_t profile;
        std::size_t offset;
        std::uint8_t value;
    } damaged[] = {
        {"empty", 0, 0, 0, 1},
        {"a byte short", 125, 0, 0, 1},
        {"a byte over", 127, 0, 0, 1},
        {"unknown mode", 126, 1, model::kModeOffset, 25},
        {"mode 0", 126, 0, model::kModeOffset, 0},
        {"brightness 0", 126, 2, model::kBrightnessOffset, 0},
        {"brightness 15", 126, 0, model::kBrightnessOffset, 15},
        {"speed 10", 126, 1, model::kSpeedOffset, 10},
        {"direction 7", 126, 2, model::kDirectionOffset, 7},
        {"colour choice 4", 126, 1, model::kColourChoiceOffset, 4},
        {"report rate 4", 126, 2, model::kReportRateOffset, 4},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        // Starts from the sound bytes each time, so damage does not add up and each row has to be
        // refused for its own reason.
        std::vector<std::uint8_t> bytes = sound;
        // The byte is set before the size changes, because in the "empty" row there would be no
        // byte left to write to afterwards. For "unknown mode" the index is 1 * 42 + kModeOffset,
        // inside the second record.
        bytes[c.profile * model::kLightingRecordSize + c.offset] = c.value;
        // Cuts the data to 0 or 125 bytes, or adds one byte of value 1 to reach 127. At 126
        // nothing changes.
        bytes.resize(c.size, 1);
        WriteBytes(model::SafetyCopyLighting(folder), bytes);
        EXPECT_FALSE(model::ReadSafetyLighting(folder).has_value());
    }
}
