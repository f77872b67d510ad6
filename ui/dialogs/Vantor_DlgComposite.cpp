/*
 * Runs a modal editor for one key entry of the current profile. OpenForControl turns a control id
 * into a slot, PrepareOpening copies that slot's entry and fills the pages, and ShowPage shows the
 * page that fits pendingType_. Page buttons, check boxes and key capture change pendingType_, and
 * ApplyAssignment builds the new entry from it and from the controls of that page. The macro page
 * works on its own copies until ApplyAssignment commits them, so cancelling leaves the key store
 * alone. The counter opening_ lets code that resumes after a nested event loop see whether its
 * opening has ended.
 */
#include "ui/dialogs/Vantor_DlgComposite.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <mutex>

#include "controls/ControlId.h"
#include "controls/TabWalk.h"
#include "lang/LanguageTables.h"
#include "model/KeyCatalogue.h"
#include "platform/HeapRelease.h"
#include "platform/ProgramMessages.h"
#include "platform/StoreLocks.h"
#include "platform/qt/WindowMessage.h"
#include "skin/qt/Placement.h"
#include "ui/dialogs/DialogPlacement.h"
#include "ui/dialogs/FixedText.h"
#include "ui/dialogs/KeyMessageRules.h"
#include "ui/dialogs/KeyPromptText.h"
#include "ui/host/KeySlots.h"

namespace rx::ui {

namespace {

constexpr std::u16string_view kSection = u"BUTTONINFO";
constexpr std::uint16_t kPrintScreen = 311;
// Serves both as the number of texts loaded into the function list and as the bound for a stored
// index: 10 selects the last row, while 11 falls back to the first.
constexpr int kFunctionCount = 11;
constexpr std::uint32_t kLabelColour = 0x00E4E4E4;  // RGB(228, 228, 228)
// Passed to the language tables as the fallback for KEY_CAPTURE_LISTENING.
constexpr std::u16string_view kListeningFixed = u"Press the key to assign";
const QString kFace = QStringLiteral("Arial Unicode MS");
const QRect kMeterPlace(110, 424, 172, 30);

// Indexes faces_, so the order must stay that of the table in LoadFaces.
enum FaceIndex { kKeyFaces, kMacroFaces, kMacroOnlyFaces, kMediaFaces, kFunctionFaces };

// The keys the desktop would take from the capture: Super and Menu, taken on press and release
// whatever the KB choice.
bool IsDesktopKey(std::uint16_t keyId) {
    return keyId == 347 || keyId == 348 || keyId == 349;
}

// Desktop on-screen keyboards, looked up on the PATH by name: no shell, no command line.
constexpr std::array<const char*, 4> kOnScreenKeyboards = {"osk", "onboard", "florence",
                                                           "matchbox-keyboard"};

}  // namespace

// The four main_ pictures come from the host window and dress the key being edited. They are kept
// apart from the dialog's own faces because that key goes on showing them after the dialog is
// hidden.
Vantor_DlgComposite::Vantor_DlgComposite(MainWindowHost& host, WindowState& state,
                                         const MainWindowServices& services)
    : CBaseDialog(kCompositeTemplateId, &host.Window(), services.paths.compositeSkinFile,
                  services.paths.skinFolder),
      host_(host),
      state_(state),
      services_(services),
      keyNormal_(host.Window().LoadStateSurface(u"main_normal.jpg")),
      keyOver_(host.Window().LoadStateSurface(u"main_over.jpg")),
      keyDown_(host.Window().LoadStateSurface(u"main_down.jpg")),
      keyDisable_(host.Window().LoadStateSurface(u"main_disable.jpg")),
      capture_(std::make_unique<platform::KeyCaptureFilter>()) {
    setModal(true);
}

Vantor_DlgComposite::~Vantor_DlgComposite() {
    // The capture's callback holds this, so a capture still running has to end before the members
    // it uses are destroyed.
    capture_->Stop();
}

// Reads language_, which therefore has to be set before any caption or list text is loaded.
QString Vantor_DlgComposite::Text(const char16_t* key) const {
    return QString::fromStdU16String(skin::LoadText(key, language_));
}

// ----- one-time set-up -----

int Vantor_DlgComposite::OnInitDialog() {
    // A missing background picture counts as failure too, and the method returns before any
    // control is made.
    if (CBaseDialog::OnInitDialog() != 1 || Background().isNull()) {
        return 0;
    }
    if (LoadFaces() != 1) {
        ExitSilently();
        return 0;
    }
    CreateControls();
    // Placement finds the controls by id and dresses the buttons with faces_, so it needs both the
    // loaded faces and the created controls.
    PlaceControls();
    return 1;
}

// Builds file names from a prefix, so "media" gives media_normal.jpg, media_over.jpg and
// media_down.jpg. One missing picture fails the whole load with 0.
int Vantor_DlgComposite::LoadFaces() {
    // The row order must follow FaceIndex: row 1, "macro", becomes faces_[kMacroFaces]. The flag
    // tells whether the set has a disabled picture of its own.
    const std::array<std::pair<const char16_t*, bool>, 5> sets = {std::pair{u"key", false},
                                                                  {u"macro", true},
                                                                  {u"macro2", true},
                                                                  {u"media", false},
                                                                  {u"function", false}};
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::u16string prefix = sets[i].first;
        FaceSet& set = faces_[i];
        set.normal = LoadStateSurface(prefix + u"_normal.jpg");
        set.over = LoadStateSurface(prefix + u"_over.jpg");
        set.down = LoadStateSurface(prefix + u"_down.jpg");
        // Sets without a disabled picture use their normal one.
        set.disable = sets[i].second ? LoadStateSurface(prefix + u"_disable.jpg") : set.normal;
        if (!set.normal.HasPicture() || !set.over.HasPicture() || !set.down.HasPicture() ||
            !set.disable.HasPicture()) {
            return 0;
        }
    }
    return 1;
}

