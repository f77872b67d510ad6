/*
 * Keeps a row's caller data and check mark as roles on its first cell, so they travel with the
 * cell items, and builds the state flags from these, the selection model and the current index.
 * RowMatches filters rows for the queries and bulk changes. An edit in progress is the pair
 * editRow_ and editColumn_: StartEdit sets it and EndEdit clears it. Methods that insert, delete
 * or move rows or columns call EndEdit first, because these plain indices do not follow a shifted
 * cell. Clicks go through HandleMouse, which compares the check mark before and after and then
 * notifies.
 */
#include "controls/CReportCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

#include "platform/qt/ColorRef.h"
#include "platform/qt/WindowMessage.h"

namespace rx::controls {
namespace {

// One role serves two kinds of item: a header item holds its column's format under it, a
// first-column cell holds the row's caller data.
constexpr int kDataRole = Qt::UserRole + 1;

// Only the two low bits choose the alignment, so higher format bits are ignored: 5 & 3 is 1, which
// is right. The remaining value 3 falls to left.
Qt::Alignment AlignmentOfColumnFormat(int format) {
    switch (format & 3) {
        case CReportCtrl::kAlignRight:
            return Qt::AlignRight | Qt::AlignVCenter;
        case CReportCtrl::kAlignCenter:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// A button other than right or middle is reported as the left one.
int MouseMessageOf(Qt::MouseButton button, bool doubleClick) {
    switch (button) {
        case Qt::RightButton:
            return doubleClick ? CReportCtrl::kRightButtonDoubleClick
                               : CReportCtrl::kRightButtonDown;
        case Qt::MiddleButton:
            return doubleClick ? CReportCtrl::kMiddleButtonDoubleClick
                               : CReportCtrl::kMiddleButtonDown;
        default:
            return doubleClick ? CReportCtrl::kLeftButtonDoubleClick : CReportCtrl::kLeftButtonDown;
    }
}

// "%f", then trailing zeros and a trailing point removed.
QString TrimmedDecimal(double value) {
    QString text = QString::asprintf("%f", value);
    // The point is tested first so that zeros of a whole part survive. 2.5 gives "2.500000" and
    // then "2.5"; 100 gives "100.000000", the loop stops at "100." and the point goes last,
    // leaving "100". Text without a point, such as "inf", is left alone.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text;
}

}  // namespace

CReportCtrl::CReportCtrl(QWidget* parent) : QTableWidget(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt's own cell editors stay off; an edit starts only through StartEdit, which places the
    // list's own box or lets the begin callback place one.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    // A scroll while a cell is edited ends the edit without commit and does not scroll.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        if (editRow_ >= 0) {
            EndEdit(false);
            // actionTriggered arrives when the slider position has moved but the value has not yet
            // followed. Putting the position back to the present value is what cancels the scroll.
            verticalScrollBar()->setSliderPosition(verticalScrollBar()->value());
        }
    });
}

CReportCtrl::~CReportCtrl() = default;

// Returns null for a position outside the list, so callers can pass unchecked indices and test
// only the result.
QTableWidgetItem* CReportCtrl::Cell(int row, int column) const {
    if (!IsRowValid(row) || column < 0 || column >= columnCount()) {
        return nullptr;
    }
    return item(row, column);
}

// Gives the format as it was passed to InsertColumn, higher bits included. A column without a
// header item counts as left aligned.
int CReportCtrl::ColumnFormatOf(int column) const {
    const QTableWidgetItem* header = horizontalHeaderItem(column);
    return header == nullptr ? kAlignLeft : header->data(kDataRole).toInt();
}

// Creates the cells a row still lacks and leaves the present ones untouched, so InsertColumn can
// run it over filled rows. Other methods rely on it: QTableWidget has no item for a cell until one
// is set, and Cell would return null there.
void CReportCtrl::FillRow(int row) {
    for (int column = 0; column < columnCount(); ++column) {
        if (item(row, column) != nullptr) {
            continue;
        }
        auto* cell = new QTableWidgetItem;
        // ItemIsUserCheckable is left out, so Qt's delegate does not turn the mark over on a
        // click; HandleMouse does that itself and would otherwise undo it.
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        cell->setTextAlignment(AlignmentOfColumnFormat(ColumnFormatOf(column)));
        if (column == 0 && checkboxStyle_ != kNoCheckboxes) {
            cell->setData(Qt::CheckStateRole, Qt::Unchecked);
        }
        // The table takes ownership of the cell here.
        setItem(row, column, cell);
    }
}

