// The macro page of the key assignment dialog: the macro list with private copies of the key
// store's macros, the action list of the current macro with its in-place delay edit and row
// moves, the recorder, and the commit that replaces the key store's macro list.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/CComboBox4ListCtrl.h"
#include "controls/CPngButton.h"
#include "controls/CReportCtrl.h"
#include "model/KeyStore.h"
#include "model/MacroBlock.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "platform/qt/KeyCaptureFilter.h"
#include "ui/dialogs/MacroPageOwner.h"

namespace rx::ui {

inline constexpr int kMacroAddId = 1017;
inline constexpr int kMacroDeleteId = 1018;
inline constexpr int kActionListId = 1019;
inline constexpr int kRecordId = 1020;
inline constexpr int kActionDeleteId = 1021;
inline constexpr int kActionClearId = 1022;
inline constexpr int kActionTopId = 1023;
inline constexpr int kActionUpId = 1024;
inline constexpr int kActionDownId = 1025;
inline constexpr int kActionBottomId = 1026;
inline constexpr int kRecordDelayId = 1027;
inline constexpr int kCyclesId = 1125;
inline constexpr int kMacroListId = 1126;

inline constexpr std::uint32_t kMaxTypedDelayMs = 40000;
inline constexpr std::uint32_t kFixedRecordDelayMs = 50;

// An action as a row of the action list carries it: delay, key id and direction in one word.
std::uintptr_t PackAction(const model::MacroAction& action);
model::MacroAction UnpackAction(std::uintptr_t data);

// A typed delay: digits read as a decimal number, at most 40000, rounded down to tens. `tooLong`
// tells whether the limit was applied; text without digits is 0.
std::uint32_t TypedDelay(const QString& text, bool* tooLong);
// The cycles typed: 1 to 255; nothing or below 1 gives 1, above 255 gives 255.
int TypedCycles(const QString& text);
// The cycles box while the user types: text above 255 becomes "255", anything else stays as typed
// (a leading 0 may be the start of "007"); nullopt when the text stays.
std::optional<QString> CyclesWhileTyping(const QString& text);

class MacroPage {
  public:
    struct Controls {
        QComboBox& list;
        controls::CReportCtrl& actions;
        QLineEdit& cycles;
        QCheckBox& recordDelay;
        controls::CPngButton& record;
        controls::CPngButton& add;
        controls::CPngButton& remove;
        // Record, delete action, clear, top, up, down, bottom.
        std::vector<controls::CPngButton*> actionButtons;
    };

    MacroPage(Controls controls, model::KeyStore& store, platform::SettingsStore& settings,
              platform::Prompt& prompt, MacroPageOwner& owner);
    ~MacroPage();

    void SetUpActionList();
    // Copies the store's macros into the list, none selected.
    void Load();
    // `storedValue` is the key entry's value as found at opening.
    void Show(bool initial, std::uint32_t storedValue);
    void BeginOpening() { firstVisit_ = true; }
    // 1 when committed; 0 when the list could not be copied (the store keeps its list).
    int Commit();
    void Empty();

    int CurrentMacro() const { return current_; }
    std::uint16_t CurrentMacroId() const;
    int CycleCount() const { return TypedCycles(c_.cycles.text()); }
    int MacroCount() const { return static_cast<int>(records_.size()); }
    const model::MacroRecord& Macro(int index) const { return records_[index]; }

    // Commands of the page's controls.
    void Add();
    void Delete();
    void SelectionChanged(int index);
    void Renamed(const QString& text);
    void CyclesEdited();
    // The user left the cycles box: it shows the value that is taken.
    void CyclesFinished();
    void RecordDelayClicked();
    void ToggleRecording();
    void DeleteAction();
    void ClearActions();
    void MoveAction(int command);

    // What the list takes of the keyboard's macro space as it stands, the page's rows included.
    model::MacroSpaceUse MeasureSpace(std::size_t capacity);

    bool Recording() const { return recording_; }
    void StopRecording();
    void ReadRecordDelayMode();
    int RecordDelayMode() const { return recordDelayMode_; }
    // A key message while recording.
    void OnRecordedKey(std::uint32_t virtualKey, std::uint32_t lParam);
    // Inserts a row; `fromStorage` keeps the action's own delay, `mark` selects and marks it,
    // `afterSelection` inserts below the selected row.
    void InsertAction(model::MacroAction action, bool fromStorage, bool mark, bool afterSelection);
    int ActionRows() const { return c_.actions.rowCount(); }
    model::MacroAction ActionAt(int row) const;

    // The drop-down over a key or direction cell while it is edited; null otherwise.
    controls::CComboBox4ListCtrl* CellChoice() const { return cellChoice_; }

  private:
    // What a question of the page was asked about. The question runs a nested event loop, in
    // which the keyboard may leave and the window close the dialog (emptying the lists) or the
    // page may go; its answer acts only on what is still there.
    struct Question {
        std::weak_ptr<const bool> page;
        int list;
        int macro;
        std::uint16_t macroId;
    };
    Question Asking() const;
    bool StillAbout(const Question& question) const;

    int BeginCellEdit(controls::CReportCtrl& list, int& editStyle);
    int EndCellEdit(controls::CReportCtrl& list, bool commit, int& result);
    void OnDelayEdited(int row, int column);
    void LoadCurrent();
    void StorePage(int index);
    void SetActionButtonsEnabled(bool on);
    void SetRowDelay(int row, std::uint32_t delay);
    std::u16string RecordDelayValueName() const;
    QString Text(const char16_t* key) const;

    Controls c_;
    model::KeyStore& store_;
    platform::SettingsStore& settings_;
    platform::Prompt& prompt_;
    MacroPageOwner& owner_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    // Changes whenever the list is loaded or emptied.
    int listSerial_ = 0;
    std::vector<model::MacroRecord> records_;
    int current_ = -1;
    bool busy_ = false;
    bool firstVisit_ = true;
    int recordDelayMode_ = 0;
    bool recording_ = false;
    std::uint32_t lastTick_ = 0;
    std::unique_ptr<platform::KeyCaptureFilter> recorder_;
    controls::CComboBox4ListCtrl* cellChoice_ = nullptr;
};

// The name counter for generated macro names; lives as long as the program.
int& MacroNameCounter();

}  // namespace rx::ui