// Frees what this dialog alone paints with, and leaves out the four main_ pictures that the
// window's key still shows.
void Vantor_DlgComposite::ReleaseOwnPictures() {
    for (FaceSet& set : faces_) {
        for (skin::StateSurface* surface : {&set.normal, &set.over, &set.down, &set.disable}) {
            surface->Release();
        }
    }
    ReleaseBackground();
    platform::ReturnFreeMemory();
}

// ShowEditingLook hands the window's key the addresses of these four surfaces, on closing as well
// as on opening. This fuller release is therefore for a time when that key no longer needs to show
// them.
void Vantor_DlgComposite::ReleasePictures() {
    for (skin::StateSurface* surface : {&keyNormal_, &keyOver_, &keyDown_, &keyDisable_}) {
        surface->Release();
    }
    ReleaseOwnPictures();
}

void Vantor_DlgComposite::hideEvent(QHideEvent* event) {
    CBaseDialog::hideEvent(event);
    // The window's key keeps showing the key faces.
    ReleaseOwnPictures();
}

void Vantor_DlgComposite::CreateControls() {
    // The id ties a button together: Button finds it by id, its click reaches OnCommand with it,
    // and PlaceControls looks up its place for it. A new button needs an entry in each of these.
    // Ids 1 and 2 are OK and Cancel.
    for (int id : {1,
                   2,
                   kCompositeApplyId,
                   kKeyPageId,
                   kMacroPageId,
                   kMediaPageId,
                   kFunctionPageId,
                   kClearId,
                   kMaskId,
                   kTitleId,
                   kOnScreenKeyboardId,
                   kMacroAddId,
                   kMacroDeleteId,
                   kRecordId,
                   kActionDeleteId,
                   kActionClearId,
                   kActionTopId,
                   kActionUpId,
                   kActionDownId,
                   kActionBottomId}) {
        auto* button = new controls::CPngButton(this);
        controls::SetControlId(*button, id);
        buttons_[id] = button;
        // The id is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    }
    // The mask and the title are buttons used as pictures. Disabled, they take no clicks, and
    // ShowPage changes the mask's images with the page.
    Button(kMaskId).setEnabled(false);
    Button(kTitleId).setEnabled(false);
    Button(kCompositeApplyId).hide();  // the template's Apply has no place in the skin
    for (int id : {kCyclesLabelId, kRecordDelayLabelId, kKbLabelId, kMouLabelId, kHeadingLabelId,
                   kMacroNameLabelId, kSingleHintId, kMediaHintId, kFunctionHintId}) {
        auto* label = new QLabel(this);
        controls::SetControlId(*label, id);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setStyleSheet(QStringLiteral("color: #e4e4e4; background: transparent;"));
        labels_[id] = label;
    }
    // Tags a new control with its id and returns it with its own type, so creation and assignment
    // fit in one expression. The controls have the dialog as parent, which deletes them.
    const auto make = [this]<typename T>(T* control, int id) {
        controls::SetControlId(*control, id);
        return control;
    };
    keyName_ = make(new KeyCaptureField(this), kKeyNameId);
    kb_ = make(new QCheckBox(this), kKbId);
    mou_ = make(new QCheckBox(this), kMouId);
    recordDelay_ = make(new QCheckBox(this), kRecordDelayId);
    mouseList_ = make(new QComboBox(this), kMouseListId);
    mediaList_ = make(new QComboBox(this), kMediaListId);
    functionList_ = make(new QComboBox(this), kFunctionListId);
    macroList_ = make(new QComboBox(this), kMacroListId);
    // Text typed here renames the current macro through textEdited. Without NoInsert, pressing
    // Enter in an editable combo box would add the typed name as a further row.
    macroList_->setEditable(true);
    macroList_->setInsertPolicy(QComboBox::NoInsert);
    actions_ = make(new controls::CReportCtrl(this), kActionListId);
    cycles_ = make(new QLineEdit(this), kCyclesId);
    meter_ = new MacroMeter(this);

    connect(keyName_, &KeyCaptureField::listenRequested, this, [this] { StartListening(); });
    // The clicked signal comes from the user's click and not from setChecked, so SetKbMode can set
    // both boxes without calling itself again.
    connect(kb_, &QCheckBox::clicked, this, [this] { SetKbMode(true); });
    connect(mou_, &QCheckBox::clicked, this, [this] { SetKbMode(false); });
    connect(recordDelay_, &QCheckBox::clicked, this, [this] { macroPage_->RecordDelayClicked(); });
    // The textEdited signal is not sent for setText, so filling the box at opening does not count
    // as an edit.
    connect(cycles_, &QLineEdit::textEdited, this, [this] { macroPage_->CyclesEdited(); });
    connect(cycles_, &QLineEdit::editingFinished, this, [this] { macroPage_->CyclesFinished(); });
    // Unlike the edit signals, this one also fires when the program clears or fills the list. The
    // handler reads macroPage_, which is created at the end of this method, so the list must stay
    // untouched until then.
    connect(macroList_, &QComboBox::currentIndexChanged, this,
            [this](int index) { macroPage_->SelectionChanged(index); });
    connect(macroList_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { macroPage_->Renamed(text); });

    std::vector<controls::CPngButton*> actionButtons;
    // Relies on the ids running without a gap from 1020 to 1026. That yields seven buttons in the
    // order the macro page expects: record, delete, clear, top, up, down, bottom.
    for (int id = kRecordId; id <= kActionBottomId; ++id) {
        actionButtons.push_back(&Button(id));
    }
    // The page keeps references to these widgets and calls back into the dialog through the owner
    // interface. As a member it is destroyed before QWidget deletes the child widgets, so the
    // references stay valid for its whole life.
    macroPage_ = std::make_unique<MacroPage>(
        MacroPage::Controls{*macroList_, *actions_, *cycles_, *recordDelay_, Button(kRecordId),
                            Button(kMacroAddId), Button(kMacroDeleteId), actionButtons},
        services_.keyStore, services_.settings, services_.prompt,
        static_cast<MacroPageOwner&>(*this));
}

// Answers with the profile taken at opening, the same one ApplyAssignment writes to, rather than
// asking the window state again.
int Vantor_DlgComposite::CurrentProfile() const {
    return profile_;
}

void Vantor_DlgComposite::EnableApply() {
    state_.SetChangesPending(true);
}

void Vantor_DlgComposite::ResetKeyPrompt(int entryNumber) {
    host_.ResetKeyPrompt(entryNumber);
}

void Vantor_DlgComposite::PlaceControls() {
    const auto& layout = Layout();
    // These buttons take the key faces, and the next group takes the macro faces. The two tables
    // are separate for that reason, so moving a row also changes the button's look.
    for (const auto& [id, key] : std::initializer_list<std::pair<int, std::u16string_view>>{
             {kMaskId, u"CONTROL_MASK"},
             {kTitleId, u"CONTROL_TITLE"},
             {kOnScreenKeyboardId, u"CONTROL_OSK"},
             {kClearId, u"CONTROL_CLEAR"},
             {kMediaPageId, u"CONTROL_MEDIA"},
             {kMacroPageId, u"CONTROL_MACRO"},
             {kKeyPageId, u"CONTROL_KEY"},
             {kFunctionPageId, u"CONTROL_FUNCTION"},
             {1, u"CONTROL_OK"},
             {2, u"CONTROL_CANCEL"}}) {
        // A button the skin leaves out is disabled by the placement itself.
        static_cast<void>(
            skin::PlaceImageButton(Button(id), layout, kSection, key, faces_[kKeyFaces].Tuple()));
    }
    for (const auto& [id, key] : std::initializer_list<std::pair<int, std::u16string_view>>{
             {kMacroDeleteId, u"FUNC_MACRO_DELETE"},
             {kMacroAddId, u"FUNC_MACRO_ADD"},
             {kActionTopId, u"FUNC_MACRO_UP_TOP"},
             {kActionUpId, u"FUNC_MACRO_UP"},
             {kActionDownId, u"FUNC_MACRO_DOWN"},
             {kActionBottomId, u"FUNC_MACRO_DOWN_BOTTOM"},
             {kActionDeleteId, u"FUNC_MACRO_DELETE2"},
             {kActionClearId, u"FUNC_MACRO_CLEAR"},
             {kRecordId, u"FUNC_MACRO_RECORD"}}) {
        static_cast<void>(
            skin::PlaceImageButton(Button(id), layout, kSection, key, faces_[kMacroFaces].Tuple()));
    }
    // The key strings are looked up in the skin layout exactly as written. Changing the spelling
    // here without changing the skins leaves the control unplaced.
    for (const auto& [id, key] : std::initializer_list<std::pair<int, std::u16string_view>>{
             {kRecordDelayId, u"FUNC_MACRO_RECORD_DELAY"},
             {kActionListId, u"FUNC_MACRO_LIST2"},
             {kCyclesId, u"FUNC_MACRO_CYCLES"},
             {kCyclesLabelId, u"FUNC_MACRO_CYCLES_PROMPT"},
             {kSingleHintId, u"TISHI_SINGLE_STATIC"},
             {kMacroNameLabelId, u"MARCO_NAME_SETTING"},
             {kHeadingLabelId, u"KEY_SETTING"},
             {kMediaHintId, u"MEDIA_SETTING_TISHI"},
             {kFunctionHintId, u"FUNCTION_KEY_SETTING_TISHI"},
             {kRecordDelayLabelId, u"FUNC_MACRO_RECORD_DELAY2"},
             {kKeyNameId, u"FUNC_KEY_INPUT"},
             {kMediaListId, u"FUNC_MEDIA_SELECT"},
             {kMacroListId, u"FUNC_MACRO_LIST"},
             {kFunctionListId, u"FUNC_FUNCTION_SELECT"},
             {kKbId, u"FUNC_KEY_RADIO_KB"},
             {kKbLabelId, u"FUNC_KEY_RADIO_KB_STATIC"},
             {kMouId, u"FUNC_KEY_RADIO_MOU"},
             {kMouLabelId, u"FUNC_KEY_RADIO_MOU_STATIC"}}) {
        if (QWidget* control = controls::FindControl(*this, id)) {
            // A control the skin does not name keeps the place it was made with.
            static_cast<void>(skin::PlaceControl(*control, layout, kSection, key));
        }
    }
    // The meter sits between the on-screen keyboard button and OK unless the skin places it.
    if (skin::PlaceControl(*meter_, layout, kSection, u"FUNC_MACRO_METER") == 0) {
        meter_->setGeometry(kMeterPlace);
    }
    // The mouse list shares the key name's place below the check boxes' row.
    mouseList_->setGeometry(keyName_->x() + 230, kb_->y() + 30, 220, 28);
    // The page buttons, then each page's own controls (one page shows at a time), then the rest:
    // the row along the bottom.
    std::vector<QWidget*> macroPage = {
        macroList_, &Button(kMacroAddId), &Button(kMacroDeleteId), actions_, cycles_, recordDelay_};
    for (int id = kRecordId; id <= kActionBottomId; ++id) {
        macroPage.push_back(&Button(id));
    }
    const std::vector<QWidget*> panels[] = {{&Button(kKeyPageId), &Button(kMacroPageId),
                                             &Button(kMediaPageId), &Button(kFunctionPageId)},
                                            {keyName_, kb_, mou_, mouseList_},
                                            macroPage,
                                            {mediaList_},
                                            {functionList_}};
    controls::OrderTabWalk(*this, panels);

    const auto font = [](int points) { return QFont(kFace, points); };
    keyName_->setFont(font(18));
    mediaList_->setFont(font(12));
    mouseList_->setFont(font(12));
    functionList_->setFont(font(12));
    macroList_->setFont(font(12));
    actions_->setFont(font(8));
    for (auto& [id, label] : labels_) {
        QFont labelFont(kFace);
        // The heading and the prompts (1199 to 1203) take a fractional size.
        labelFont.setPointSizeF(id >= kHeadingLabelId ? 10.8 : 9);
        label->setFont(labelFont);
    }
}

// ----- opening -----

int Vantor_DlgComposite::OpenForControl(int controlId) {
    // A G control's slot depends on the bank the host has active, so the same control can edit
    // different slots. Other controls are found in the key table and use the row of their key id.
    const int g = GOfControl(controlId);
    int slot = -1;
    if (g >= 0) {
        slot = GSlot(g, host_.GBank());
    } else {
        const auto& keys = model::KeyButtons();
        const auto key = std::find_if(keys.begin(), keys.end(),
                                      [&](const auto& k) { return k.controlId == controlId; });
        if (key == keys.end()) {
            // An unknown control gives -1 before any state has changed. The later results are 1
            // for an accepted dialog and 0 for a cancelled one.
            return -1;
        }
        slot = model::RowOfKeyId(key->keyId);
    }
    // The control at index 8 of the G controls takes macros only. The flag makes PrepareOpening
    // force the macro type and disable the other page buttons.
    macroOnly_ = controlId == model::GButtonControlIds()[8];
    targetControl_ = controlId;
    targetSlot_ = slot;
    InitDialog();
    if (controls::CPngButton* button = KeyButton(controlId)) {
        ShowEditingLook(*button, true);
    }
    PrepareOpening();
    return exec() == QDialog::Accepted ? 1 : 0;
}

void Vantor_DlgComposite::PrepareOpening() {
    ++openCount_;
    // CloseEditing raises this too, while openCount_ goes down again there. If this opening makes
    // it 5, closing makes it 6, so code that saved 5 before a nested event loop sees that its
    // opening is over.
    ++opening_;
    editing_ = true;
    profile_ = state_.CurrentProfile();
    // Set before the lists are filled, since the key names and texts below are loaded in this
    // language.
    language_ = services_.language.Index();
    macroPage_->SetUpActionList();
    macroPage_->ReadRecordDelayMode();

    mediaList_->clear();
    // A row's index is what the key entry stores, not the key id. The order of kMultimediaKeyIds
    // is therefore part of the stored data, and reordering it would change what existing entries
    // mean.
    for (std::uint16_t key : kMultimediaKeyIds) {
        mediaList_->addItem(QString::fromStdU16String(model::KeyName(key, language_)));
    }
    functionList_->clear();
    // The texts are numbered from 1 but the rows from 0, so FUNC_KEY_DESC1 is row 0 and is stored
    // as value 0.
    for (int i = 1; i <= kFunctionCount; ++i) {
        functionList_->addItem(
            Text((u"FUNC_KEY_DESC" + QString::number(i).toStdU16String()).c_str()));
    }
    mouseList_->clear();
    // The order must match kMouseKeyIds, because ShowPage and ApplyAssignment convert between row
    // and key id by position.
    for (const char16_t* key :
         {u"IDS_KEYBOARD_MOU_LEFT", u"IDS_KEYBOARD_MOU_RIGHT", u"IDS_KEYBOARD_MOU_MIDDLE",
          u"IDS_KEYBOARD_ROLL_UP", u"IDS_KEYBOARD_ROLL_DOWN"}) {
        mouseList_->addItem(Text(key));
    }
    // ShowPage restores a stored row just for the page of the stored type. The other lists start
    // on their first row, so switching to them offers a valid choice.
    for (QComboBox* list : {mediaList_, functionList_, mouseList_}) {
        list->setCurrentIndex(0);
    }

    cycles_->setText(QStringLiteral("1"));
    macroPage_->BeginOpening();
    macroPage_->Load();
    SetModified(false);
    {
        // Held just long enough to copy the entry. Filling the page afterwards works on the
        // copies.
        std::lock_guard lock(platform::KeyStoreLock());
        const model::KeyEntry entry = services_.keyStore.Entry(profile_, targetSlot_);
        pendingType_ = static_cast<int>(entry.type);
        storedValue_ = entry.value;
        storedParameter_ = entry.parameter;
    }
    const bool full = !macroOnly_;
    // A macro-only key opens on the macro page whatever type its entry holds.
    if (macroOnly_) {
        pendingType_ = static_cast<int>(model::KeyActionType::Macro);
    }
    // The macro page button is left out because it stays usable for both kinds of key. The title
    // is disabled in either case.
    for (int id : {kKeyPageId, kMediaPageId, kFunctionPageId, kTitleId, kClearId}) {
        Button(id).SetImagesOnly(faces_[full ? kKeyFaces : kMacroOnlyFaces].Tuple(), false);
        Button(id).setEnabled(full && id != kTitleId);
    }
    for (int id : {kSingleHintId, kMediaHintId, kFunctionHintId}) {
        labels_[id]->setVisible(full);
    }
    // The captions beside these boxes are separate labels, which the skin places on their own.
    for (QCheckBox* box : {recordDelay_, kb_, mou_}) {
        box->setText({});
    }
    // ShowPage sets this from the entry just on the key page. Without the reset, a key captured in
    // an earlier opening could show up when the user switches there from another page.
    capturedKey_ = 0;
    ShowPage(true);
    // Whatever filling the page has set off, the dialog opens as unmodified.
    SetModified(false);
    Place();
    OnLanguage(language_);
}

void Vantor_DlgComposite::Place() {
    // Without a screen to ask, a 1366 by 768 area stands in so the position can still be computed.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1366, 768);
    QRect key;
    if (controls::CPngButton* button = KeyButton(targetControl_)) {
        key = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    }
    // An ordinary key has to lie wholly on the primary screen for the dialog to go beside it. A
    // key on a second monitor, or cut off at the edge, gets the dialog centred on the window
    // instead. A macro-only key skips this test.
    const bool keyPlaced = macroOnly_ || (!key.isEmpty() && area.contains(key));
    if (ProgramPlacesWindows() && keyPlaced) {
        move(PlaceBesideKey(area, key, size(), macroOnly_));
    } else {
        // A compositor that places windows itself ignores the position.
        move(CentreOnOwner(area, host_.Window().frameGeometry(), size()));
    }
}

// ----- pages -----

void Vantor_DlgComposite::ShowPage(bool initial) {
    // Kept aside because SetKbMode below overwrites pendingType_ with SingleKey. Putting p back
    // afterwards lets an entry of type Default stay Default while its page is merely shown.
    const int p = pendingType_;
    const bool macro = p == static_cast<int>(model::KeyActionType::Macro);
    const bool media = p == static_cast<int>(model::KeyActionType::Multimedia);
    const bool function = p == static_cast<int>(model::KeyActionType::Function);
    // The key page is the catch-all: Default and any type without a page of its own end up here.
    const bool single = !macro && !media && !function;
    FaceIndex mask = kKeyFaces;
    if (macro) {
        mask = kMacroFaces;
        macroPage_->Show(initial, storedValue_);
        // The measurement includes the page's rows, so it follows the call that fills them.
        UpdateMeter();
    } else if (media) {
        mask = kMediaFaces;
        // The stored value is applied on opening alone; on later visits the list keeps the user's
        // choice. An index beyond the list gives row 0, where setCurrentIndex would otherwise
        // leave nothing selected.
        if (initial) {
            mediaList_->setCurrentIndex(
                storedValue_ < kMultimediaKeyIds.size() ? static_cast<int>(storedValue_) : 0);
        }
    } else if (function) {
        mask = kFunctionFaces;
        if (initial) {
            functionList_->setCurrentIndex(
                storedValue_ < kFunctionCount ? static_cast<int>(storedValue_) : 0);
        }
    } else {
        if (initial) {
            capturedKey_ = static_cast<std::uint16_t>(storedValue_);
            keyName_->setFocus();
        }
        // A single key entry may name a mouse key, which selects the mouse list instead of the key
        // name field. On later visits capturedKey_ still holds the last captured key, so its name
        // comes back.
        const auto mouse = std::find(kMouseKeyIds.begin(), kMouseKeyIds.end(), capturedKey_);
        if (p == static_cast<int>(model::KeyActionType::SingleKey) && mouse != kMouseKeyIds.end()) {
            SetKbMode(false);
            mouseList_->setCurrentIndex(static_cast<int>(mouse - kMouseKeyIds.begin()));
        } else {
            keyName_->setText(
                p == static_cast<int>(model::KeyActionType::SingleKey) && capturedKey_ != 0
                    ? QString::fromStdU16String(model::KeyName(capturedKey_, language_))
                    : QString());
            SetKbMode(true);
        }
        // Showing a page is not a choice of the user.
        pendingType_ = p;
    }
    // A capture left running would assign the next key pressed and turn the type back to SingleKey
    // while another page is showing.
    if (!single) {
        StopListening();
    }
    Button(kMaskId).SetImagesOnly(faces_[mask].Tuple(), true);

    // These lists decide what belongs to which page. A control added to the dialog but to none of
    // them stays visible on every page.
    for (QWidget* w : std::initializer_list<QWidget*>{
             &Button(kMacroAddId), &Button(kMacroDeleteId), actions_, cycles_, macroList_,
             recordDelay_, meter_, labels_[kRecordDelayLabelId], labels_[kMacroNameLabelId],
             labels_[kCyclesLabelId]}) {
        w->setVisible(macro);
    }
    for (int id = kRecordId; id <= kActionBottomId; ++id) {
        Button(id).setVisible(macro);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{keyName_, kb_, mou_, mouseList_,
                                                      labels_[kKbLabelId], labels_[kMouLabelId]}) {
        w->setVisible(single);
    }
    labels_[kSingleHintId]->setVisible(single && !macroOnly_);
    mediaList_->setVisible(media);
    labels_[kMediaHintId]->setVisible(media && !macroOnly_);
    functionList_->setVisible(function);
    labels_[kFunctionHintId]->setVisible(function && !macroOnly_);
    Button(kKeyPageId).SetSelected(single, true);
    Button(kMacroPageId).SetSelected(macro, true);
    Button(kMediaPageId).SetSelected(media, true);
    Button(kFunctionPageId).SetSelected(function, true);
}

void Vantor_DlgComposite::OnPageButton(int id) {
    using T = model::KeyActionType;
    const int single = static_cast<int>(T::SingleKey);
    if (id == kKeyPageId) {
        // The key page also stands for Default, so pressing its button on a cleared entry keeps it
        // cleared and does not mark a change.
        if (pendingType_ == single || pendingType_ == static_cast<int>(T::Default)) {
            return;
        }
        pendingType_ = single;
    } else {
        const int type = static_cast<int>(id == kMacroPageId   ? T::Macro
                                          : id == kMediaPageId ? T::Multimedia
                                                               : T::Function);
        if (pendingType_ == type) {
            return;
        }
        pendingType_ = type;
    }
    // Passing false keeps what the user picked on that page earlier instead of going back to the
    // stored value.
    ShowPage(false);
    SetModified(true);
}

// Besides switching the fields, this makes the pending type SingleKey. Callers that need another
// type, such as ShowPage and Clear, set it again afterwards.
void Vantor_DlgComposite::SetKbMode(bool kb) {
    if (!kb) {
        StopListening();
    }
    keyName_->setEnabled(kb);
    mouseList_->setEnabled(!kb);
    // The two check boxes act as a pair. Setting both explicitly also checks a box again when the
    // user clicks the one already checked, which would otherwise leave neither on.
    kb_->setChecked(kb);
    mou_->setChecked(!kb);
    pendingType_ = static_cast<int>(model::KeyActionType::SingleKey);
}

void Vantor_DlgComposite::Clear() {
    StopListening();
    // From the macro, media and function pages this switches to the key page with type SingleKey,
    // so the test below passes. On the key page it does nothing, and an entry already Default is
    // left as it is.
    OnPageButton(kKeyPageId);
    if (pendingType_ == static_cast<int>(model::KeyActionType::SingleKey)) {
        keyName_->clear();
        SetKbMode(true);
        // Set last, since SetKbMode has just made the type SingleKey. ApplyAssignment then stores
        // an entry of type Default.
        pendingType_ = static_cast<int>(model::KeyActionType::Default);
    }
}

// The meter is measured again on each call, so an edit that changes macro rows and reports itself
// here needs no separate update.
void Vantor_DlgComposite::SetModified(bool modified) {
    modified_ = modified;
    Button(kCompositeApplyId).setEnabled(modified);
    UpdateMeter();
}

void Vantor_DlgComposite::UpdateMeter() {
    const int space = services_.keyboardState.MacroSpace();
    // A negative space is raised to 0 before the conversion; as an unsigned size, -1 would become
    // an enormous capacity.
    meter_->SetUse(macroPage_->MeasureSpace(static_cast<std::size_t>(std::max(0, space))),
                   language_);
}

// ----- capture -----

void Vantor_DlgComposite::StartListening() {
    // Follows the rule of ShowPage: any type without a page of its own, Default included, counts
    // as the key page.
    const bool singlePage = pendingType_ != static_cast<int>(model::KeyActionType::Macro) &&
                            pendingType_ != static_cast<int>(model::KeyActionType::Multimedia) &&
                            pendingType_ != static_cast<int>(model::KeyActionType::Function);
    // A capture already running is left alone, so a repeated request does not start it a second
    // time.
    if (!editing_ || !singlePage || !kb_->isChecked() || capture_->IsCapturing()) {
        return;
    }
    // The window is on screen by now, so the grab the capture takes holds.
    capture_->Start([this](std::uint32_t vk, std::uint32_t lParam) { OnCapturedKey(vk, lParam); },
                    this, &PassesKeyMessage);
    keyName_->ShowListening(true, QString::fromStdU16String(services_.language.TextOr(
                                      u"KEY_CAPTURE_LISTENING", kListeningFixed)));
}

void Vantor_DlgComposite::StopListening() {
    capture_->Stop();
    keyName_->ShowListening(false);
}

void Vantor_DlgComposite::OnCapturedKey(std::uint32_t virtualKey, std::uint32_t lParam) {
    const std::uint16_t keyId = model::KeyIdOfKeyMessage(virtualKey, lParam);
    // Returning without StopListening keeps the capture waiting. An unknown key or a multimedia
    // key, which has its own page, is passed over and the user can press another.
    if (keyId == 0 || IsMultimediaKey(keyId) || !kb_->isChecked()) {
        return;
    }
    // For these keys the desktop may swallow the press, so any event is accepted, a release on its
    // own included.
    if (!IsDesktopKey(keyId)) {
        const bool release = (lParam & kKeyReleaseBit) != 0;
        // Just the first press counts. When Enter starts the capture, its release arrives while
        // listening with the release bit set; without this test that release would assign Enter at
        // once.
        const bool laterEvent = (lParam & (kKeyReleaseBit | kKeyRepeatBit)) != 0;
        // Print Screen may report only its release.
        if (laterEvent && !(release && keyId == kPrintScreen)) {
            return;
        }
    }
    // One key per start: Esc, Tab and Enter can be assigned, and afterwards work as usual again.
    StopListening();
    capturedKey_ = keyId;
    keyName_->setText(QString::fromStdU16String(model::KeyName(keyId, language_)));
    // The type may have been Default until now, and the captured key would then be left out of the
    // stored entry.
    pendingType_ = static_cast<int>(model::KeyActionType::SingleKey);
    SetModified(true);
}

// ----- commands -----

void Vantor_DlgComposite::OnCommand(int id) {
    switch (id) {
        case 1:
            OnOK();
            break;
        case 2:
            OnCancel();
            break;
        case kCompositeApplyId:
            ApplyAssignment();
            break;
        case kKeyPageId:
        case kMacroPageId:
        case kMediaPageId:
        case kFunctionPageId:
            OnPageButton(id);
            break;
        case kClearId:
            Clear();
            break;
        case kOnScreenKeyboardId:
            StartOnScreenKeyboard();
            break;
        case kMacroAddId:
            macroPage_->Add();
            break;
        case kMacroDeleteId:
            macroPage_->Delete();
            break;
        case kRecordId:
            macroPage_->ToggleRecording();
            break;
        case kActionDeleteId:
            macroPage_->DeleteAction();
            break;
        case kActionClearId:
            macroPage_->ClearActions();
            break;
        case kActionTopId:
        case kActionUpId:
        case kActionDownId:
        case kActionBottomId:
            macroPage_->MoveAction(id);
            break;
        // The mask and the title share the click wiring but have no command.
        default:
            break;
    }
}

void Vantor_DlgComposite::StartOnScreenKeyboard() {
    for (const char* name : kOnScreenKeyboards) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        // A program that is found but does not start passes the turn to the next name. If none
        // starts, nothing happens. The started program is detached and outlives the dialog.
        if (!program.isEmpty() && QProcess::startDetached(program, {})) {
            return;
        }
    }
}