// Marks already set survive a change between the styles with boxes, except for single check, which
// clears them.
void CReportCtrl::SetCheckboxStyle(int style) {
    checkboxStyle_ = style;
    for (int row = 0; row < rowCount(); ++row) {
        QTableWidgetItem* cell = Cell(row, 0);
        if (cell == nullptr) {
            continue;
        }
        if (style == kNoCheckboxes) {
            // An empty value removes the role, and without it no box is drawn. Writing
            // Qt::Unchecked would leave an empty box.
            cell->setData(Qt::CheckStateRole, QVariant());
        } else if (!cell->data(Qt::CheckStateRole).isValid()) {
            cell->setData(Qt::CheckStateRole, Qt::Unchecked);
        }
    }
    // Single-check mode starts with no row checked; the owner checks the one it means.
    if (style == kSingleCheck) {
        // This goes through SetItemStates, so the state callback runs for each row, also for those
        // that had no mark.
        SetAllItemStates(kAllRows, kUnchecked);
    }
}

void CReportCtrl::SetEditable(bool on) {
    if (!on) {
        // The edit is committed while the list still counts as editable.
        EndEdit(true);
    }
    editable_ = on;
}

void CReportCtrl::SetHeaderClickable(bool on) {
    horizontalHeader()->setSectionsClickable(on);
}

void CReportCtrl::SetEditCallbacks(BeginEditCallback begin, EndEditCallback end) {
    beginEdit_ = std::move(begin);
    endEdit_ = std::move(end);
}

int CReportCtrl::InsertColumn(int index, const QString& heading, int format, int width) {
    EndEdit(true);
    // An index out of range is moved to the nearest end: with 3 columns, 99 appends at 3 and -1
    // inserts at 0.
    const int at = std::clamp(index, 0, columnCount());
    insertColumn(at);
    auto* header = new QTableWidgetItem(heading);
    header->setData(kDataRole, format);
    header->setTextAlignment(AlignmentOfColumnFormat(format));
    setHorizontalHeaderItem(at, header);
    setColumnWidth(at, std::max(0, width));
    // Existing rows get a cell for the new column only. The header is already set by now, because
    // FillRow reads the alignment from its format.
    for (int row = 0; row < rowCount(); ++row) {
        FillRow(row);
    }
    return at;
}

int CReportCtrl::DeleteColumn(int index) {
    if (index < 0 || index >= columnCount()) {
        return 0;
    }
    EndEdit(true);
    removeColumn(index);
    return 1;
}

int CReportCtrl::InsertItem(int index, const QString& text) {
    EndEdit(true);
    // The text and data of a row live in its first cell, so a row cannot be added before there is
    // a column.
    if (columnCount() == 0) {
        return -1;
    }
    const int at = std::clamp(index, 0, rowCount());
    insertRow(at);
    FillRow(at);
    // FillRow has just created this cell, so item() is not null here.
    item(at, 0)->setText(text);
    return at;
}

int CReportCtrl::DeleteItem(int row, bool selectNext) {
    if (!IsRowValid(row)) {
        return 0;
    }
    // An edit in another row is committed, but one in the row being deleted is dropped, since its
    // text would vanish with the row.
    EndEdit(row != editRow_);
    if (selectNext && rowCount() > 1) {
        // The row below is preferred, the row above serves when the last one is deleted. Of 5
        // rows, deleting row 2 selects row 3, which then becomes row 2; deleting row 4 selects row
        // 3. Selecting before the removal lets the model shift the selection along.
        const int neighbour = row + 1 < rowCount() ? row + 1 : row - 1;
        SelectRow(neighbour, true);
        FocusRow(neighbour, true);
    }
    removeRow(row);
    return 1;
}

int CReportCtrl::DeleteAllItems(unsigned mask) {
    // The edit is dropped without commit, even if the mask would spare its row.
    EndEdit(false);
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    int deleted = 0;
    if (mask & kAllRows) {
        deleted = rowCount();
        setRowCount(0);
    } else {
        // Going from the bottom up keeps the indices of the rows still to be tested unchanged by a
        // removal.
        for (int row = rowCount() - 1; row >= 0; --row) {
            if (RowMatches(row, mask)) {
                removeRow(row);
                ++deleted;
            }
        }
    }
    // The earlier setting is restored rather than switched on, so a caller that had already turned
    // updates off keeps them off.
    setUpdatesEnabled(updates);
    return deleted;
}

