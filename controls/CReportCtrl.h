// The multi-column list of the dialogs: a record per row (the caller's data and a text and
// background colour per cell), selection, check and focus states addressed by one set of flags,
// single-check mode, editing a cell in place, moving rows.
//
// The two notifications to the parent are Qt signals:
//   checkNotified(row, mouseMessage)  stands for kCheckNotification (42768): a click changed a
//                                     row's check mark; mouseMessage is one of the k*Button*
//                                     numbers below;
//   textNotified(row, column)         stands for kTextNotification (42770): an edit changed a
//                                     cell's text.
// Both are emitted synchronously, as the messages are sent. A posted window message
// {kKeyDownMessage, kEnterKey} ends an edit with commit, as the Enter key does; the drop-down of
// CComboBox4ListCtrl uses that.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTableWidget>
#include <cstdint>
#include <functional>

namespace rx::controls {

class CReportCtrl : public QTableWidget {
    Q_OBJECT
  public:
    static constexpr unsigned kCheckNotification = 42768;
    static constexpr unsigned kTextNotification = 42770;
    static constexpr unsigned kKeyDownMessage = 0x0100;
    static constexpr unsigned kEnterKey = 0x0D;
    // The mouse message a check notification names.
    static constexpr int kLeftButtonDown = 0x0201;
    static constexpr int kLeftButtonDoubleClick = 0x0203;
    static constexpr int kRightButtonDown = 0x0204;
    static constexpr int kRightButtonDoubleClick = 0x0206;
    static constexpr int kMiddleButtonDown = 0x0207;
    static constexpr int kMiddleButtonDoubleClick = 0x0209;

    // State flags, used both to ask and to set.
    static constexpr unsigned kAllRows = 1;
    static constexpr unsigned kSelected = 2;
    static constexpr unsigned kUnselected = 4;
    static constexpr unsigned kChecked = 8;
    static constexpr unsigned kUnchecked = 16;
    static constexpr unsigned kFocused = 32;
    static constexpr unsigned kUnfocused = 64;

    enum CheckboxStyle { kNoCheckboxes = 0, kCheckboxes = 1, kSingleCheck = 2, kFixedChecks = 3 };
    enum ColumnFormat { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2 };
    // Edit style bit a begin-edit callback can ask for: digits only.
    static constexpr int kEditDigitsOnly = 0x2000;
    static constexpr int kMaxEditLength = 100;
    // "No colour given": the system's text or window colour.
    static constexpr std::uint32_t kSystemColour = 0xFFFFFFFF;

    // Returns 0 to refuse the edited text.
    using ValidateCallback = std::function<int(QLineEdit& edit, CReportCtrl& list)>;
    // Returns 0 to keep the list's edit box away (the callback may place its own editor).
    using BeginEditCallback = std::function<int(CReportCtrl& list, int& editStyle)>;
    // Returns 0 to end the edit itself with `result` as EndEdit's result.
    using EndEditCallback = std::function<int(CReportCtrl& list, bool commit, int& result)>;
    using StateCallback = std::function<void(int row, CReportCtrl& list)>;

    explicit CReportCtrl(QWidget* parent = nullptr);
    ~CReportCtrl() override;

    void SetGridLines(bool on) { setShowGrid(on); }
    void SetCheckboxStyle(int style);
    int GetCheckboxStyle() const { return checkboxStyle_; }
    void SetEditable(bool on);
    bool IsEditable() const { return editable_; }
    void SetHeaderClickable(bool on);
    void SetEditCallbacks(BeginEditCallback begin, EndEditCallback end);
    void SetValidateCallback(ValidateCallback validate) { validate_ = std::move(validate); }
    void SetStateCallback(StateCallback changed) { stateChanged_ = std::move(changed); }

    // Returns the new column's index, or -1.
    int InsertColumn(int index, const QString& heading, int format, int width);
    int DeleteColumn(int index);
    // Returns the new row's index, or -1 (no columns yet).
    int InsertItem(int index, const QString& text);
    int DeleteItem(int row, bool selectNext);
    // Returns how many rows were deleted.
    int DeleteAllItems(unsigned mask = kAllRows);

    int SetItemText(int row, int column, const QString& text);
    int SetItemText(int row, int column, int value);
    int SetItemText(int row, int column, unsigned value);
    // "%f" with trailing zeros, then a trailing point, removed.
    int SetItemText(int row, int column, double value);
    int SetItemText(int row, int column, double value, int decimals);
    QString GetItemText(int row, int column) const;
    std::uintptr_t GetItemData(int row) const;
    int SetItemData(int row, std::uintptr_t data);
    // A row or column outside the list means all of them.
    void SetItemTextColor(int row, int column, std::uint32_t colour, bool redraw);
    void SetItemBkColor(int row, int column, std::uint32_t colour, bool redraw);

    unsigned GetItemStates(int row) const;
    bool RowMatches(int row, unsigned mask) const;
    int GetItemCount(unsigned mask = kAllRows) const;
    // The first matching row after `after` (-1 or less starts at row 0), or -1.
    int GetFirstItem(unsigned mask, int after = -1) const;
    int SetItemStates(int row, unsigned flags);
    int SetAllItemStates(unsigned mask, unsigned flags);

    // Returns the row's new index, or -1 for a row outside the list.
    int MoveTo(int row, int newIndex);
    int MoveUp(int row, int n = 1) { return MoveTo(row, row - n); }
    int MoveDown(int row, int n = 1) { return MoveTo(row, row + n); }
    int MoveToTop(int row) { return MoveTo(row, -1); }
    int MoveToBottom(int row) { return MoveTo(row, 0x7FFFFFFF); }

    int StartEdit(int row, int column);
    // Returns whether the edited text differed from the cell's.
    int EndEdit(bool commit);
    int EditRow() const { return editRow_; }
    int EditColumn() const { return editColumn_; }
    QLineEdit* EditBox() const { return editBox_; }
    // The cell's rectangle in the list's own coordinates, for editors placed over it.
    QRect CellRect(int row, int column) const;

  signals:
    void checkNotified(int row, int mouseMessage);
    void textNotified(int row, int column);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void HandleMouse(QMouseEvent* event, bool doubleClick);
    bool HitsCheckBox(int row, QPoint point) const;
    bool IsRowValid(int row) const { return row >= 0 && row < rowCount(); }
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    bool IsRowSelected(int row) const;
    void SelectRow(int row, bool selected);
    void FocusRow(int row, bool focused);
    // The state-changed callback, after every check or uncheck.
    void NotifyStateChanged(int row);
    void UncheckOthers(int row);
    void FillRow(int row);
    QTableWidgetItem* Cell(int row, int column) const;
    int ColumnFormatOf(int column) const;
    void SetCellColour(int row, int column, int role, std::uint32_t colour, bool redraw);

    bool editable_ = false;
    int editRow_ = -1;
    int editColumn_ = -1;
    bool editBoxInUse_ = false;
    bool ending_ = false;
    int checkboxStyle_ = kCheckboxes;
    int lastEditFormat_ = -1;
    QPointer<QLineEdit> editBox_;
    ValidateCallback validate_;
    BeginEditCallback beginEdit_;
    EndEditCallback endEdit_;
    StateCallback stateChanged_;
};

}  // namespace rx::controls