// Writes the macros and then the key entry to the key store, without closing the dialog. It gives
// 1 when stored and 0 when the opening ended while a cell edit was being finished.
int Vantor_DlgComposite::ApplyAssignment() {
    using T = model::KeyActionType;
    // Ending a delay edit may ask about the delay; meanwhile the keyboard may leave and the window
    // close this dialog (which empties its lists), or the dialog may go.
    const QPointer<Vantor_DlgComposite> self(this);
    const int opening = opening_;
    actions_->EndEdit(true);
    // The pointer is tested first because opening_ cannot be read once the dialog is destroyed. A
    // changed opening_ means the dialog still exists but CloseEditing has run, so its lists no
    // longer hold the user's work.
    if (!self || opening_ != opening) {
        return 0;
    }
    // Recording ends before the commit, so no further key can join the list while it is being
    // stored.
    macroPage_->StopRecording();
    // Runs whichever page is showing: edits to macros are kept even when the key itself ends up
    // with a single key or a function.
    macroPage_->Commit();

    model::KeyEntry entry;
    entry.type = static_cast<T>(pendingType_);
    // For a G key slot the parameter carries a tag made from its position, so slot kFirstGKeySlot
    // + 2 gets GKeyTag(2). Other slots get 0.
    const bool gSlot = targetSlot_ >= model::kFirstGKeySlot &&
                       targetSlot_ < model::kFirstGKeySlot + model::kGKeySlotCount;
    entry.parameter = gSlot ? model::GKeyTag(targetSlot_ - model::kFirstGKeySlot) : 0;
    switch (entry.type) {
        case T::SingleKey:
            if (kb_->isChecked()) {
                entry.value = capturedKey_;
                if (capturedKey_ == 0 || model::RowOfKeyId(capturedKey_) == targetSlot_) {
                    // A key given its own function is a cleared entry, whose value is 0.
                    entry = {T::Default, entry.parameter, 0};
                }
            } else {
                // With nothing selected the index is -1, which the clamp turns into the first of
                // the five mouse keys.
                entry.value = kMouseKeyIds[std::clamp(mouseList_->currentIndex(), 0, 4)];
            }
            break;
        case T::Macro:
            // With an empty macro list there is no id to refer to, so the key falls back to
            // Default.
            if (macroPage_->MacroCount() == 0) {
                entry.type = T::Default;
            } else {
                entry.value = macroPage_->CurrentMacroId();
                // For a macro the parameter is the cycle count and replaces the G key tag. The
                // count lies between 1 and 255, so typing 300 stores 255.
                entry.parameter = static_cast<std::uint16_t>(macroPage_->CycleCount());
            }
            break;
        case T::Multimedia:
            // Without the lower bound, an index of -1 would be stored as 4294967295.
            entry.value = static_cast<std::uint32_t>(std::max(0, mediaList_->currentIndex()));
            break;
        case T::Function:
            entry.value = static_cast<std::uint32_t>(std::max(0, functionList_->currentIndex()));
            break;
        default:
            break;
    }
    {
        // Covers both reading the old entry and writing the new one, so no other holder of this
        // lock can change the entry in between.
        std::lock_guard lock(platform::KeyStoreLock());
        // Texts are kept under one running number across the profiles, while entries are addressed
        // by profile and slot.
        const int number = profile_ * model::kEntriesPerPage + targetSlot_;
        // A text left from the former assignment would otherwise stay attached to the new one.
        if (services_.keyStore.Text(number)) {
            services_.keyStore.SetText(number, std::nullopt);
        }
        const model::KeyEntry old = services_.keyStore.Entry(profile_, targetSlot_);
        // The colour-pick flag and the reserved word belong to the entry, not to its action.
        entry.toggle = old.toggle;
        entry.reserved = old.reserved;
        services_.keyStore.SetEntry(profile_, targetSlot_, entry);
    }
    // Called after the lock is released, so the host's refresh does not run inside it.
    host_.RefreshKeyPrompts();
    SetModified(false);
    state_.SetChangesPending(true);
    return 1;
}