int CReportCtrl::SetItemText(int row, int column, const QString& text) {
    EndEdit(true);
    QTableWidgetItem* cell = Cell(row, column);
    if (cell == nullptr) {
        return 0;
    }
    cell->setText(text);
    return 1;
}

int CReportCtrl::SetItemText(int row, int column, int value) {
    return SetItemText(row, column, QString::number(value));
}

int CReportCtrl::SetItemText(int row, int column, unsigned value) {
    return SetItemText(row, column, QString::number(value));
}

int CReportCtrl::SetItemText(int row, int column, double value) {
    return SetItemText(row, column, TrimmedDecimal(value));
}

int CReportCtrl::SetItemText(int row, int column, double value, int decimals) {
    return SetItemText(row, column, QString::asprintf("%.*f", std::max(0, decimals), value));
}

QString CReportCtrl::GetItemText(int row, int column) const {
    const QTableWidgetItem* cell = Cell(row, column);
    return cell == nullptr ? QString() : cell->text();
}

// Returns 0 for a row outside the list as well as for a row without data, so a caller that stores
// 0 cannot tell these apart. The value is only carried, not freed with the row.
std::uintptr_t CReportCtrl::GetItemData(int row) const {
    const QTableWidgetItem* cell = Cell(row, 0);
    return cell == nullptr ? 0 : cell->data(kDataRole).value<quintptr>();
}

int CReportCtrl::SetItemData(int row, std::uintptr_t data) {
    QTableWidgetItem* cell = Cell(row, 0);
    if (cell == nullptr) {
        return 0;
    }
    cell->setData(kDataRole, QVariant::fromValue<quintptr>(data));
    return 1;
}

void CReportCtrl::SetCellColour(int row, int column, int role, std::uint32_t colour, bool redraw) {
    // An index out of range widens the loop to the whole dimension: in a list of 3 rows, row -1
    // with column 1 colours that column in all 3, and -1 for both colours every cell.
    const bool allRows = !IsRowValid(row);
    const bool allColumns = column < 0 || column >= columnCount();
    for (int r = allRows ? 0 : row; r < (allRows ? rowCount() : row + 1); ++r) {
        for (int c = allColumns ? 0 : column; c < (allColumns ? columnCount() : column + 1); ++c) {
            if (QTableWidgetItem* cell = Cell(r, c)) {
                // An empty value removes the role, so the cell falls back to the palette's colour.
                cell->setData(role, colour == kSystemColour
                                        ? QVariant()
                                        : QVariant(QBrush(platform::ColorOfColorRef(colour))));
            }
        }
    }
    if (redraw) {
        viewport()->repaint();
    }
}

void CReportCtrl::SetItemTextColor(int row, int column, std::uint32_t colour, bool redraw) {
    SetCellColour(row, column, Qt::ForegroundRole, colour, redraw);
}

void CReportCtrl::SetItemBkColor(int row, int column, std::uint32_t colour, bool redraw) {
    SetCellColour(row, column, Qt::BackgroundRole, colour, redraw);
}

