#include <gtest/gtest.h>

#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <vector>

#include "controls/CHyperLink.h"
#include "controls/CSkinColorBtn.h"
#include "controls/ColorStatic.h"
#include "controls/ColourPalettePopup.h"
#include "platform/Prompt.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/SkinTestSupport.h"

namespace rx::controls {
namespace {

class ColourControlsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void TearDown() override { CHyperLink::SetOpener(nullptr); }

    rx::test::RecordingPrompt prompt_;
};

TEST_F(ColourControlsTest, ColorStaticShowsThePictureBehindItsText) {
    QWidget window;
    window.resize(100, 40);
    QPalette back;
    back.setColor(QPalette::Window, QColor(0, 0, 128));
    window.setPalette(back);
    window.setAutoFillBackground(true);
    ColorStatic label(&window);
    label.setGeometry(0, 0, 100, 40);
    label.setText(QStringLiteral("W"));
    label.SetLabelColor(0x00FF00);
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.pixel(95, 35), qRgb(0, 0, 128));  // no grey box around the text
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

TEST_F(ColourControlsTest, PopupOffersTenColumnsAndSwatchesSetTheColour) {
    CSkinColorBtn button;
    button.resize(60, 24);
    button.EnableOtherButton(QStringLiteral("Other..."));
    QSignalSpy chosen(&button, &CSkinColorBtn::colourSelected);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    ColourPalettePopup* popup = button.Popup();
    ASSERT_NE(popup, nullptr);
    const auto swatches = popup->findChildren<QToolButton*>(QStringLiteral("swatch"));
    ASSERT_EQ(swatches.size(), static_cast<qsizetype>(StandardColourPalette().size()));
    const auto* grid = popup->findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount(), 10);
    swatches[13]->click();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(button.GetColor(), StandardColourPalette()[13]);
    EXPECT_EQ(chosen[0][0].value<std::uint32_t>(), StandardColourPalette()[13]);
}

TEST_F(ColourControlsTest, OtherEntryAsksTheColourDialogAndCancelReportsNoColour) {
    CSkinColorBtn button;
    button.EnableOtherButton(QStringLiteral("Other..."));
    button.EnableAutomaticButton(QString(), 0x123456);
    button.SetColor(0x0000FF);
    QSignalSpy chosen(&button, &CSkinColorBtn::colourSelected);

    prompt_.SetColourAnswer(0x00AB12);
    button.ShowColorPopup();
    button.Popup()->findChild<QPushButton*>(QStringLiteral("other"))->click();
    EXPECT_EQ(prompt_.ColoursAsked(), std::vector<std::uint32_t>{0x0000FF});
    EXPECT_EQ(button.GetColor(), 0x00AB12u);

    prompt_.SetColourAnswer(std::nullopt);
    button.ShowColorPopup();
    button.Popup()->findChild<QPushButton*>(QStringLiteral("other"))->click();
    EXPECT_EQ(button.GetColor(), kNoColour);
    EXPECT_EQ(button.ShownColour(), 0x123456u);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen[1][0].value<std::uint32_t>(), kNoColour);
}

TEST_F(ColourControlsTest, ButtonGoneWhileItsColourDialogIsOpenIsLeftAlone) {
    QWidget window;
    auto* button = new CSkinColorBtn(&window);
    button->EnableOtherButton(QStringLiteral("Other..."));
    QSignalSpy opened(button, &CSkinColorBtn::popupOpened);
    button->ShowColorPopup();
    EXPECT_EQ(opened.count(), 1);
    prompt_.SetColourAnswer(0x00AB12);
    QPointer<CSkinColorBtn> alive(button);
    prompt_.WhileNextOpen([button] { delete button; });
    button->Popup()->findChild<QPushButton*>(QStringLiteral("other"))->click();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(prompt_.ColoursAsked().size(), 1u);
}

TEST_F(ColourControlsTest, SwatchIsEmptyWithoutColourAndWhenDisabled) {
    CSkinColorBtn button;
    button.resize(60, 24);
    const QPoint inSwatch(10, 12);
    const QRgb empty = button.grab().toImage().pixel(inSwatch);
    button.SetColor(0x0000FF);
    EXPECT_EQ(button.grab().toImage().pixel(inSwatch), qRgb(255, 0, 0));
    button.setEnabled(false);
    EXPECT_EQ(button.grab().toImage().pixel(inSwatch), empty);
    // The arrow area is the fixed grey.
    button.setEnabled(true);
    EXPECT_EQ(button.grab().toImage().pixel(40, 3), qRgb(148, 146, 139));
}

TEST_F(ColourControlsTest, HyperlinkReasonsFollowTheResultCode) {
    const struct {
        int code;
        const char* reason;
    } cases[] = {{26, "A sharing violation occurred. "},
                 {2, "The specified file was not found."},
                 {31, "There is no application associated\nwith the given filename extension."},
                 {77, "Unknown Error (77) occurred."}};
    for (const auto& c : cases) {
        EXPECT_EQ(HyperlinkErrorReason(c.code), QString::fromLatin1(c.reason));
    }
}

TEST_F(ColourControlsTest, HyperlinkOpensTheAddressItselfAndWarnsOnFailure) {
    std::vector<QString> opened;
    int result = 42;
    CHyperLink::SetOpener([&](const QString& address) {
        opened.push_back(address);
        return result;
    });
    CHyperLink link;
    link.setText(QStringLiteral("site"));
    link.SetURL(QStringLiteral("https://example.invalid/a b?c=\"d\";e"));
    link.show();
    EXPECT_EQ(link.toolTip(), link.URL());
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], link.URL());  // handed over as one address, never split or quoted
    EXPECT_TRUE(link.IsVisited());
    EXPECT_TRUE(prompt_.Texts().empty());

    result = 26;
    EXPECT_EQ(link.Open(), 0);
    ASSERT_EQ(prompt_.Texts().size(), 1u);
    EXPECT_EQ(prompt_.Texts()[0], u"Unable to open hyperlink:\n\nA sharing violation occurred. ");
    EXPECT_EQ(prompt_.Icons()[0], platform::PromptIcon::Warning);
}

TEST_F(ColourControlsTest, HyperlinkTurnsRedAndUnderlinedWhileHovered) {
    QWidget window;
    window.resize(200, 100);
    CHyperLink link(&window);
    link.setText(QStringLiteral("site"));
    link.move(10, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 0xEE));
    EXPECT_FALSE(link.font().underline());
    QTest::mouseMove(&link, QPoint(2, 2));
    EXPECT_TRUE(link.IsHovering());
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    EXPECT_TRUE(link.font().underline());
    // Leaving restores the look with the leave event itself.
    QTest::mouseMove(&window, QPoint(190, 90));
    EXPECT_FALSE(link.IsHovering());
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 0xEE));
    EXPECT_FALSE(link.font().underline());
}

}  // namespace
}  // namespace rx::controls