void Vantor_DlgComposite::OnOK() {
    // After 0 the dialog may already be closed or destroyed, so no member may be touched here.
    if (ApplyAssignment() != 1) {
        return;
    }
    CloseEditing();
    QDialog::accept();
}

void Vantor_DlgComposite::OnCancel() {
    CloseEditing();
    // Calls the base class by name. The override of reject below leads back to OnCancel, so an
    // unqualified call would recurse without end.
    QDialog::reject();
}

// Does nothing when no editing is in progress, so callers need not check first.
void Vantor_DlgComposite::CancelEditing() {
    if (editing_) {
        OnCancel();
    }
}

// Qt calls this when the user closes the dialog's window, which thereby gets the same clean-up as
// the Cancel button.
void Vantor_DlgComposite::reject() {
    OnCancel();
}

void Vantor_DlgComposite::CloseEditing() {
    StopListening();
    macroPage_->StopRecording();
    // Emptying the list also changes the page's list serial, so a question still waiting for its
    // answer finds that its macro is gone.
    macroPage_->Empty();
    SetModified(false);
    // Closing can be asked for more than once. The guard keeps openCount_ from going down twice
    // for a single opening.
    if (!editing_) {
        return;
    }
    editing_ = false;
    --openCount_;
    ++opening_;
    if (controls::CPngButton* button = KeyButton(targetControl_)) {
        ShowEditingLook(*button, false);
    }
}

