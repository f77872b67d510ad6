// The key assignment dialog: gives one key or G key of the current profile another key or mouse
// action, a macro, a multimedia key or a keyboard function, or its own function back. One
// instance, made at the first opening, lives with the main window and is shown modally for each
// key; what it applies goes into the key store and waits there for the main window's Apply. Its
// decoded pictures go back to the system while it is closed.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

#include "controls/CBaseDialog.h"
#include "controls/CPngButton.h"
#include "controls/CReportCtrl.h"
#include "model/KeyStore.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "platform/qt/KeyCaptureFilter.h"
#include "ui/dialogs/KeyCaptureField.h"
#include "ui/dialogs/MacroMeter.h"
#include "ui/dialogs/MacroPage.h"
#include "ui/dialogs/MacroPageOwner.h"
#include "ui/host/MainWindowHost.h"
#include "ui/host/MainWindowServices.h"
#include "ui/host/WindowState.h"

namespace rx::ui {

inline constexpr int kCompositeTemplateId = 134;
inline constexpr int kCompositeApplyId = 1015;
inline constexpr int kKeyPageId = 1028;
inline constexpr int kMacroPageId = 1029;
inline constexpr int kMediaPageId = 1030;
inline constexpr int kFunctionPageId = 1031;
inline constexpr int kClearId = 1032;
inline constexpr int kMaskId = 1033;
inline constexpr int kKeyNameId = 1127;
inline constexpr int kMediaListId = 1128;
inline constexpr int kFunctionListId = 1129;
inline constexpr int kTitleId = 1131;
inline constexpr int kOnScreenKeyboardId = 1132;
inline constexpr int kKbId = 1185;
inline constexpr int kMouId = 1186;
inline constexpr int kMouseListId = 1187;
// Labels: the captions of the macro and single-key controls, then (from the heading on, in the
// larger type) the heading and the hints of the pages.
inline constexpr int kCyclesLabelId = 1130;
inline constexpr int kRecordDelayLabelId = 1133;
inline constexpr int kKbLabelId = 1134;
inline constexpr int kMouLabelId = 1135;
inline constexpr int kHeadingLabelId = 1199;
inline constexpr int kMacroNameLabelId = 1200;
inline constexpr int kSingleHintId = 1201;
inline constexpr int kMediaHintId = 1202;
inline constexpr int kFunctionHintId = 1203;

// The key ids the mouse list writes, in list order.
inline constexpr std::array<std::uint16_t, 5> kMouseKeyIds = {369, 370, 371, 353, 354};

class Vantor_DlgComposite : public controls::CBaseDialog, private MacroPageOwner {
    Q_OBJECT
  public:
    // A child of the host's window. It edits the state's current profile in the services' key
    // store and marks changes pending; the keys it edits are the window's.
    Vantor_DlgComposite(MainWindowHost& host, WindowState& state,
                        const MainWindowServices& services);
    ~Vantor_DlgComposite() override;

    // Opens the dialog for a key, G or macro button and runs it modally: 1 for OK, 0 for Cancel,
    // -1 for a control that shows no slot.
    int OpenForControl(int controlId);
    // Ends an open dialog as Cancel does.
    void CancelEditing();
    // Drops the faces the window's edited key shows as well: for a window that shows nothing.
    void ReleasePictures();

    // The slot the dialog was opened for, and what it will write.
    int TargetSlot() const { return targetSlot_; }
    int PendingType() const { return pendingType_; }
    std::uint16_t CapturedKey() const { return capturedKey_; }
    bool Modified() const { return modified_; }
    bool MacroOnly() const { return macroOnly_; }
    int OpenCount() const { return openCount_; }
    // Whether the single-key capture listens for a key, and the keyboard grab it or the recorder
    // holds for the dialog.
    bool Capturing() const { return capture_ && capture_->IsCapturing(); }
    bool HoldsKeyboardGrab() const { return platform::KeyboardGrabbedBy(*this); }
    MacroPage& Macros() { return *macroPage_; }
    const MacroMeter& Meter() const { return *meter_; }

    // What a click on control `id` does.
    void OnCommand(int id);
    // 1 when the entry was written; 0 when the dialog's opening ended meanwhile (a question about
    // a typed delay runs a nested event loop).
    int ApplyAssignment();
    void OnLanguage(int languageIndex);
    // Starts the single-key capture: it takes one key and stops. Only on the single-key page in KB
    // mode.
    void StartListening();
    // A key message from the single-key capture.
    void OnCapturedKey(std::uint32_t virtualKey, std::uint32_t lParam);

  protected:
    int OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    struct FaceSet {
        skin::StateSurface normal, over, down, disable;
        skin::SurfaceTuple Tuple() const { return {&normal, &over, &down, &disable, &down}; }
    };

    void CreateControls();
    int LoadFaces();
    // The dialog's own pictures: its faces and its background.
    void ReleaseOwnPictures();
    void PlaceControls();
    void PrepareOpening();
    void ShowPage(bool initial);
    void OnPageButton(int id);
    void SetKbMode(bool kb);
    void Clear();
    void SetModified(bool modified);
    void UpdateMeter();
    void StopListening();
    void StartOnScreenKeyboard();
    void CloseEditing();
    void Place();
    // The caption and the names screen readers give the controls, in the current language.
    void SetAccessibleNames();
    void OnOK();
    void OnCancel();
    QString Text(const char16_t* key) const;
    controls::CPngButton& Button(int id) { return *buttons_.at(id); }

    // What the macro page asks of the dialog.
    int CurrentProfile() const override;
    int Language() const override { return language_; }
    void MarkModified() override { SetModified(true); }
    void EnableApply() override;
    void ResetKeyPrompt(int entryNumber) override;
    QWidget* RecordingGrabber() override { return this; }

    // The window's key, G or macro button of a control id; null for other ids.
    controls::CPngButton* KeyButton(int controlId);
    void ShowEditingLook(controls::CPngButton& button, bool editing);

    MainWindowHost& host_;
    WindowState& state_;
    const MainWindowServices& services_;
    // The faces of the window's key being edited, and the ordinary ones it gets back.
    skin::StateSurface keyNormal_, keyOver_, keyDown_, keyDisable_;
    int language_ = 0;
    int targetControl_ = 0;
    int targetSlot_ = 0;
    // The profile whose entry the dialog edits: the window's current one at opening.
    int profile_ = 0;
    int pendingType_ = 0;
    std::uint16_t capturedKey_ = 0;
    std::uint32_t storedValue_ = 0;
    std::uint16_t storedParameter_ = 0;
    bool modified_ = false;
    bool macroOnly_ = false;
    bool editing_ = false;
    int openCount_ = 0;
    // Changes at every opening and closing: what a question was asked in.
    int opening_ = 0;

    std::array<FaceSet, 5> faces_;  // key, macro, macro-only, multimedia, function
    std::map<int, controls::CPngButton*> buttons_;
    std::map<int, QLabel*> labels_;
    KeyCaptureField* keyName_ = nullptr;
    QCheckBox* kb_ = nullptr;
    QCheckBox* mou_ = nullptr;
    QComboBox* mouseList_ = nullptr;
    QComboBox* mediaList_ = nullptr;
    QComboBox* functionList_ = nullptr;
    QComboBox* macroList_ = nullptr;
    controls::CReportCtrl* actions_ = nullptr;
    QLineEdit* cycles_ = nullptr;
    QCheckBox* recordDelay_ = nullptr;
    MacroMeter* meter_ = nullptr;
    std::unique_ptr<MacroPage> macroPage_;
    std::unique_ptr<platform::KeyCaptureFilter> capture_;
};

}  // namespace rx::ui
