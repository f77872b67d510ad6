// The typical request from click to keyboard: A becomes B, then S plays a recorded macro, each
// applied to the simulated keyboard and read back the way a backup reads it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "KeyDialogDriver.h"
#include "model/KeyCatalogue.h"
#include "model/KeyStoreTransfer.h"
#include "model/KeyboardState.h"
#include "ui/main/MainWindowControlIds.h"

using namespace rx;
using namespace rx::keystest;
using test::MainWindowSession;
using test::WaitFor;

namespace {

constexpr int kButtonS = 1059;
// These key ids serve as entry slots and entry values in the store, while the kEvdev codes below
// are the input that Type sends. The numbers coincide for B, H and I, but the two sets are not
// interchangeable in meaning.
constexpr std::uint16_t kKeyB = 48, kKeyS = 31, kKeyH = 35, kKeyI = 23;
constexpr std::uint32_t kEvdevB = 48, kEvdevH = 35, kEvdevI = 23;

// Goes from keyboard to file to a fresh store, so the later checks see what the keyboard holds and
// not the window's own store. The checks are EXPECT because ASSERT needs a void function; after a
// failure the caller gets whatever the store holds.
model::KeyStore Backup(MainWindowSession& session, const std::filesystem::path& file) {
    model::KeyStore store;
    EXPECT_EQ(
        model::ReadKeyboardToFile(file, model::ProcessKeyboardState(), session.Window().Exchange()),
        1);
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(store.Deserialise(bytes), 1);
    return store;
}

}  // namespace

TEST(TypicalRequest, KeyThenRecordedMacroReachTheKeyboardAndReadBack) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int profile = session.Window().State().CurrentProfile();

    // The capture field has to be clicked before Type, and command 1 is OK. That changes only the
    // program's store: the entry and tooltip are checked first, and the enabled Apply button shows
    // the keyboard has yet to be written.
    ASSERT_TRUE(WithDialog(session, kButtonA, [](ui::Vantor_DlgComposite& dialog) {
        ClickCaptureField(dialog);
        Type(kEvdevB);
        dialog.OnCommand(1);
    }));
    EXPECT_EQ(EntryOf(profile, kKeyA).type, model::KeyActionType::SingleKey);
    EXPECT_EQ(EntryOf(profile, kKeyA).value, kKeyB);
    EXPECT_TRUE(session.Button(ui::kApplyId).isEnabled());
    const QString nameOfB = QString::fromStdU16String(model::KeyName(kKeyB, 0));
    EXPECT_TRUE(session.Button(kButtonA).TooltipText().contains(nameOfB))
        << session.Button(kButtonA).TooltipText().toStdString();

    session.Button(ui::kApplyId).click();
    // Apply sends in the background, so the simulated memory may be read only once the keyboard is
    // idle.
    ASSERT_TRUE(session.WaitKeyboardIdle());
    EXPECT_FALSE(session.Button(ui::kApplyId).isEnabled());
    const int positionA = MatrixPositionOfUsage(0x04);
    // Stops the test before a negative position could be used to index the matrix.
    ASSERT_GE(positionA, 0);
    EXPECT_EQ(CodeAt(SimMatrix(profile), positionA), (std::vector<std::uint8_t>{2, 2, 0x05}));

    ASSERT_TRUE(WithDialog(session, kButtonS, [](ui::Vantor_DlgComposite& dialog) {
        dialog.OnCommand(ui::kMacroPageId);
        dialog.OnCommand(ui::kMacroAddId);
        dialog.OnCommand(ui::kRecordId);
        // Each Type yields a press and a release, so the two keys give the four actions expected
        // below.
        Type(kEvdevH);
        Type(kEvdevI);
        // Applying stops the recording: OK's own apply ends it here.
        dialog.OnCommand(1);
        EXPECT_FALSE(dialog.Macros().Recording());
    }));
    session.Button(ui::kApplyId).click();
    ASSERT_TRUE(session.WaitKeyboardIdle());
    EXPECT_FALSE(session.Button(ui::kApplyId).isEnabled());
    EXPECT_TRUE(session.Prompts().Texts().empty());

    QTemporaryDir folder;
    const model::KeyStore backup = Backup(session, folder.filePath("backup.vnp").toStdString());
    // ASSERT here and on the action count guards the indexing that follows.
    ASSERT_EQ(backup.Macros().size(), 1u);
    const model::MacroRecord& macro = backup.Macros()[0];
    const std::vector<std::pair<std::uint16_t, model::KeyDirection>> expected = {
        {kKeyH, model::KeyDirection::Press},
        {kKeyH, model::KeyDirection::Release},
        {kKeyI, model::KeyDirection::Press},
        {kKeyI, model::KeyDirection::Release}};
    ASSERT_EQ(macro.ActionCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(macro.Action(i).keyId, expected[i].first) << i;
        EXPECT_EQ(macro.Action(i).direction, expected[i].second) << i;
    }
    // S plays the first macro of the keyboard's list; A still sends B.
    const model::KeyEntry s = backup.Entry(profile, kKeyS);
    EXPECT_EQ(s.type, model::KeyActionType::Macro);
    // A macro key reads back as its list position plus one: position 0 becomes 1.
    EXPECT_EQ(s.value, 1u);
    EXPECT_EQ(backup.Entry(profile, kKeyA).type, model::KeyActionType::SingleKey);
    EXPECT_EQ(backup.Entry(profile, kKeyA).value, kKeyB);
}