void Vantor_DlgComposite::keyPressEvent(QKeyEvent* event) {
    // Keys reach the dialog only while nothing listens: the capture and the recorder take them.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter starts the capture on the key name field and closes nothing.
            event->accept();
            return;
        case Qt::Key_Escape:
            OnCancel();
            event->accept();
            return;
        case Qt::Key_F1:
            if (!macroPage_->Recording()) {
                host_.OpenHelp();
            }
            event->accept();
            return;
        default:
            CBaseDialog::keyPressEvent(event);
    }
}

bool Vantor_DlgComposite::event(QEvent* event) {
    if (auto* message = platform::WindowMessageEvent::From(event)) {
        const auto& m = message->Message();
        if (m.message == kLanguageMessage && m.wParam == kLanguageTag) {
            // Clamped as a 64-bit value before it is narrowed, so 7 gives index 3 and -1 gives 0.
            OnLanguage(static_cast<int>(std::clamp<std::int64_t>(m.lParam, 0, 3)));
            message->SetResult(1);
        }
        // Other window messages end here as well, without a result, and do not reach the base
        // class.
        return true;
    }
    return CBaseDialog::event(event);
}

// Runs at each opening and again on a language message. The index is stored first because Text
// reads it for the captions below.
void Vantor_DlgComposite::OnLanguage(int languageIndex) {
    language_ = languageIndex;
    const std::array<std::uint32_t, 5> colours = {0x00E4E4E4, 0x00FFFFFF, 0x00FFFFFF, 0x00808080,
                                                  0x00FFFFFF};
    for (int id :
         {kKeyPageId, kMacroPageId, kMediaPageId, kFunctionPageId, kRecordId, kActionDeleteId,
          kActionClearId, kActionTopId, kActionUpId, kActionDownId, kActionBottomId, 1, 2}) {
        Button(id).SetTextStyle(true, 9, kFace, colours, controls::CPngButton::kDefaultFormat);
    }
    const std::array<std::pair<int, const char16_t*>, 8> labelTexts = {
        std::pair{kCyclesLabelId, u"MACRO_CYCLES"}, {kRecordDelayLabelId, u"RECORD_DELAY"},
        {kKbLabelId, u"IDS_MACRO_KB_KEY"},          {kMouLabelId, u"IDS_MACRO_MOU_KEY"},
        {kSingleHintId, u"SINGLE_STATIC"},          {kMacroNameLabelId, u"MACRO_NAME_SETTING"},
        {kMediaHintId, u"MEDIA_EDIT_TISHI"},        {kFunctionHintId, u"FUNCTION_TISHI"}};
    for (const auto& [id, key] : labelTexts) {
        labels_[id]->setText(Text(key));
    }
    labels_[kHeadingLabelId]->setText(
        Text(macroOnly_ ? u"MACRO_EDIT_TISHI" : u"KEY_SETTING_TISHI"));
    const std::array<std::pair<int, const char16_t*>, 3> pageTexts = {
        std::pair{kKeyPageId, u"SINGLE_KEY"},
        {kMediaPageId, u"MULTI_MEDIA"},
        {kFunctionPageId, u"FUNCTION_KEY"}};
    for (const auto& [id, key] : pageTexts) {
        Button(id).setText(macroOnly_ ? QString() : Text(key));
        // Without its caption a page button still takes the focus.
        Button(id).setAccessibleName(Text(key));
        // Replaces the size 9 given in the first loop, so it has to come after it. The macro page
        // button is not in this table and keeps 9.
        Button(id).SetTextStyle(true, 10, kFace, colours, controls::CPngButton::kDefaultFormat);
    }
    const std::array<std::pair<int, const char16_t*>, 10> buttonTexts = {
        std::pair{kMacroPageId, u"MACRO_SETTING"},
        {1, u"MACRO_OK"},
        {2, u"MACRO_CANCLE"},
        {kActionTopId, u"A_TOP"},
        {kActionUpId, u"A_UP"},
        {kActionDownId, u"A_DOWN"},
        {kActionBottomId, u"A_BOTTOM"},
        {kActionClearId, u"A_CLEAR"},
        {kActionDeleteId, u"A_DELETE"},
        {kRecordId, u"A_RECORD"}};
    for (const auto& [id, key] : buttonTexts) {
        Button(id).setText(Text(key));
    }
    // The record button doubles as the stop button. The loop above has just given it the record
    // caption, so a running recording needs the stop caption put back.
    if (macroPage_->Recording()) {
        Button(kRecordId).setText(Text(u"MACRO_ACTION_STOP_RECORD"));
    }
    Button(kClearId).SetTooltip(Text(u"COMPOSITE_PROMPT_CLEAR"), true);
    Button(kOnScreenKeyboardId).SetTooltip(Text(u"COMPOSITE_PROMPT_OSK"), true);
    // Comes last because it copies the label texts set above into the accessible names of the
    // fields.
    SetAccessibleNames();
}

