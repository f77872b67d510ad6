// `rx07b-tool lighting` as people run it: the built tool beside the device-service library and the
// language file, talking to the simulated keyboard, whose memory lives in a state file that the
// test writes before a run and reads after it.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestFiles.h"
#include "tests/support/ToolProcess.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The simulated keyboard's state file: magic, version 1, total size, then the areas at fixed
// offsets (korvel/SIM_STATE.md).
constexpr std::size_t kStateSize = 35888;
// The mode list starts at 16 + 12 = 28 and OfferModes fills 32 bytes of it, up to 60; the three
// 42-byte records take 64 through 189.
constexpr std::size_t kSettingsAt = 16;
constexpr std::size_t kModesAt = kSettingsAt + 12;
constexpr std::size_t kLightingAt = 64;
constexpr std::size_t kRecordSize = 42;
constexpr std::size_t kLightingSize = 3 * kRecordSize;

using rx::test::ToolRun;

// state_ is the test's own image of the keyboard memory; the tool sees a change to it only after
// WriteState puts it in the file that StateFile names.
class LightingTool : public ::testing::Test {
  protected:
    LightingTool() : state_(kStateSize, 0) {
        // Seven characters and the terminating zero make the eight bytes copied below.
        const char magic[] = "RX7BSIM";
        std::copy(magic, magic + 8, state_.begin());
        state_[8] = 1;
        // The size goes in low byte first: 35888 is 0x8C30, so byte 12 gets 0x30 and byte 13 gets
        // 0x8C.
        state_[12] = kStateSize & 0xFF;
        state_[13] = (kStateSize >> 8) & 0xFF;
        // The 0 in the middle is a gap, not the end of the list: show skips it and still lists 6,
        // 19 and 20.
        OfferModes({1, 2, 4, 0, 6, 19, 20});
        // Profile 1: the program's default; 2: single colour, brightness 3; 3: mode 6.
        SetRecord(0, {1, 8, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF});
        // Record bytes 0 to 7 are mode, brightness, speed, direction, multicolour flag, red, green
        // and blue. Profile 1 above holds 255 in its flag rather than 1, which show still prints
        // as on.
        SetRecord(1, {2, 3, 9, 255, 0, 10, 20, 30});
        SetRecord(2, {6, 14, 0, 0, 1, 0, 128, 255});
        state_[kLightingAt + 2 * kRecordSize + 15] =
            255;  // shown as held, not as the window reads it
        state_[kLightingAt + 2 * kRecordSize + 17] = 2;
        // Byte 25 is the second colour's red and byte 28 its multicolour flag; byte 32 is the
        // third colour's blue. In show that gives 5,0,0 with multicolour on and 0,0,9 with it off.
        state_[kLightingAt + 2 * kRecordSize + 25] = 5;
        state_[kLightingAt + 2 * kRecordSize + 28] = 1;
        state_[kLightingAt + 2 * kRecordSize + 32] = 9;
    }