bool CReportCtrl::IsChecked(int row) const {
    const QTableWidgetItem* cell = Cell(row, 0);
    return cell != nullptr && cell->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Sets the mark without telling anyone; callers run NotifyStateChanged themselves. With boxes
// switched off it does nothing, because writing the role would make a box appear.
void CReportCtrl::SetChecked(int row, bool checked) {
    if (QTableWidgetItem* cell = Cell(row, 0); cell != nullptr && checkboxStyle_ != kNoCheckboxes) {
        cell->setData(Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
    }
}

bool CReportCtrl::IsRowSelected(int row) const {
    return IsRowValid(row) && selectionModel()->isRowSelected(row, QModelIndex());
}

void CReportCtrl::SelectRow(int row, bool selected) {
    if (!IsRowValid(row) || columnCount() == 0) {
        return;
    }
    // The Rows flag widens the first cell's index to the whole row. Other rows keep their
    // selection, so a caller wanting a single selected row clears the selection first.
    selectionModel()->select(model()->index(row, 0), (selected ? QItemSelectionModel::Select
                                                               : QItemSelectionModel::Deselect) |
                                                         QItemSelectionModel::Rows);
}

void CReportCtrl::FocusRow(int row, bool focused) {
    if (focused && IsRowValid(row) && columnCount() > 0) {
        // NoUpdate moves the current index without touching the selection, which keeps focus and
        // selection independent flags.
        selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
    } else if (!focused && currentIndex().isValid() && currentIndex().row() == row) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

// A valid row gets exactly one flag of each pair. A selected, unchecked, focused row gives 2 + 16
// + 32 = 50.
unsigned CReportCtrl::GetItemStates(int row) const {
    if (!IsRowValid(row)) {
        return 0;
    }
    const bool focused = currentIndex().isValid() && currentIndex().row() == row;
    return (IsRowSelected(row) ? kSelected : kUnselected) |
           (IsChecked(row) ? kChecked : kUnchecked) | (focused ? kFocused : kUnfocused);
}

bool CReportCtrl::RowMatches(int row, unsigned mask) const {
    if (!IsRowValid(row) || mask == 0) {
        return false;
    }
    // Every flag in the mask must be present. For a row with states 50, mask 18 (selected and
    // unchecked) leaves 18 & ~50 = 0 and matches, while mask 10 leaves 8, the checked flag, and
    // does not. A mask with both flags of a pair matches no row unless kAllRows is set too.
    return (mask & kAllRows) != 0 || (mask & ~GetItemStates(row)) == 0;
}

int CReportCtrl::GetItemCount(unsigned mask) const {
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) {
        count += RowMatches(row, mask) ? 1 : 0;
    }
    return count;
}

// Passing the previous result as `after` walks through the matches until -1 comes back.
int CReportCtrl::GetFirstItem(unsigned mask, int after) const {
    for (int row = std::max(after + 1, 0); row < rowCount(); ++row) {
        if (RowMatches(row, mask)) {
            return row;
        }
    }
    return -1;
}

void CReportCtrl::NotifyStateChanged(int row) {
    if (stateChanged_) {
        stateChanged_(row, *this);
    }
}

void CReportCtrl::UncheckOthers(int row) {
    for (int other = 0; other < rowCount(); ++other) {
        if (other != row && IsChecked(other)) {
            SetChecked(other, false);
            NotifyStateChanged(other);
        }
    }
}

// The flags are applied in a fixed order, the setting one of each pair first, so when both are
// given the clearing one wins. The callback runs for a check or uncheck even if the mark was
// already so.
int CReportCtrl::SetItemStates(int row, unsigned flags) {
    if (!IsRowValid(row)) {
        return 0;
    }
    if (flags & kSelected) {
        SelectRow(row, true);
    }
    if (flags & kUnselected) {
        SelectRow(row, false);
    }
    if (flags & kChecked) {
        SetChecked(row, true);
        NotifyStateChanged(row);
        // Here the row's own callback comes before those of the rows that lose their mark; on a
        // click HandleMouse does it the other way round.
        if (checkboxStyle_ == kSingleCheck) {
            UncheckOthers(row);
        }
    }
    if (flags & kUnchecked) {
        SetChecked(row, false);
        NotifyStateChanged(row);
    }
    if (flags & kFocused) {
        FocusRow(row, true);
    }
    if (flags & kUnfocused) {
        FocusRow(row, false);
    }
    return 1;
}

int CReportCtrl::SetAllItemStates(unsigned mask, unsigned flags) {
    // Matching is decided before any change, so a flag set on one row does not alter the rest.
    std::vector<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (RowMatches(row, mask)) {
            rows.push_back(row);
        }
    }
    for (int row : rows) {
        SetItemStates(row, flags);
    }
    return static_cast<int>(rows.size());
}

int CReportCtrl::MoveTo(int row, int newIndex) {
    if (!IsRowValid(row)) {
        return -1;
    }
    EndEdit(true);
    // The target is the row's final index, so the largest one is rowCount() - 1; MoveToTop and
    // MoveToBottom rely on this clamp.
    const int target = std::clamp(newIndex, 0, rowCount() - 1);
    if (target == row) {
        return target;
    }
    const unsigned states = GetItemStates(row);
    std::vector<QTableWidgetItem*> cells;
    for (int column = 0; column < columnCount(); ++column) {
        // Taking the items out first passes ownership to this method; removeRow would delete them
        // otherwise.
        cells.push_back(takeItem(row, column));
    }
    removeRow(row);
    // No correction for the removed row is needed: moving row 1 of 5 to 3 leaves 4 rows, and
    // inserting at 3 puts it at index 3 of 5 again.
    insertRow(target);
    for (int column = 0; column < columnCount(); ++column) {
        setItem(target, column, cells[column]);
    }
    // Selection and focus belong to the index and are lost with the removed row, so they are set
    // anew. Text, check mark, colours and caller data came along in the cells, without a callback.
    SelectRow(target, (states & kSelected) != 0);
    if (states & kFocused) {
        FocusRow(target, true);
    }
    return target;
}

QRect CReportCtrl::CellRect(int row, int column) const {
    const QRect cell = visualRect(model()->index(row, column));
    // visualRect counts from the viewport, which lies below the header; adding the viewport's
    // corner gives the list's own coordinates.
    return cell.translated(viewport()->geometry().topLeft());
}

int CReportCtrl::StartEdit(int row, int column) {
    if (!editable_ || !IsRowValid(row) || column < 0 || column >= columnCount()) {
        return 0;
    }
    // Asking again for the cell being edited keeps the typed text and the cursor.
    if (row == editRow_ && column == editColumn_) {
        return 1;
    }
    EndEdit(true);
    // The cell is recorded before the begin callback runs, so the callback can read EditRow and
    // EditColumn to place its own editor.
    editRow_ = row;
    editColumn_ = column;
    selectionModel()->clearSelection();
    SelectRow(row, true);
    FocusRow(row, true);

    int editStyle = 0;
    // With 0 the edit still counts as running: the cell stays recorded, so Enter messages, the
    // wheel and EndEdit act on it. editBoxInUse_ stays false, which keeps EndEdit from reading the
    // list's own box.
    if (beginEdit_ && beginEdit_(*this, editStyle) == 0) {
        return 0;
    }
    const int format = ColumnFormatOf(column);
    // The box is reused while the column format stays the same. Deleting it also clears the
    // QPointer.
    if (editBox_ == nullptr || format != lastEditFormat_) {
        delete editBox_;
        editBox_ = new QLineEdit(viewport());
        editBox_->setAlignment(AlignmentOfColumnFormat(format));
        editBox_->installEventFilter(this);
        lastEditFormat_ = format;
    }
    editBox_->setValidator((editStyle & kEditDigitsOnly)
                               ? new QRegularExpressionValidator(
                                     QRegularExpression(QStringLiteral("[0-9]*")), editBox_)
                               : nullptr);
    editBox_->setFont(font());
    // No translation as in CellRect, since the box is a child of the viewport.
    editBox_->setGeometry(visualRect(model()->index(row, column)));
    editBox_->setMaxLength(kMaxEditLength);
    editBox_->setText(GetItemText(row, column).left(kMaxEditLength));
    editBox_->show();
    editBox_->selectAll();
    editBox_->setFocus(Qt::OtherFocusReason);
    editBoxInUse_ = true;
    return 1;
}

// The result says only that the box's text differed from the cell's. It is also 1 when the text
// was dropped or refused by the validator.
int CReportCtrl::EndEdit(bool commit) {
    // An end-edit callback or validator that sets a cell's text would end the edit again.
    if (ending_) {
        return 0;
    }
    // The guard is reset on every way out, including the early returns below.
    const QScopedValueRollback<bool> ending(ending_, true);
    // The end callback is asked on each call that is not nested, even with no cell being edited.
    // When it returns 0 the list neither reads its box nor writes the cell.
    if (endEdit_) {
        int result = 0;
        if (endEdit_(*this, commit, result) == 0) {
            editRow_ = editColumn_ = -1;
            editBoxInUse_ = false;
            return result;
        }
    }
    if (editRow_ < 0) {
        return 0;
    }
    const int row = editRow_;
    const int column = editColumn_;
    // Forget the cell first: what follows may end the edit again (focus changes, callbacks).
    editRow_ = editColumn_ = -1;
    bool differs = false;
    if (editBoxInUse_ && editBox_ != nullptr) {
        editBoxInUse_ = false;
        differs = editBox_->text() != GetItemText(row, column);
        if (commit && differs && (!validate_ || validate_(*editBox_, *this) != 0)) {
            // The cell is looked up only after the validator has run, since that may have changed
            // the list, and the text is read from the box again, so a correction made by the
            // validator is what gets stored.
            if (QTableWidgetItem* cell = Cell(row, column)) {
                cell->setText(editBox_->text());
                emit textNotified(row, column);
            }
        }
        editBox_->hide();
        setFocus(Qt::OtherFocusReason);
    }
    return differs ? 1 : 0;
}

// Rebuilds the style option the cell would be drawn with and asks the style where the check box
// lies.
bool CReportCtrl::HitsCheckBox(int row, QPoint point) const {
    if (checkboxStyle_ == kNoCheckboxes || !IsRowValid(row) || columnCount() == 0) {
        return false;
    }
    const QModelIndex index = model()->index(row, 0);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = IsChecked(row) ? Qt::Checked : Qt::Unchecked;
    QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    if (box.isEmpty()) {
        // A style that reports no rectangle gets a square at the cell's left edge, as wide as the
        // row is high: 20 by 20 for a row of 20.
        box = QRect(option.rect.topLeft(), QSize(option.rect.height(), option.rect.height()));
    }
    return box.contains(point);
}

void CReportCtrl::HandleMouse(QMouseEvent* event, bool doubleClick) {
    const QPoint point = event->position().toPoint();
    const int row = rowAt(point.y());
    // These values must be taken before EndEdit and the base class run: the first clears editRow_,
    // the second changes selection and focus. A click below the last row gives row -1, which reads
    // as unchecked with no states.
    const bool checkedBefore = IsChecked(row);
    const bool wasEditing = editRow_ >= 0;
    const unsigned statesBefore = GetItemStates(row);
    const bool wasSelectedAndFocused =
        (statesBefore & kSelected) != 0 && (statesBefore & kFocused) != 0;

    EndEdit(true);
    if (doubleClick) {
        QTableWidget::mouseDoubleClickEvent(event);
    } else {
        QTableWidget::mousePressEvent(event);
    }
    // The list's own handling of a click on a check box turns the mark over.
    if (event->button() == Qt::LeftButton && HitsCheckBox(row, point)) {
        SetChecked(row, !checkedBefore);
    }

    const bool checkChanged =
        IsRowValid(row) && checkboxStyle_ != kNoCheckboxes && IsChecked(row) != checkedBefore;
    if (checkChanged) {
        if (checkboxStyle_ == kFixedChecks) {
            // The mark is put back and the method returns before any callback or signal, so to the
            // owner a fixed mark never changed.
            SetChecked(row, checkedBefore);
            return;
        }
        if (checkboxStyle_ == kSingleCheck && IsChecked(row)) {
            UncheckOthers(row);
        }
        NotifyStateChanged(row);
        selectionModel()->clearSelection();
        SelectRow(row, true);
        FocusRow(row, true);
        emit checkNotified(row, MouseMessageOf(event->button(), doubleClick));
    }

    // An edit starts only on a click in a row that was already selected and focused: the first
    // click picks the row, the next one edits. A click that ended an edit or changed a mark does
    // not start one. Beside the columns columnAt gives -1, which StartEdit refuses.
    if (event->button() == Qt::LeftButton && editable_ && !checkChanged && !wasEditing &&
        wasSelectedAndFocused) {
        StartEdit(row, columnAt(point.x()));
    }
}

void CReportCtrl::mousePressEvent(QMouseEvent* event) {
    HandleMouse(event, false);
}

void CReportCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    HandleMouse(event, true);
}

void CReportCtrl::keyPressEvent(QKeyEvent* event) {
    // The space bar would toggle check marks behind the parent's back.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void CReportCtrl::wheelEvent(QWheelEvent* event) {
    if (editRow_ >= 0) {
        // The wheel step is used up by ending the edit; the list scrolls from the next one on.
        EndEdit(false);
        event->accept();
        return;
    }
    QTableWidget::wheelEvent(event);
}

bool CReportCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editBox_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // Swallowed so that Tab does not move the focus out of the box while the edit is
                // still running.
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                EndEdit(true);
                // Returning true keeps the key from the box, which the edit's end has hidden by
                // now.
                return true;
            case Qt::Key_Escape:
                EndEdit(false);
                return true;
            default:
                break;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

bool CReportCtrl::event(QEvent* event) {
    if (auto* message = platform::WindowMessageEvent::From(event)) {
        if (message->Message().message == kKeyDownMessage &&
            message->Message().wParam == kEnterKey && editRow_ >= 0) {
            EndEdit(true);
        }
        // Window messages end here whether or not they meant anything to the list; the base class
        // does not see them.
        return true;
    }
    return QTableWidget::event(event);
}

}  // namespace rx::controls
