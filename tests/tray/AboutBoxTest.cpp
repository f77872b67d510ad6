/*
 * Checks the about box from opening to closing: its texts, its link, the one-box limit and the
 * language message. The fixture writes a language file into a temporary program folder, opens the
 * box through CreateAbout and reads its child controls back. The box is reached through the static
 * Instance, so it is state shared between tests and TearDown has to close it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "controls/CHyperLink.h"
#include "controls/ColorStatic.h"
#include "controls/ControlId.h"
#include "lang/LanguageTables.h"
#include "platform/qt/WindowMessage.h"
#include "shell/CAboutDlg.h"
#include "tests/support/SkinTestSupport.h"
#include "tests/tray/ProgramFolder.h"

namespace rx::shell {
namespace {

struct AboutTexts {
    QString title;
    QStringList lines;  // the black text lines, in window order
    QString ok;
};

AboutTexts TextsOf(const CAboutDlg& box) {
    AboutTexts texts{box.windowTitle(), {}, {}};
    for (const auto* line : box.findChildren<controls::ColorStatic*>()) {
        // Colour 0 picks out the black lines; static texts in another colour are left out.
        if (line->LabelColor() == 0) {
            texts.lines << line->text();
        }
    }
    // The cast is unchecked, so control 1 has to exist and be a push button.
    texts.ok = static_cast<QPushButton*>(controls::FindControl(box, 1))->text();
    return texts;
}

class AboutBoxTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }

    void SetUp() override {
        folder_.WriteLanguageFile(
            "LANG_ABOUT_TITLE=About the keyboard\r\nGUANYU_JIESHAO=Keyboard program\r\n"
            "GUANYU_BANQUAN=Rights line\r\nLANG_ABOUT_OK=Close it\r\n");
    }
    void TearDown() override {
        CAboutDlg::CloseAbout();
        // Deferred deletes wait for an event loop, which the tests do not run, so they are
        // delivered by hand before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static std::int64_t SendLanguage(std::uint64_t tag, std::int64_t index) {
        // Needs an open box, because Instance is null without one.
        return platform::SendWindowMessage(CAboutDlg::Instance(),
                                           {rx::kLanguageMessage, tag, index});
    }

    rx::test::ProgramFolder folder_;
};

TEST_F(AboutBoxTest, OpensShownWithItsTextsAndTheSkinLink) {
    folder_.WriteMainSkinFile("[SCREEN]\r\nMain=main.jpg\r\nLink=https://maker.example/kb\r\n");
    ASSERT_EQ(1, CAboutDlg::CreateAbout(nullptr));
    CAboutDlg* box = CAboutDlg::Instance();
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->isVisible());

    const AboutTexts texts = TextsOf(*box);
    EXPECT_EQ(QStringLiteral("About the keyboard"), texts.title);
    EXPECT_EQ((QStringList{QStringLiteral("Keyboard program"), QStringLiteral("Rights line")}),
              texts.lines);
    EXPECT_EQ(QStringLiteral("Close it"), texts.ok);

    auto* link =
        qobject_cast<controls::CHyperLink*>(controls::FindControl(*box, CAboutDlg::kLinkControl));
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(QStringLiteral("https://maker.example/kb"), link->URL());
    EXPECT_EQ(QStringLiteral("https://maker.example/kb"), link->text());
}

TEST_F(AboutBoxTest, LinkFallsBackToTheMakersSiteWithoutASkinEntry) {
    // There is no main skin file at all yet; the second check has a file that lacks the Link
    // entry.
    EXPECT_EQ(QStringLiteral("https://example.com/rx07b"), CAboutDlg::LinkAddress());
    folder_.WriteMainSkinFile("[SCREEN]\r\nMain=main.jpg\r\n");
    EXPECT_EQ(QStringLiteral("https://example.com/rx07b"), CAboutDlg::LinkAddress());
}

TEST_F(AboutBoxTest, OnlyOneBoxAtATimeAndOkAllowsTheNext) {
    ASSERT_EQ(1, CAboutDlg::CreateAbout(nullptr));
    CAboutDlg* first = CAboutDlg::Instance();
    EXPECT_EQ(0, CAboutDlg::CreateAbout(nullptr));
    EXPECT_EQ(first, CAboutDlg::Instance());

    QTest::mouseClick(static_cast<QPushButton*>(controls::FindControl(*first, 1)), Qt::LeftButton);
    EXPECT_EQ(nullptr, CAboutDlg::Instance());
    // The closed box is still read here, so closing must not destroy it at once, although Instance
    // is already null.
    EXPECT_FALSE(first->isVisible());

    ASSERT_EQ(1, CAboutDlg::CreateAbout(nullptr));
    EXPECT_NE(nullptr, CAboutDlg::Instance());
    CAboutDlg::CloseAbout();
    EXPECT_EQ(nullptr, CAboutDlg::Instance());
}

TEST_F(AboutBoxTest, LanguageMessageRereadsTextsAndIgnoresAWrongTag) {
    ASSERT_EQ(1, CAboutDlg::CreateAbout(nullptr));
    // The file changes while the box is open, so the old title stays until an accepted message
    // makes the box read again.
    folder_.WriteLanguageFile(
        "LANG_ABOUT_TITLE=New title\r\nGUANYU_JIESHAO=New description\r\n"
        "GUANYU_BANQUAN=New rights\r\nLANG_ABOUT_OK=New OK\r\n");

    // The third value needs 33 bits and would become 0x4C414E47 if cut to 32. The answer is 0 for
    // accepted messages as well, so the title is what shows that nothing was read again.
    for (const std::uint64_t wrongTag : {0x4C414E48ull, 0x474E414Cull, 0x14C414E47ull, 0ull}) {
        EXPECT_EQ(0, SendLanguage(wrongTag, 0));
        EXPECT_EQ(QStringLiteral("About the keyboard"), TextsOf(*CAboutDlg::Instance()).title);
    }

    // An index above 3 reads as index 0, whose file is Lang0409.ini.
    EXPECT_EQ(0, SendLanguage(rx::kLanguageTag, 7));
    const AboutTexts texts = TextsOf(*CAboutDlg::Instance());
    EXPECT_EQ(QStringLiteral("New title"), texts.title);
    EXPECT_EQ((QStringList{QStringLiteral("New description"), QStringLiteral("New rights")}),
              texts.lines);
    EXPECT_EQ(QStringLiteral("New OK"), texts.ok);

    // Index 3 names a language without a file: every text reads "#Error".
    SendLanguage(rx::kLanguageTag, 3);
    EXPECT_EQ(QStringLiteral("#Error"), TextsOf(*CAboutDlg::Instance()).ok);
}

}  // namespace
}  // namespace rx::shell