    void OfferModes(Bytes modes) {
        modes.resize(32, 0);
        std::copy(modes.begin(), modes.end(), state_.begin() + kModesAt);
    }
    void SetRecord(int profile, const Bytes& bytes) {
        std::copy(bytes.begin(), bytes.end(), state_.begin() + kLightingAt + profile * kRecordSize);
    }
    std::filesystem::path StateFile() const { return folder_.Path() / "sim.state"; }
    void WriteState() const {
        std::ofstream(StateFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(state_.data()),
                   static_cast<std::streamsize>(state_.size()));
    }
    Bytes ReadState() const {
        std::ifstream in(StateFile(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The variables are set for this one command only. args goes in unquoted so that the shell
    // splits it into words, and 2>&1 puts error messages into run.out, where the refusal and usage
    // tests look for them.
    ToolRun Tool(const std::string& args) const {
        const std::string command = "RX07B_DEVICE=sim RX07B_SIM_STATE='" + StateFile().string() +
                                    "' '" + RX_DIST_DIR + "/rx07b-tool' lighting " + args + " 2>&1";
        return rx::test::RunCommandLine(command);
    }

    rx::test::TempFolder folder_;
    Bytes state_;
};

// Comparing the whole output also pins the line order. Mode 19 is offered but has no name, so it
// prints as #Error instead of being left out.
TEST_F(LightingTool, ShowListsTheOfferedModesAndDecodesEveryProfile) {
    WriteState();
    const ToolRun run = Tool("show");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "modes offered:\n"
              "  1 Wave\n"
              "  2 Flowing Light\n"
              "  4 Color Cycle\n"
              "  6 Static\n"
              "  19 #Error\n"
              "  20 Custom\n"
              "profile 1:\n"
              "  mode 1 Wave\n"
              "  brightness 8\n"
              "  speed 4\n"
              "  direction 0\n"
              "  multicolour on\n"
              "  colour 255,255,255\n"
              "  choice 0\n"
              "  rate 0\n"
              "  second colour 0,0,0 multicolour off\n"
              "  third colour 0,0,0 multicolour off\n"
              "profile 2:\n"
              "  mode 2 Flowing Light\n"
              "  brightness 3\n"
              "  speed 9\n"
              "  direction 255\n"
              "  multicolour off\n"
              "  colour 10,20,30\n"
              "  choice 0\n"
              "  rate 0\n"
              "  second colour 0,0,0 multicolour off\n"
              "  third colour 0,0,0 multicolour off\n"
              "profile 3:\n"
              "  mode 6 Static\n"
              "  brightness 14\n"
              "  speed 0\n"
              "  direction 0\n"
              "  multicolour on\n"
              "  colour 0,128,255\n"
              "  choice 2\n"
              "  rate 255\n"
              "  second colour 5,0,0 multicolour on\n"
              "  third colour 0,0,9 multicolour off\n");
}

// A set command and the record bytes it changes: {profile 0..2, offset, new bytes}; no change
// expected means the command is refused and the state file stays as it was.
struct Change {
    int profile;
    std::size_t offset;
    Bytes bytes;
};
struct SetCase {
    const char* args;
    std::vector<Change> changes;
};

TEST_F(LightingTool, SetWritesOneFieldOrRefusesAndWritesNothing) {
    // Numbers are tried at their limits and just past them, such as brightness 1 and 14 against 0
    // and 15. Mode 2 on profile 1 turns its flag 255 into 1, while mode 4 leaves the 255. Mode 1
    // on profile 2 restates a flag that is already 0, so only the mode byte is listed.
    const std::vector<SetCase> cases = {
        // Modes 1, 2, 3, 5, 7, 8, 9, 13, 14, 15 restate the multicolour flag as 1 or 0.
        {"set 1 mode 2", {{0, 0, {2}}, {0, 4, {1}}}},
        {"set 2 mode 1", {{1, 0, {1}}}},
        {"set 1 mode 4", {{0, 0, {4}}}},
        {"set 3 mode 20", {{2, 0, {20}}}},
        {"set 1 mode 5", {}},   // not offered
        {"set 1 mode 19", {}},  // offered, but no mode the program knows
        {"set 1 mode x", {}},
        {"set 2 brightness 14", {{1, 1, {14}}}},
        {"set 2 brightness 1", {{1, 1, {1}}}},
        {"set 2 brightness 0", {}},
        {"set 2 brightness 15", {}},
        {"set 2 brightness +5", {}},
        {"set 2 brightness 5x", {}},
        {"set 1 speed 0", {{0, 2, {0}}}},
        {"set 1 speed 9", {{0, 2, {9}}}},
        {"set 1 speed 10", {}},
        {"set 1 direction 255", {{0, 3, {255}}}},
        {"set 2 direction 0", {{1, 3, {0}}}},
        {"set 1 direction 1", {}},
        {"set 2 multicolour on", {{1, 4, {1}}}},
        {"set 1 multicolour off", {{0, 4, {0}}}},
        {"set 1 multicolour 1", {}},
        {"set 3 colour 1,2,3", {{2, 4, {0, 1, 2, 3}}}},
        {"set 3 colour 256,0,0", {}},
        {"set 3 colour 1,2", {}},
        {"set 3 colour 1,2,3,4", {}},
        {"set 1 choice 3", {{0, 17, {3}}}},
        {"set 1 choice 4", {}},
        {"set 2 rate 3", {{1, 15, {3}}}},
        {"set 2 rate 4", {}},
        {"set 0 brightness 5", {}},
        {"set 4 brightness 5", {}},
        {"set 1 volume 5", {}},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.args);
        // Rewriting the file gives each case the same start, so no case depends on the ones before
        // it.
        WriteState();
        const Bytes before = ReadState();
        const ToolRun run = Tool(c.args);
        if (c.changes.empty()) {
            EXPECT_EQ(run.exitCode, 1);
            // rfind with position 0 matches only at the very start of the output, and the single
            // newline checked next means a one-line message.
            EXPECT_EQ(run.out.rfind("rx07b-tool: ", 0), 0u) << run.out;
            EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
            EXPECT_EQ(ReadState(), before);
            continue;
        }
        EXPECT_EQ(run.exitCode, 0) << run.out;
        Bytes expected(before.begin() + kLightingAt, before.begin() + kLightingAt + kLightingSize);
        for (const Change& change : c.changes) {
            // A change {1, 1, {14}} lands at 1 * 42 + 1 = 43 in this copy of the lighting area,
            // which is byte 107 of the file.
            std::copy(change.bytes.begin(), change.bytes.end(),
                      expected.begin() + change.profile * kRecordSize + change.offset);
        }
        const Bytes after = ReadState();
        // On a short file the slices below would run past the end, so the size check stops the
        // test first.
        ASSERT_EQ(after.size(), kStateSize);
        EXPECT_EQ(Bytes(after.begin() + kLightingAt, after.begin() + kLightingAt + kLightingSize),
                  expected);
    }
}

// A wrong number of words or an unknown command gives exit code 2 and the usage, while a complete
// set command with a bad value or field, such as "set 1 volume 5", gives 1.
TEST_F(LightingTool, MalformedCommandsShowTheUsage) {
    WriteState();
    for (const char* args : {"", "show extra", "set 1 mode", "set 1 mode 2 3", "paint"}) {
        SCOPED_TRACE(args);
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.out.find("usage:"), std::string::npos) << run.out;
    }
}

}  // namespace
