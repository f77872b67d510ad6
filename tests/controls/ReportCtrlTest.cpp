/*
 * Drives a CReportCtrl through its public calls and through simulated mouse and keyboard input,
 * then checks the row text, state bits, signals and callbacks that result. The fixture builds a
 * new, shown list for each test, with two columns and the rows a, b, c and d. Helpers turn a row
 * into viewport coordinates and click there, so the window must be exposed before a test body
 * runs. Row numbers shift after a move or a delete, so later expectations in a test build on its
 * earlier steps.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include "controls/CComboBox4ListCtrl.h"
#include "controls/CReportCtrl.h"
#include "tests/support/SkinTestSupport.h"

namespace rx::controls {
namespace {

class ReportCtrlTest : public ::testing::Test {
  protected:
    // Qt allows no widget without an application object, and list_ is a member of the fixture.
    // gtest runs this before it constructs the first fixture, so the order holds.
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        list_.resize(300, 200);
        list_.InsertColumn(0, QStringLiteral("Key"), CReportCtrl::kAlignLeft, 80);
        list_.InsertColumn(1, QStringLiteral("Action"), CReportCtrl::kAlignLeft, 80);
        for (const char* name : {"a", "b", "c", "d"}) {
            // The rows come out as a/xa/100, b/xb/101, c/xc/102 and d/xd/103, so a row can be
            // recognised by its text or its data after it has moved.
            const int row = list_.InsertItem(list_.GetItemCount(), QString::fromLatin1(name));
            list_.SetItemText(row, 1, QStringLiteral("x") + QString::fromLatin1(name));
            list_.SetItemData(row, 100 + row);
        }
        list_.show();
        // Clicks and cell rectangles need a window that is on screen. When this ASSERT fails in
        // SetUp, gtest skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
    }
    // Joins the first column from top to bottom, so that one string such as "bcad" shows both the
    // row order and the number of rows.
    QString Column0() const {
        QString all;
        for (int row = 0; row < list_.rowCount(); ++row) {
            all += list_.GetItemText(row, 0);
        }
        return all;
    }
    // visualRect answers in viewport coordinates, which is why Click sends its events to the
    // viewport and not to the list widget.
    QPoint CellCentre(int row, int column) {
        return list_.visualRect(list_.model()->index(row, column)).center();
    }
    // The middle of the row's check box, where the style puts it.
    QPoint CheckBox(int row) {
        const QRect cell = list_.visualRect(list_.model()->index(row, 0));
        // The indicator starts one pixel after the focus margin. With a margin of 2 and an
        // indicator 16 wide, x becomes cell.left() + 3 + 8.
        const int margin = list_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        const int width = list_.style()->pixelMetric(QStyle::PM_IndicatorWidth);
        return QPoint(cell.left() + margin + width / 2, cell.center().y());
    }
    void Click(QPoint at) { QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, at); }

    CReportCtrl list_;
};

TEST_F(ReportCtrlTest, MoveToCarriesTextDataAndStatesAndStaysInRange) {
    // Row a gets all three states, so the move has to carry the check, the selection and the focus
    // as well as the text and data.
    list_.SetItemStates(0, CReportCtrl::kSelected | CReportCtrl::kChecked | CReportCtrl::kFocused);
    // Taking a out of abcd and putting it at index 2 gives bcad. The result is the row's new
    // index.
    EXPECT_EQ(list_.MoveTo(0, 2), 2);
    EXPECT_EQ(Column0(), QStringLiteral("bcad"));
    EXPECT_EQ(list_.GetItemText(2, 1), QStringLiteral("xa"));
    EXPECT_EQ(list_.GetItemData(2), 100u);
    EXPECT_EQ(list_.GetItemStates(2),
              CReportCtrl::kSelected | CReportCtrl::kChecked | CReportCtrl::kFocused);
    // The selection must travel with the row: row 0 now holds b, which was never selected.
    EXPECT_EQ(list_.GetItemStates(0) & CReportCtrl::kSelected, 0u);

    EXPECT_EQ(list_.MoveUp(0), 0);  // the first row stays first
    // Row 3 is already the last, so it stays. The next call takes d from there to the top, and
    // bcad becomes dbca.
    EXPECT_EQ(list_.MoveToBottom(3), 3);
    EXPECT_EQ(list_.MoveToTop(3), 0);
    EXPECT_EQ(Column0(), QStringLiteral("dbca"));
    // A distance past the end is cut to the last row: b goes from 1 to 3, not to 101, and dbca
    // becomes dcab.
    EXPECT_EQ(list_.MoveDown(1, 100), 3);
    EXPECT_EQ(Column0(), QStringLiteral("dcab"));
    // A source row outside 0 to 3 gives -1 and moves nothing.
    EXPECT_EQ(list_.MoveTo(7, 0), -1);
    EXPECT_EQ(list_.MoveTo(-1, 0), -1);
}

TEST_F(ReportCtrlTest, StatesMatchByMaskAndQueriesFindRows) {
    list_.SetItemStates(1, CReportCtrl::kChecked | CReportCtrl::kSelected);
    list_.SetItemStates(3, CReportCtrl::kChecked);
    EXPECT_EQ(list_.GetItemCount(CReportCtrl::kAllRows), 4);
    EXPECT_EQ(list_.GetItemCount(CReportCtrl::kChecked), 2);
    // A mask with several bits matches a row that has all of them. Row 3 is checked but not
    // selected, so row 1 alone counts.
    EXPECT_EQ(list_.GetItemCount(CReportCtrl::kChecked | CReportCtrl::kSelected), 1);
    EXPECT_EQ(list_.GetFirstItem(CReportCtrl::kChecked), 1);
    // The search begins after the given row, so passing the last hit finds the next one: after 1
    // comes 3, and after 3 comes -1.
    EXPECT_EQ(list_.GetFirstItem(CReportCtrl::kChecked, 1), 3);
    EXPECT_EQ(list_.GetFirstItem(CReportCtrl::kChecked, 3), -1);
    // Rows 0 and 2 are unchecked, so a and c go and "bd" is left. The result is the number of rows
    // deleted.
    EXPECT_EQ(list_.DeleteAllItems(CReportCtrl::kUnchecked), 2);
    EXPECT_EQ(Column0(), QStringLiteral("bd"));
    EXPECT_EQ(list_.DeleteAllItems(CReportCtrl::kAllRows), 2);
    EXPECT_EQ(list_.rowCount(), 0);
}

TEST_F(ReportCtrlTest, SingleCheckClickUnchecksTheOtherAndNotifiesOnce) {
    list_.SetCheckboxStyle(CReportCtrl::kSingleCheck);
    std::vector<int> changed;
    // Installed after the style is set, so the vector holds just the changes made from here on.
    list_.SetStateCallback([&](int row, CReportCtrl&) { changed.push_back(row); });
    list_.SetItemStates(0, CReportCtrl::kChecked);
    EXPECT_EQ(changed, std::vector<int>{0});
    // The spy starts after the check made by SetItemStates, so its count covers the click alone.
    QSignalSpy notes(&list_, &CReportCtrl::checkNotified);
    Click(CheckBox(2));
    // The click also unchecks row 0, yet it gives one notification, for the clicked row. The state
    // callback is different and reports both rows, as the table in
    // StateCallbackFollowsEveryCheckChange shows.
    ASSERT_EQ(notes.count(), 1);
    EXPECT_EQ(notes[0][0].toInt(), 2);
    EXPECT_EQ(notes[0][1].toInt(), CReportCtrl::kLeftButtonDown);
    EXPECT_EQ(list_.GetItemCount(CReportCtrl::kChecked), 1);
    EXPECT_EQ(list_.GetFirstItem(CReportCtrl::kChecked), 2);
    EXPECT_EQ(list_.GetItemStates(2) & (CReportCtrl::kSelected | CReportCtrl::kFocused),
              CReportCtrl::kSelected | CReportCtrl::kFocused);
    // A click on the check box also selects and focuses its row, and no second row is left
    // selected.
    EXPECT_EQ(list_.GetItemCount(CReportCtrl::kSelected), 1);
}

TEST_F(ReportCtrlTest, SwitchingToSingleCheckUnchecksEveryRow) {
    list_.SetItemStates(1, CReportCtrl::kChecked);
    list_.SetItemStates(2, CReportCtrl::kChecked);
    // Two checked rows would break the single-check rule. The switch keeps neither of them, so a
    // caller has to set its check after the style.
    list_.SetCheckboxStyle(CReportCtrl::kSingleCheck);
    EXPECT_EQ(list_.GetItemCount(CReportCtrl::kChecked), 0);
    EXPECT_EQ(list_.GetItemCount(CReportCtrl::kUnchecked), 4);
}

// The state-changed callback follows every check and uncheck: by a click, and of the rows that
// single-check mode unchecks.
TEST_F(ReportCtrlTest, StateCallbackFollowsEveryCheckChange) {
    // The order in calls matters. A click on row 2 while 0 is checked reports 0 and then 2, so the
    // old check goes first; SetItemStates on row 3 reports 3 and then 0.
    const struct {
        const char* what;
        int style;
        std::vector<int> checkedBefore;
        int clicked;     // a row whose check box is clicked, or -1
        int checkedRow;  // else a row checked with SetItemStates
        std::vector<int> calls;
        std::vector<int> checkedAfter;
    } cases[] = {
        {"click checks", CReportCtrl::kCheckboxes, {}, 1, -1, {1}, {1}},
        {"click unchecks", CReportCtrl::kCheckboxes, {1, 3}, 1, -1, {1}, {3}},
        {"single: click checks", CReportCtrl::kSingleCheck, {0}, 2, -1, {0, 2}, {2}},
        {"single: click unchecks", CReportCtrl::kSingleCheck, {2}, 2, -1, {2}, {}},
        {"fixed: click changes nothing", CReportCtrl::kFixedChecks, {1}, 1, -1, {}, {1}},
        {"single: set checks", CReportCtrl::kSingleCheck, {0}, -1, 3, {3, 0}, {3}},
    };
    for (const auto& c : cases) {
        // The list is shared by the cases. The callback of the case before refers to a calls
        // vector that no longer exists, so it must be removed before the resets below change any
        // check.
        list_.SetStateCallback(nullptr);
        list_.SetCheckboxStyle(CReportCtrl::kCheckboxes);
        list_.SetAllItemStates(CReportCtrl::kAllRows, CReportCtrl::kUnchecked);
        // The style comes before the checks, because a switch to single-check mode unchecks the
        // rows and would lose checkedBefore.
        list_.SetCheckboxStyle(c.style);
        for (int row : c.checkedBefore) {
            list_.SetItemStates(row, CReportCtrl::kChecked);
        }
        std::vector<int> calls;
        // Installed after the preparation, so calls records nothing but the click or the
        // SetItemStates under test.
        list_.SetStateCallback([&calls](int row, CReportCtrl&) { calls.push_back(row); });
        if (c.clicked >= 0) {
            Click(CheckBox(c.clicked));
        } else {
            list_.SetItemStates(c.checkedRow, CReportCtrl::kChecked);
        }
        std::vector<int> checked;
        // Walks the checked rows in ascending order by passing the last hit back in, until -1 ends
        // the loop.
        for (int row = list_.GetFirstItem(CReportCtrl::kChecked); row >= 0;
             row = list_.GetFirstItem(CReportCtrl::kChecked, row)) {
            checked.push_back(row);
        }
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(checked, c.checkedAfter) << c.what;
    }
}

TEST_F(ReportCtrlTest, FixedChecksRefuseClicksAndSpaceNeverToggles) {
    list_.SetCheckboxStyle(CReportCtrl::kFixedChecks);
    QSignalSpy notes(&list_, &CReportCtrl::checkNotified);
    Click(CheckBox(1));
    EXPECT_EQ(list_.GetItemCount(CReportCtrl::kChecked), 0);
    list_.SetCheckboxStyle(CReportCtrl::kCheckboxes);
    // Gives Space a selected and focused row to act on. Without one, the unchanged count would
    // prove nothing about the key.
    list_.SetItemStates(1, CReportCtrl::kSelected | CReportCtrl::kFocused);
    list_.setFocus();
    QTest::keyClick(&list_, Qt::Key_Space);
    EXPECT_EQ(list_.GetItemCount(CReportCtrl::kChecked), 0);
    // The spy has been listening since before the click, so this covers both the refused click and
    // the key.
    EXPECT_EQ(notes.count(), 0);
}

TEST_F(ReportCtrlTest, FirstClickSelectsSecondClickEdits) {
    list_.SetEditable(true);
    Click(CellCentre(2, 1));
    // The row was not selected before this click, so the click selects it and opens no editor.
    EXPECT_EQ(list_.EditRow(), -1);
    EXPECT_TRUE(list_.GetItemStates(2) & CReportCtrl::kSelected);
    // The same cell again, now in a selected row: this click starts the edit, and the box opens
    // with the cell's text.
    Click(CellCentre(2, 1));
    EXPECT_EQ(list_.EditRow(), 2);
    EXPECT_EQ(list_.EditColumn(), 1);
    ASSERT_NE(list_.EditBox(), nullptr);
    EXPECT_TRUE(list_.EditBox()->isVisible());
    EXPECT_EQ(list_.EditBox()->text(), QStringLiteral("xc"));
}

TEST_F(ReportCtrlTest, CommitSendsTextNotificationOnlyForAChange) {
    list_.SetEditable(true);
    QSignalSpy notes(&list_, &CReportCtrl::textNotified);
    ASSERT_EQ(list_.StartEdit(1, 1), 1);
    // Committing text that was not altered ends the edit with 0 and sends no notification.
    EXPECT_EQ(list_.EndEdit(true), 0);
    EXPECT_EQ(notes.count(), 0);

    ASSERT_EQ(list_.StartEdit(1, 1), 1);
    list_.EditBox()->setText(QStringLiteral("new"));
    // Escape drops the typed text, so the cell keeps "xb".
    QTest::keyClick(list_.EditBox(), Qt::Key_Escape);
    EXPECT_EQ(list_.GetItemText(1, 1), QStringLiteral("xb"));
    EXPECT_EQ(notes.count(), 0);

    ASSERT_EQ(list_.StartEdit(1, 1), 1);
    list_.EditBox()->setText(QStringLiteral("new"));
    QTest::keyClick(list_.EditBox(), Qt::Key_Tab);  // swallowed: still editing
    EXPECT_EQ(list_.EditRow(), 1);
    QTest::keyClick(list_.EditBox(), Qt::Key_Return);
    EXPECT_EQ(list_.GetItemText(1, 1), QStringLiteral("new"));
    ASSERT_EQ(notes.count(), 1);
    // The edited cell is at row 1, column 1, so both arguments are 1.
    EXPECT_EQ(notes[0][0].toInt(), 1);
    EXPECT_EQ(notes[0][1].toInt(), 1);
    EXPECT_FALSE(list_.EditBox()->isVisible());
}

TEST_F(ReportCtrlTest, ValidatorCanRefuseTheChange) {
    list_.SetEditable(true);
    // Returning false refuses the text in the edit box.
    list_.SetValidateCallback([](QLineEdit& edit, CReportCtrl&) { return edit.text() != "bad"; });
    QSignalSpy notes(&list_, &CReportCtrl::textNotified);
    list_.StartEdit(0, 0);
    list_.EditBox()->setText(QStringLiteral("bad"));
    // A refused commit returns 1, while the unchanged commit in the test above returns 0. The cell
    // keeps "a".
    EXPECT_EQ(list_.EndEdit(true), 1);
    EXPECT_EQ(list_.GetItemText(0, 0), QStringLiteral("a"));
    EXPECT_EQ(notes.count(), 0);
}

TEST_F(ReportCtrlTest, EditBoxRefusesTheHundredAndFirstCharacter) {
    list_.SetEditable(true);
    list_.StartEdit(0, 1);
    QLineEdit* edit = list_.EditBox();
    // Removes the "xa" of the cell, which would otherwise use up two of the hundred characters.
    edit->clear();
    QTest::keyClicks(edit, QString(100, QLatin1Char('7')));
    // A different digit shows that the extra key was dropped and did not replace an earlier one.
    QTest::keyClicks(edit, QStringLiteral("8"));
    EXPECT_EQ(edit->text(), QString(100, QLatin1Char('7')));
}

TEST_F(ReportCtrlTest, DigitsOnlyEditStyleFromTheBeginEditCallback) {
    list_.SetEditable(true);
    // The callback sets the edit style through its reference parameter. It returns 1 here and the
    // list's own edit box opens; the drop-down test returns 0 to put its own control in that
    // place.
    list_.SetEditCallbacks(
        [](CReportCtrl&, int& style) {
            style = CReportCtrl::kEditDigitsOnly;
            return 1;
        },
        nullptr);
    list_.StartEdit(0, 1);
    list_.EditBox()->clear();
    // The letter is refused by itself and the digits on both sides of it still arrive.
    QTest::keyClicks(list_.EditBox(), QStringLiteral("1a2"));
    EXPECT_EQ(list_.EditBox()->text(), QStringLiteral("12"));
}

TEST_F(ReportCtrlTest, DeleteItemSelectsTheNextRowOrThePreviousForTheLast) {
    // No row follows the last one, so the selection falls back to the row before it, c at index 2.
    EXPECT_EQ(list_.DeleteItem(3, true), 1);
    EXPECT_EQ(list_.GetFirstItem(CReportCtrl::kSelected), 2);
    EXPECT_EQ(list_.GetItemText(2, 0), QStringLiteral("c"));
    // The row after the deleted one moves up into its index, so b is selected at 0.
    EXPECT_EQ(list_.DeleteItem(0, true), 1);
    EXPECT_EQ(list_.GetFirstItem(CReportCtrl::kSelected), 0);
    EXPECT_EQ(list_.GetItemText(0, 0), QStringLiteral("b"));
    // Two rows are left by now. An index past the end deletes nothing and returns 0.
    EXPECT_EQ(list_.DeleteItem(9, true), 0);
}

TEST_F(ReportCtrlTest, DeletingTheEditedRowDropsTheEdit) {
    list_.SetEditable(true);
    QSignalSpy notes(&list_, &CReportCtrl::textNotified);
    list_.StartEdit(1, 0);
    list_.EditBox()->setText(QStringLiteral("changed"));
    // The text typed so far belongs to a row that is going away, so it must be neither committed
    // nor written into row c, which takes over index 1.
    list_.DeleteItem(1, false);
    EXPECT_EQ(notes.count(), 0);
    EXPECT_EQ(Column0(), QStringLiteral("acd"));
}

TEST_F(ReportCtrlTest, DropDownChoiceCommitsTheCellAtOnce) {
    list_.SetEditable(true);
    // A child of the viewport, but also a local: it is destroyed before list_, and Qt then takes
    // it out of its parent, so it is not deleted twice.
    CComboBox4ListCtrl combo(list_.viewport());
    combo.addItems({QStringLiteral("one"), QStringLiteral("two")});
    // The combo box gets the list and an Enter key-down message for it, so that a choice ends the
    // edit as the Enter key would.
    combo.SetTarget(&list_, {CReportCtrl::kKeyDownMessage, CReportCtrl::kEnterKey, 0});
    int committed = 0;
    // The begin callback returns 0, so StartEdit returns 0 as well, yet the list still records the
    // row and column being edited. The end callback relies on those to write the choice into the
    // cell.
    list_.SetEditCallbacks([&](CReportCtrl&, int&) { return 0; },
                           [&](CReportCtrl& list, bool commit, int& result) {
                               if (commit && list.EditRow() >= 0) {
                                   list.SetItemText(list.EditRow(), list.EditColumn(),
                                                    combo.currentText());
                                   ++committed;
                               }
                               result = 1;
                               return 0;
                           });
    EXPECT_EQ(list_.StartEdit(2, 1), 0);
    EXPECT_EQ(list_.EditRow(), 2);
    combo.setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it.
    emit combo.activated(1);
    // Lets queued events run, in case the choice reaches the list through the event queue.
    QCoreApplication::processEvents();
    EXPECT_EQ(committed, 1);
    EXPECT_EQ(list_.EditRow(), -1);
}

TEST_F(ReportCtrlTest, TextOverloadsAndColours) {
    list_.SetItemText(0, 1, -12);
    EXPECT_EQ(list_.GetItemText(0, 1), QStringLiteral("-12"));
    // 4000000000 is above 2147483647, the largest 32-bit signed value, so it would turn negative
    // if it went through the int overload.
    list_.SetItemText(0, 1, 4000000000u);
    EXPECT_EQ(list_.GetItemText(0, 1), QStringLiteral("4000000000"));
    const struct {
        double value;
        const char* text;
    } cases[] = {{2.5, "2.5"}, {3.0, "3"}, {0.125, "0.125"}, {100.0, "100"}};
    // Without a digit count the text is as short as the value allows: 3.0 gives "3", with no point
    // or zeros. With a count of 2, further down, 2.0 gives "2.00".
    for (const auto& c : cases) {
        list_.SetItemText(0, 1, c.value);
        EXPECT_EQ(list_.GetItemText(0, 1), QString::fromLatin1(c.text));
    }
    list_.SetItemText(0, 1, 2.0, 2);
    EXPECT_EQ(list_.GetItemText(0, 1), QStringLiteral("2.00"));

    list_.SetItemBkColor(-1, 0, 0x0000FF, true);  // every row of column 0
    // The lowest byte of the colour number is red, so 0x0000FF is pure red and not blue.
    EXPECT_EQ(list_.item(3, 0)->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(list_.item(3, 1)->background().style(), Qt::NoBrush);
    // With -1 for both row and column the call reaches the whole table, and the system colour
    // takes the brush away instead of painting one.
    list_.SetItemBkColor(-1, -1, CReportCtrl::kSystemColour, false);
    EXPECT_EQ(list_.item(3, 0)->background().style(), Qt::NoBrush);
}

}  // namespace
}  // namespace rx::controls
