// The copy taken before a firmware update, as files: which pending copies are offered back and
// which lighting files are taken.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>

#include "ProfilesTestSupport.h"
#include "model/FirmwareSafetyCopy.h"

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
    WriteBytes(model::SafetyCopyKeys(half), {1});
    // A copy outside the root, complete, that a crafted marker could name.
    std::filesystem::create_directories(root / "x" / "outside");
    WriteBytes(model::SafetyCopyKeys(root / "x" / "outside"), {1});
    WriteBytes(model::SafetyCopyLighting(root / "x" / "outside"), {1});

    const struct {
        const char* name;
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
        std::filesystem::remove(root / "pending");
        if (c.marker) {
            WriteBytes(root / "pending", Text(*c.marker));
        }
        const auto pending = model::PendingSafetyCopy(root);
        EXPECT_EQ(pending.has_value(), c.pending);
        if (pending) {
            EXPECT_EQ(*pending, complete);
        }
    }
    // A marker that is no file of its own is not read (a FIFO would never answer).
    std::filesystem::remove(root / "pending");
    ASSERT_EQ(::mkfifo((root / "pending").c_str(), 0600), 0);
    EXPECT_FALSE(model::PendingSafetyCopy(root).has_value());
    std::filesystem::remove(root / "pending");
    std::filesystem::create_directory(root / "pending");
    EXPECT_FALSE(model::PendingSafetyCopy(root).has_value());
    std::filesystem::remove(root / "pending");

    WriteBytes(root / "pending", Text("20261215-093000"));
    EXPECT_EQ(model::ClearPendingSafetyCopy(root), 1);
    EXPECT_FALSE(model::PendingSafetyCopy(root).has_value());
    EXPECT_TRUE(std::filesystem::exists(model::SafetyCopyKeys(complete)));
}

TEST(SafetyCopy, LightingFileMustHoldExactlyThreeRecords) {
    QTemporaryDir temp;
    const std::filesystem::path folder = temp.path().toStdString();
    for (std::size_t size : {0u, 125u, 127u}) {
        SCOPED_TRACE(size);
        WriteBytes(model::SafetyCopyLighting(folder), std::vector<std::uint8_t>(size, 7));
        EXPECT_FALSE(model::ReadSafetyLighting(folder).has_value());
    }
    std::vector<std::uint8_t> bytes(126);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    WriteBytes(model::SafetyCopyLighting(folder), bytes);
    const auto records = model::ReadSafetyLighting(folder);
    ASSERT_TRUE(records.has_value());
    EXPECT_EQ((*records)[0][0], 0);
    EXPECT_EQ((*records)[1][0], 42);
    EXPECT_EQ((*records)[2][41], 125);
}
