/*
 * Edits the macros on working copies, which reach the key store only through Commit. Load copies
 * the stored macros into records_, and current_ is the index of the one on screen, or -1. Its
 * actions live in the list rows, packed into the item data, so StorePage must bring rows and cycle
 * count back into the record before another macro is shown or the records are measured or
 * committed. Recorded keys enter the same rows through InsertAction. While the page itself changes
 * the macro list, busy_ keeps SelectionChanged from acting.
 */
#include "ui/dialogs/MacroPage.h"

#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <mutex>

#include "lang/LanguageTables.h"
#include "lang/TextFormat.h"
#include "model/KeyCatalogue.h"
#include "platform/LittleEndian.h"
#include "platform/StoreLocks.h"
#include "ui/dialogs/KeyMessageRules.h"

namespace rx::ui {

namespace {

constexpr int kKeyColumn = 0;
constexpr int kDirectionColumn = 1;
constexpr int kDelayColumn = 2;
constexpr int kColumnWidth = 65;
constexpr std::uint32_t kGrayText = 0x00808080;
constexpr std::uint32_t kSingleEventPressDelayMs = 2;
// Marks a macro made on this page since the last Load or Commit; both of these reset the flag to
// 0.
constexpr std::uint16_t kNewFlag = 1;
// The key column offers the keys of list positions 0 to 105.
constexpr std::uint16_t kLastChoosableListPosition = 105;
constexpr int kKeyChoiceRows = 20;
constexpr int kDirectionChoiceRows = 6;

const char16_t* DirectionText(model::KeyDirection direction) {
    return direction == model::KeyDirection::Press ? u"\u2193" : u"  \u2191";
}

// The new flag and play mode are fields the record class leaves to its users.
std::uint16_t ReadWord(const model::MacroRecord& record, std::size_t offset) {
    return GetLe16(record.Bytes(), offset);
}

// The bytes are copied out, patched and made into a record again, which then replaces the old one
// as a whole.
void WriteWord(model::MacroRecord& record, std::size_t offset, std::uint16_t value) {
    std::array<std::uint8_t, model::kMacroRecordSize> bytes;
    std::copy(record.Bytes().begin(), record.Bytes().end(), bytes.begin());
    PutLe16(bytes, offset, value);
    record = model::MacroRecord::FromBytes(bytes);
}

bool IsNew(const model::MacroRecord& record) {
    return ReadWord(record, model::kMacroNewFlagOffset) == kNewFlag;
}

// The decimal number the trimmed text begins with, at most 1000; nullopt without a digit.
std::optional<long long> LeadingNumber(const QString& text) {
    std::optional<long long> value;
    for (const QChar c : text.trimmed()) {
        if (!c.isDigit()) {
            break;
        }
        // The limit applies at each digit, so a long text cannot overflow: 99999 runs through 9,
        // 99, 999, 1000 and 1000. It lies above 255, so callers still see that the number is too
        // large.
        value = std::min<long long>(value.value_or(0) * 10 + c.digitValue(), 1000);
    }
    return value;
}

}  // namespace

// The delay takes the upper 32 bits, the key id bits 16 to 31 and the direction the lowest 16.
// Delay 20, key id 5 and direction 1 give 0x0000001400050001. This needs a uintptr_t of 64 bits,
// and UnpackAction must follow the same layout.
std::uintptr_t PackAction(const model::MacroAction& action) {
    return (static_cast<std::uint64_t>(action.delayMs) << 32) |
           (static_cast<std::uint64_t>(action.keyId) << 16) |
           static_cast<std::uint16_t>(action.direction);
}

model::MacroAction UnpackAction(std::uintptr_t data) {
    const auto word = static_cast<std::uint64_t>(data);
    return {static_cast<std::uint32_t>(word >> 32), static_cast<std::uint16_t>(word >> 16),
            static_cast<model::KeyDirection>(word & 0xFFFF)};
}

// Reads the digits the text begins with, limits the number to kMaxTypedDelayMs and rounds down to
// whole tens: 127 gives 120, while 9 and an empty text give 0. The flag reports the limit, not the
// rounding, and may be null.
std::uint32_t TypedDelay(const QString& text, bool* tooLong) {
    std::uint64_t value = 0;
    for (const QChar c : text) {
        if (!c.isDigit()) {
            break;
        }
        // Holding the value at this bound keeps the next multiplication by ten within 64 bits, and
        // the bound is still beyond any 32-bit delay.
        value = std::min<std::uint64_t>(value * 10 + c.digitValue(), 1'000'000'000'000ull);
    }
    const bool over = value > kMaxTypedDelayMs;
    if (tooLong != nullptr) {
        *tooLong = over;
    }
    const auto delay = static_cast<std::uint32_t>(over ? kMaxTypedDelayMs : value);
    return delay - delay % 10;
}

// The result lies in 1 to 255: an empty text, letters or 0 give 1, 12x gives 12 and 300 gives 255.
int TypedCycles(const QString& text) {
    const std::optional<long long> value = LeadingNumber(text);
    return !value || *value < 1 ? 1 : static_cast<int>(std::min<long long>(*value, 255));
}

std::optional<QString> CyclesWhileTyping(const QString& text) {
    // More digits cannot bring a number above 255 back into range; anything else may still
    // become a count.
    const std::optional<long long> value = LeadingNumber(text);
    // 256 is replaced at once, whereas an empty field or a 0 stays as typed, so that the user can
    // go on.
    return value && *value > 255 ? std::optional<QString>(QStringLiteral("255")) : std::nullopt;
}

// One counter for the whole process, so numbering continues when a page is built anew; Add
// restarts it when there are no macros.
int& MacroNameCounter() {
    static int counter = 0;
    return counter;
}

MacroPage::MacroPage(Controls controls, model::KeyStore& store, platform::SettingsStore& settings,
                     platform::Prompt& prompt, MacroPageOwner& owner)
    : c_(std::move(controls)),
      store_(store),
      settings_(settings),
      prompt_(prompt),
      owner_(owner),
      recorder_(std::make_unique<platform::KeyCaptureFilter>()) {
    // Stops typing at the length a record's name can take. The macro list must be editable, or it
    // would have no line edit.
    c_.list.lineEdit()->setMaxLength(static_cast<int>(model::kMacroNameMaxChars));
}

MacroPage::~MacroPage() {
    // The recorder's callback captures this page, so it must be stopped before the members go.
    // Stopping also resets buttons, which therefore have to outlive the page.
    StopRecording();
}

QString MacroPage::Text(const char16_t* key) const {
    return QString::fromStdU16String(skin::LoadText(key, owner_.Language()));
}

// Taken before a prompt is shown and handed to StillAbout afterwards. By the time the user
// answers, the page may be gone or show another macro.
MacroPage::Question MacroPage::Asking() const {
    return {alive_, listSerial_, current_, CurrentMacroId()};
}

// The index alone would not do: after a deletion another macro can sit at the same place, which
// the id reveals, and a reload can bring back the same ids, which the list serial reveals.
bool MacroPage::StillAbout(const Question& question) const {
    // The page itself first: nothing of it is touched once it is gone.
    return !question.page.expired() && question.list == listSerial_ && question.macro == current_ &&
           question.macroId == CurrentMacroId();
}

void MacroPage::SetUpActionList() {
    auto& list = c_.actions;
    // The first call creates the columns and installs the callbacks. Later calls just rewrite the
    // headings in the present language; connecting again would handle each edit twice.
    if (list.columnCount() == 0) {
        list.InsertColumn(kKeyColumn, Text(u"MACRO_KEYS_TISHI"), controls::CReportCtrl::kAlignLeft,
                          kColumnWidth);
        list.InsertColumn(kDirectionColumn, Text(u"MACRO_ACTION_TISHI"),
                          controls::CReportCtrl::kAlignLeft, kColumnWidth);
        list.InsertColumn(kDelayColumn, Text(u"MACRO_DELAY_MS"), controls::CReportCtrl::kAlignLeft,
                          kColumnWidth);
        list.SetCheckboxStyle(controls::CReportCtrl::kNoCheckboxes);
        list.SetGridLines(true);
        list.SetEditable(true);
        list.SetEditCallbacks(
            [this](controls::CReportCtrl& l, int& style) { return BeginCellEdit(l, style); },
            [this](controls::CReportCtrl& l, bool commit, int& result) {
                return EndCellEdit(l, commit, result);
            });
        QObject::connect(&list, &controls::CReportCtrl::textNotified, &list,
                         [this](int row, int column) { OnDelayEdited(row, column); });
    } else {
        for (int column = 0; column < 3; ++column) {
            static constexpr std::array<const char16_t*, 3> kHeads = {
                u"MACRO_KEYS_TISHI", u"MACRO_ACTION_TISHI", u"MACRO_DELAY_MS"};
            list.horizontalHeaderItem(column)->setText(Text(kHeads[column]));
        }
    }
    list.SetItemTextColor(-1, kKeyColumn, kGrayText, false);
    list.SetItemTextColor(-1, kDirectionColumn, kGrayText, false);
}

// Returns 1 to leave a delay cell to the list's own editor, and 0 when a choice box of this page
// has been put over the cell. EndCellEdit makes the same distinction by cellChoice_.
int MacroPage::BeginCellEdit(controls::CReportCtrl& list, int& editStyle) {
    const int row = list.EditRow();
    const int column = list.EditColumn();
    if (column == kDelayColumn) {
        // Digits typed into the cell would otherwise be recorded as key actions.
        StopRecording();
        editStyle |= controls::CReportCtrl::kEditDigitsOnly;
        return 1;
    }
    // Keys and directions are chosen from a list put over the cell; a choice commits at once.
    auto* choice = new controls::CComboBox4ListCtrl(list.viewport());
    const model::MacroAction action = ActionAt(row);
    if (column == kKeyColumn) {
        for (std::uint16_t p = 0; p <= kLastChoosableListPosition; ++p) {
            choice->addItem(
                QString::fromStdU16String(model::NameOfListPosition(p, owner_.Language())));
        }
        // A key beyond the offered positions leaves the box without a choice, and EndCellEdit then
        // keeps that key unless the user picks another.
        const std::uint16_t position = model::ListPositionOfKeyId(action.keyId);
        choice->setCurrentIndex(position <= kLastChoosableListPosition ? position : -1);
        choice->setMaxVisibleItems(kKeyChoiceRows);
    } else {
        // The items stand in the order of the direction values, because the index is used as the
        // direction both here and in EndCellEdit.
        choice->addItem(QString::fromStdU16String(DirectionText(model::KeyDirection::Press)));
        choice->addItem(QString::fromStdU16String(DirectionText(model::KeyDirection::Release)));
        choice->setCurrentIndex(static_cast<int>(action.direction));
        choice->setMaxVisibleItems(kDirectionChoiceRows);
    }
    choice->setGeometry(list.CellRect(row, column));
    choice->SetTarget(
        &list, {controls::CReportCtrl::kKeyDownMessage, controls::CReportCtrl::kEnterKey, 0});
    choice->show();
    choice->setFocus();
    cellChoice_ = choice;
    return 0;
}

// Takes over the choice made in the box. The result becomes 1 when the action really changed;
// cancelling, a vanished row, no choice or the same choice leaves 0 and does not mark the page
// modified.
int MacroPage::EndCellEdit(controls::CReportCtrl& list, bool commit, int& result) {
    if (cellChoice_ == nullptr) {
        return 1;
    }
    const int row = list.EditRow();
    const int column = list.EditColumn();
    const int chosen = cellChoice_->currentIndex();
    cellChoice_->hide();
    // The call may come from an event of the box itself, so its deletion waits for the event loop.
    // The pointer is cleared at once to show that no box is open.
    cellChoice_->deleteLater();
    cellChoice_ = nullptr;
    result = 0;
    if (!commit || row < 0 || row >= list.rowCount() || chosen < 0) {
        return 0;
    }
    model::MacroAction action = ActionAt(row);
    if (column == kKeyColumn && chosen != model::ListPositionOfKeyId(action.keyId)) {
        action.keyId = model::KeyIdOfListPosition(static_cast<std::uint16_t>(chosen));
        list.SetItemText(
            row, kKeyColumn,
            QString::fromStdU16String(model::KeyName(action.keyId, owner_.Language())));
    } else if (column == kDirectionColumn && chosen != static_cast<int>(action.direction)) {
        action.direction = static_cast<model::KeyDirection>(chosen);
        list.SetItemText(row, kDirectionColumn,
                         QString::fromStdU16String(DirectionText(action.direction)));
    } else {
        return 0;
    }
    // StorePage reads the item data and not the cell texts, so a change missing here would show on
    // screen but be lost.
    list.SetItemData(row, PackAction(action));
    owner_.MarkModified();
    result = 1;
    return 0;
}

void MacroPage::OnDelayEdited(int row, int column) {
    if (column != kDelayColumn) {
        return;
    }
    bool tooLong = false;
    const std::uint32_t delay = TypedDelay(c_.actions.GetItemText(row, column), &tooLong);
    if (tooLong) {
        const Question asked = Asking();
        prompt_.Message(
            skin::FormatText(skin::LoadText(u"MACRO_ACTION_ERR_DELAY_MAX", owner_.Language()),
                             {std::int64_t{kMaxTypedDelayMs}}),
            u"", platform::PromptButtons::Ok, platform::PromptIcon::Warning, false);
        // The rows may have changed while the message was up, so both the macro and the row number
        // are checked before writing.
        if (!StillAbout(asked) || row >= c_.actions.rowCount()) {
            return;
        }
    }
    // Writes the number as it was taken back into the cell: a typed 127 then reads 120.
    SetRowDelay(row, delay);
    owner_.MarkModified();
}

// Replaces the working copies with the stored macros, dropping whatever was edited, and leaves
// none current; Show selects one afterwards.
void MacroPage::Load() {
    const QSignalBlocker blocker(c_.list);
    busy_ = true;
    // Makes StillAbout refuse any question asked about the previous list.
    ++listSerial_;
    c_.list.clear();
    records_.clear();
    {
        // Held for the copying alone; the controls are filled from the copies after it is
        // released.
        std::lock_guard lock(platform::KeyStoreLock());
        for (const model::MacroRecord& stored : store_.Macros()) {
            model::MacroRecord copy = stored;
            // Macros from the store are not new: Delete must ask about keys that play them, and
            // Commit must keep those keys.
            WriteWord(copy, model::kMacroNewFlagOffset, 0);
            records_.push_back(copy);
        }
    }
    for (const auto& record : records_) {
        c_.list.addItem(QString::fromStdU16String(record.Name()));
    }
    c_.list.setCurrentIndex(-1);
    c_.list.setEditText({});
    current_ = -1;
    busy_ = false;
    LoadCurrent();
}

void MacroPage::Empty() {
    // Recording stops first, so that no key can add a row to the list being emptied. The open cell
    // edit is then dropped before its row disappears.
    StopRecording();
    c_.actions.EndEdit(false);
    c_.actions.DeleteAllItems();
    const QSignalBlocker blocker(c_.list);
    ++listSerial_;
    c_.list.clear();
    records_.clear();
    current_ = -1;
}

// 0 stands for no current macro; the ids given out on this page begin at 1.
std::uint16_t MacroPage::CurrentMacroId() const {
    return current_ >= 0 && current_ < MacroCount() ? records_[current_].Id() : 0;
}

// On an initial show the macro with the stored id is selected, else the first. With ids 3 and 7, a
// stored 7 selects index 1 and a stored 9 selects index 0. Otherwise the selection stays, except
// that the first later visit selects the first macro when the stored value is 0.
void MacroPage::Show(bool initial, std::uint32_t storedValue) {
    auto select = [this](int index) {
        // SelectionChanged would store the rows on screen into the previous macro; here the rows
        // are simply replaced, so it is held off and current_ is set by hand.
        busy_ = true;
        c_.list.setCurrentIndex(index);
        busy_ = false;
        current_ = index;
        LoadCurrent();
    };
    if (initial) {
        int index = records_.empty() ? -1 : 0;
        for (int i = 0; i < MacroCount() && storedValue != 0; ++i) {
            if (records_[i].Id() == storedValue) {
                index = i;
                break;
            }
        }
        select(index);
        return;
    }
    if (firstVisit_) {
        firstVisit_ = false;
        if (storedValue == 0 && !records_.empty()) {
            select(0);
        }
    }
}

// Rebuilds the rows from the current record without saving the old ones, so callers that want to
// keep them call StorePage first. With no current macro the rows are emptied, the buttons disabled
// and the cycles field left as it is.
void MacroPage::LoadCurrent() {
    c_.actions.EndEdit(false);
    c_.actions.DeleteAllItems();
    const bool hasCurrent = current_ >= 0 && current_ < MacroCount();
    if (hasCurrent) {
        const model::MacroRecord& record = records_[current_];
        c_.cycles.setText(QString::number(record.Cycles()));
        // The flags keep the stored delays as they are and do not mark the page modified.
        for (std::size_t i = 0; i < record.ActionCount(); ++i) {
            InsertAction(record.Action(i), true, false, false);
        }
    }
    c_.actions.SetItemTextColor(-1, kKeyColumn, kGrayText, true);
    c_.actions.SetItemTextColor(-1, kDirectionColumn, kGrayText, true);
    SetActionButtonsEnabled(hasCurrent);
}

void MacroPage::SetActionButtonsEnabled(bool on) {
    for (auto* button : c_.actionButtons) {
        button->setEnabled(on);
    }
}

// The rows on screen must still belong to the macro at this index, so it runs before current_
// moves on. An index outside the records, such as -1 for no macro, is ignored.
void MacroPage::StorePage(int index) {
    if (index < 0 || index >= MacroCount()) {
        return;
    }
    model::MacroRecord& record = records_[index];
    record.SetCycles(static_cast<std::uint8_t>(TypedCycles(c_.cycles.text()) & 0xFF));
    model::MacroRecord rebuilt = record;
    // Actions are rewritten from the rows: clear the count, then append each row.
    WriteWord(rebuilt, model::kMacroActionCountOffset, 0);
    for (int row = 0; row < c_.actions.rowCount(); ++row) {
        // The list never holds more rows than a record takes.
        static_cast<void>(rebuilt.AppendAction(ActionAt(row)));
    }
    record = rebuilt;
}

model::MacroAction MacroPage::ActionAt(int row) const {
    return UnpackAction(c_.actions.GetItemData(row));
}

// Changes the packed action and the visible text together, so the two cannot drift apart.
void MacroPage::SetRowDelay(int row, std::uint32_t delay) {
    model::MacroAction action = ActionAt(row);
    action.delayMs = delay;
    c_.actions.SetItemData(row, PackAction(action));
    c_.actions.SetItemText(row, kDelayColumn, static_cast<unsigned>(delay));
}

// A row's delay is the pause after its action, while a recorded delay is the time before the new
// one. A new action therefore gives its delay to the row above and takes over that row's old
// delay. With A at 50 followed by B at 0, inserting X with 20 after A leaves A at 20, X at 50 and
// B at 0. Actions from storage keep their own delays.
void MacroPage::InsertAction(model::MacroAction action, bool fromStorage, bool mark,
                             bool afterSelection) {
    auto& list = c_.actions;
    // A full macro takes no further action; the call then changes nothing, not even the delay
    // above.
    if (list.rowCount() >= static_cast<int>(model::kMacroMaxActions)) {
        return;
    }
    // A record can hold other direction values, which would find no item in the direction box.
    if (static_cast<std::uint16_t>(action.direction) > 1) {
        action.direction = model::KeyDirection::Press;
    }
    int position = list.rowCount();
    const int selected = list.GetFirstItem(controls::CReportCtrl::kSelected);
    if (afterSelection && selected >= 0) {
        position = selected + 1;
    }
    if (!fromStorage) {
        // Position 0 occurs only in an empty list, where there is no earlier action to wait after.
        if (position == 0) {
            action.delayMs = 0;
        } else {
            const std::uint32_t aboveDelay = ActionAt(position - 1).delayMs;
            SetRowDelay(position - 1, action.delayMs);
            action.delayMs = aboveDelay;
        }
    }
    const int row = list.InsertItem(
        position, QString::fromStdU16String(model::KeyName(action.keyId, owner_.Language())));
    if (row < 0) {
        return;
    }
    list.SetItemText(row, kDirectionColumn,
                     QString::fromStdU16String(DirectionText(action.direction)));
    list.SetItemData(row, PackAction(action));
    list.SetItemText(row, kDelayColumn, static_cast<unsigned>(action.delayMs));
    if (mark) {
        list.SetItemTextColor(row, kKeyColumn, kGrayText, false);
        list.SetItemTextColor(row, kDirectionColumn, kGrayText, true);
        // The new row becomes the sole selection, so the next recorded key is inserted after it
        // and a recording keeps its order.
        list.SetAllItemStates(controls::CReportCtrl::kSelected, controls::CReportCtrl::kUnselected);
        list.SetItemStates(row, controls::CReportCtrl::kSelected | controls::CReportCtrl::kFocused);
        list.scrollToItem(list.item(row, 0));
        owner_.MarkModified();
    }
}

void MacroPage::Add() {
    if (MacroCount() >= static_cast<int>(model::kMaxMacros)) {
        prompt_.Message(skin::FormatText(skin::LoadText(u"MACRO_ERR_MAX", owner_.Language()),
                                         {std::int64_t{model::kMaxMacros}}),
                        u"", platform::PromptButtons::Ok, platform::PromptIcon::Warning, false);
        return;
    }
    if (records_.empty()) {
        MacroNameCounter() = 0;
    }
    const QString prefix = Text(u"MACRO_NEW_PREFIX");
    QString name;
    for (;;) {
        name = prefix + QString::number(++MacroNameCounter());
        // The test is by beginning, not equality: if a name starting with the prefix and 10
        // exists, number 1 counts as taken too and the search goes on to 2.
        const bool taken = std::any_of(records_.begin(), records_.end(), [&](const auto& r) {
            return QString::fromStdU16String(r.Name()).startsWith(name, Qt::CaseInsensitive);
        });
        if (!taken) {
            break;
        }
    }
    model::MacroRecord record;
    record.SetName(name.toStdU16String());
    record.SetCycles(1);
    WriteWord(record, model::kMacroNewFlagOffset, kNewFlag);
    // Takes the lowest free id: with 1, 2 and 4 in use it is 3. One is always free, as the count
    // was checked above. Ids of deleted macros come back this way, which is why the new flag is
    // needed.
    for (std::uint16_t id = 1; id <= model::kMaxMacros; ++id) {
        if (std::none_of(records_.begin(), records_.end(),
                         [id](const auto& r) { return r.Id() == id; })) {
            record.SetId(id);
            break;
        }
    }
    // Must come before current_ changes, or the edits of the macro shown until now would be lost.
    StorePage(current_);
    records_.push_back(record);
    busy_ = true;
    c_.list.addItem(name);
    c_.list.setCurrentIndex(MacroCount() - 1);
    busy_ = false;
    current_ = MacroCount() - 1;
    LoadCurrent();
    owner_.MarkModified();
}

// Removes the macro from the working copies only. Keys that play it keep their entries until
// Commit finds no owner for the id and resets them.
void MacroPage::Delete() {
    if (records_.empty() || current_ < 0) {
        return;
    }
    const model::MacroRecord& record = records_[current_];
    // An entry with a new macro's id can only mean an earlier owner of that id, so there is
    // nothing to ask about.
    if (!IsNew(record)) {
        bool played = false;
        {
            std::lock_guard lock(platform::KeyStoreLock());
            const int first = owner_.CurrentProfile() * model::kEntriesPerPage;
            const int count = std::min(model::kEntryCount, model::kEntryCount - first);
            for (int i = 0; i < count && !played; ++i) {
                if (i == model::kFirstGKeySlot) {
                    continue;
                }
                const int n = first + i;
                const model::KeyEntry entry =
                    store_.Entry(n / model::kEntriesPerPage, n % model::kEntriesPerPage);
                played = entry.type == model::KeyActionType::Macro && entry.value == record.Id();
            }
        }
        // The store lock has been released by now and is not held while the user decides.
        if (played) {
            const Question asked = Asking();
            const platform::PromptAnswer answer =
                prompt_.Message(skin::LoadText(u"MACRO_DELETE_CONFIRM_OF_KEYS", owner_.Language()),
                                u"", platform::PromptButtons::YesNo, platform::PromptIcon::Question,
                                false, platform::PromptAnswer::No);
            if (answer != platform::PromptAnswer::Yes || !StillAbout(asked)) {
                return;
            }
        }
    }
    const int removed = current_;
    records_.erase(records_.begin() + removed);
    busy_ = true;
    c_.list.removeItem(removed);
    // The macro above is shown next: removing index 2 selects 1, removing index 0 selects the one
    // that moves up into its place, and removing the last remaining one gives -1.
    const int next = records_.empty() ? -1 : std::max(0, removed - 1);
    c_.list.setCurrentIndex(next);
    busy_ = false;
    current_ = next;
    LoadCurrent();
    owner_.MarkModified();
}

// The order matters: the rows are stored under the old index before the new macro's rows replace
// them.
void MacroPage::SelectionChanged(int index) {
    if (busy_) {
        return;
    }
    StorePage(current_);
    current_ = index;
    LoadCurrent();
}

void MacroPage::Renamed(const QString& text) {
    // The list writes an item's new text into its edit field, which puts the cursor at the end;
    // the user types on where the cursor was.
    QLineEdit& edit = *c_.list.lineEdit();
    const int cursor = edit.cursorPosition();
    if (!records_.empty()) {
        if (current_ < 0) {
            return;
        }
        c_.list.setItemText(current_, text);
        records_[current_].SetName(text.toStdU16String());
    } else {
        // Typing a name while there are no macros creates the first one. Id 1 is free because the
        // list is empty, and the new flag keeps old key entries with that id from playing it.
        model::MacroRecord record;
        record.SetName(text.toStdU16String());
        record.SetCycles(1);
        record.SetId(1);
        WriteWord(record, model::kMacroNewFlagOffset, kNewFlag);
        records_.push_back(record);
        busy_ = true;
        c_.list.insertItem(0, text);
        c_.list.setCurrentIndex(0);
        busy_ = false;
        current_ = 0;
        LoadCurrent();
    }
    edit.setCursorPosition(cursor);
    owner_.MarkModified();
}

void MacroPage::CyclesEdited() {
    if (const std::optional<QString> replaced = CyclesWhileTyping(c_.cycles.text())) {
        c_.cycles.setText(*replaced);
    }
    owner_.MarkModified();
}

void MacroPage::CyclesFinished() {
    const QString taken = QString::number(CycleCount());
    // Setting the text moves the cursor to the end, so a field that already shows the right number
    // is left alone.
    if (c_.cycles.text() != taken) {
        c_.cycles.setText(taken);
    }
}

// The setting is named by a text of the language file, so languages with different wordings keep
// separate choices.
std::u16string MacroPage::RecordDelayValueName() const {
    return skin::LoadText(u"MACRO_ACTION_RECORD_DELAY", owner_.Language());
}

void MacroPage::ReadRecordDelayMode() {
    const auto key = platform::AppSettingsKey(u"PROFILES");
    const auto stored = settings_.ReadString(key, RecordDelayValueName());
    // Only a stored 1 turns measured delays on; a missing or different value counts as 0. Writing
    // the result back leaves a valid value behind.
    recordDelayMode_ = stored.value_or(u"0") == u"1" ? 1 : 0;
    settings_.WriteString(key, RecordDelayValueName(), recordDelayMode_ ? u"1" : u"0");
    c_.recordDelay.setChecked(recordDelayMode_ == 1);
}

void MacroPage::RecordDelayClicked() {
    recordDelayMode_ = recordDelayMode_ ? 0 : 1;
    settings_.WriteString(platform::AppSettingsKey(u"PROFILES"), RecordDelayValueName(),
                          recordDelayMode_ ? u"1" : u"0");
    c_.recordDelay.setChecked(recordDelayMode_ == 1);
}

void MacroPage::ToggleRecording() {
    if (recording_) {
        StopRecording();
        return;
    }
    if (current_ < 0) {
        return;
    }
    recording_ = true;
    c_.record.setText(Text(u"MACRO_ACTION_STOP_RECORD"));
    c_.record.SetSelected(true, true);
    // Adding, deleting or choosing another macro would replace the rows that the recording is
    // writing to.
    c_.add.setEnabled(false);
    c_.remove.setEnabled(false);
    c_.list.setEnabled(false);
    // The first recorded key measures its delay from the start of the recording. In an empty list
    // that delay is dropped by InsertAction.
    lastTick_ = owner_.TickCount();
    recorder_->Start([this](std::uint32_t vk, std::uint32_t lParam) { OnRecordedKey(vk, lParam); },
                     owner_.RecordingGrabber(), &PassesKeyMessage);
}

void MacroPage::StopRecording() {
    // Makes repeated calls harmless; the destructor, Empty and the delay editor call this without
    // knowing whether a recording runs.
    if (!recording_) {
        return;
    }
    recording_ = false;
    recorder_->Stop();
    c_.record.setText(Text(u"MACRO_ACTION_RECORD"));
    c_.record.SetSelected(false, true);
    c_.add.setEnabled(true);
    c_.remove.setEnabled(true);
    c_.list.setEnabled(true);
}

void MacroPage::OnRecordedKey(std::uint32_t virtualKey, std::uint32_t lParam) {
    const std::uint16_t keyId = model::KeyIdOfKeyMessage(virtualKey, lParam);
    if (keyId == 0 || IsMultimediaKey(keyId)) {
        return;
    }
    const bool release = (lParam & kKeyReleaseBit) != 0;
    // A held key repeats its press, and only the first one is recorded. Release messages carry the
    // repeat bit as well, so the release bit must be tested too, or no release would be recorded.
    if (!release && (lParam & kKeyRepeatBit) != 0) {
        return;
    }
    // A key the keyboard reports by its release alone is recorded from the release, as a press
    // and a release; where the desktop also delivers its press, that press adds nothing.
    if (model::IsSingleEventKey(keyId) && !release) {
        return;
    }
    const std::uint32_t now = owner_.TickCount();
    const bool fixed = recordDelayMode_ == 0;
    if (model::IsSingleEventKey(keyId)) {
        InsertAction({fixed ? kFixedRecordDelayMs : kSingleEventPressDelayMs, keyId,
                      model::KeyDirection::Press},
                     false, true, true);
    }
    // In mode 0 the delay is fixed, otherwise it is the time since the last recorded key. The
    // unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 it is 32 ms.
    InsertAction({fixed ? kFixedRecordDelayMs : now - lastTick_, keyId,
                  release ? model::KeyDirection::Release : model::KeyDirection::Press},
                 false, true, true);
    // Ignored messages return earlier and do not move this mark, so their time counts towards the
    // next recorded key.
    lastTick_ = now;
}

// No other row's delay is adjusted, so the pause of the deleted action goes with it.
void MacroPage::DeleteAction() {
    const int row = c_.actions.GetFirstItem(controls::CReportCtrl::kSelected);
    if (row >= 0) {
        c_.actions.DeleteItem(row, true);
    }
    owner_.MarkModified();
}

void MacroPage::ClearActions() {
    if (c_.actions.rowCount() > 0) {
        const Question asked = Asking();
        const platform::PromptAnswer answer =
            prompt_.Message(skin::LoadText(u"MACRO_ACTION_CLEAR_CONFIRM", owner_.Language()), u"",
                            platform::PromptButtons::YesNo, platform::PromptIcon::Question, false,
                            platform::PromptAnswer::No);
        // Checked before the answer is looked at, because even marking the page modified would
        // touch a page that may be gone.
        if (!StillAbout(asked)) {
            return;
        }
        if (answer == platform::PromptAnswer::Yes) {
            c_.actions.DeleteAllItems();
        }
    }
    owner_.MarkModified();
}

void MacroPage::MoveAction(int command) {
    auto& list = c_.actions;
    const int row = list.GetFirstItem(controls::CReportCtrl::kSelected);
    int moved = -1;
    switch (command) {
        case kActionTopId:
            moved = list.MoveToTop(row);
            break;
        case kActionUpId:
            moved = list.MoveUp(row);
            break;
        case kActionDownId:
            moved = list.MoveDown(row);
            break;
        // Any command other than the three above moves the action to the bottom.
        default:
            moved = list.MoveToBottom(row);
            break;
    }
    if (moved >= 0) {
        list.scrollToItem(list.item(moved, 0));
    }
    list.setFocus();
    owner_.MarkModified();
}

model::MacroSpaceUse MacroPage::MeasureSpace(std::size_t capacity) {
    // The rows on screen may be newer than their record, so they are stored first and the
    // measurement includes them.
    StorePage(current_);
    return model::MeasureMacroSpace(records_, capacity);
}

// Brings the key entries of all pages into line with the edited macros, then stores the macros.
// The lock spans both steps, so another holder of it does not meet entries that refer to macros
// not yet stored.
int MacroPage::Commit() {
    const int n = MacroCount();
    StorePage(current_);
    std::lock_guard lock(platform::KeyStoreLock());
    for (int e = 0; e < model::kEntryCount; ++e) {
        const int page = e / model::kEntriesPerPage;
        const int slot = e % model::kEntriesPerPage;
        model::KeyEntry entry = store_.Entry(page, slot);
        if (entry.type != model::KeyActionType::Macro) {
            continue;
        }
        // Value 0 is a macro key with no macro chosen; it gets the first macro, or stays as it is
        // when there are none. The entry is not examined again in this pass, so a first macro that
        // is new does not reset it.
        if (entry.value == 0) {
            if (n > 0) {
                entry.value = records_[0].Id();
                store_.SetEntry(page, slot, entry);
                owner_.EnableApply();
            }
            continue;
        }
        const auto owner = std::find_if(records_.begin(), records_.end(),
                                        [&](const auto& r) { return r.Id() == entry.value; });
        if (owner == records_.end() || IsNew(*owner)) {
            // The id was freed, or given to a new macro: the key must not play a stranger.
            entry.type = model::KeyActionType::Default;
            store_.SetEntry(page, slot, entry);
            owner_.ResetKeyPrompt(e);
            owner_.EnableApply();
        }
    }
    // Must follow the loop, which relies on the flags. From now on the ids belong to these macros,
    // and the next Commit keeps the keys assigned to them.
    for (auto& record : records_) {
        WriteWord(record, model::kMacroNewFlagOffset, 0);
    }
    return store_.SetMacros(records_);
}

}  // namespace rx::ui