void Vantor_DlgComposite::SetAccessibleNames() {
    setWindowTitle(Text(macroOnly_ ? u"PROFILE_MACRO" : u"COMPOSITE_CAPTION"));
    const std::array<std::pair<int, const char16_t*>, 4> buttonNames = {
        std::pair{kClearId, u"COMPOSITE_PROMPT_CLEAR"},
        {kOnScreenKeyboardId, u"COMPOSITE_PROMPT_OSK"},
        {kMacroAddId, u"MACRO_ADD_NAME"},
        {kMacroDeleteId, u"MACRO_DELETE_NAME"}};
    for (const auto& [id, key] : buttonNames) {
        Button(id).setAccessibleName(Text(key));
    }
    // Each field is known by the label or hint beside it.
    const std::array<std::pair<QWidget*, int>, 7> labelled = {
        std::pair<QWidget*, int>{kb_, kKbLabelId}, {mou_, kMouLabelId},
        {recordDelay_, kRecordDelayLabelId},       {cycles_, kCyclesLabelId},
        {macroList_, kMacroNameLabelId},           {mediaList_, kMediaHintId},
        {functionList_, kFunctionHintId}};
    for (const auto& [field, labelId] : labelled) {
        labels_[labelId]->setBuddy(field);
        field->setAccessibleName(labels_[labelId]->text());
    }
    // The name field of the macro list takes the focus of its own.
    macroList_->lineEdit()->setAccessibleName(macroList_->accessibleName());
    labels_[kSingleHintId]->setBuddy(keyName_);
    keyName_->setAccessibleName(Text(u"KEY_CAPTURE_NAME"));
    mouseList_->setAccessibleName(Text(u"MOUSE_LIST_NAME"));
    actions_->setAccessibleName(Text(u"MACRO_ACTION_LIST_NAME"));
}

controls::CPngButton* Vantor_DlgComposite::KeyButton(int controlId) {
    // Gives null when the window has no control with this id, which the callers test. The cast is
    // unchecked, so the id must belong to an image button.
    return static_cast<controls::CPngButton*>(controls::FindControl(host_.Window(), controlId));
}

// While editing, the over picture takes the first and last of the five places, which marks the key
// out. Afterwards these hold the normal and disabled pictures again. The surfaces are passed by
// address and belong to this dialog.
void Vantor_DlgComposite::ShowEditingLook(controls::CPngButton& button, bool editing) {
    if (editing) {
        button.SetImagesOnly({&keyOver_, &keyOver_, &keyDown_, &keyNormal_, &keyOver_}, true);
    } else {
        button.SetImagesOnly({&keyNormal_, &keyOver_, &keyDown_, &keyNormal_, &keyDisable_}, true);
    }
}

}  // namespace rx::ui
