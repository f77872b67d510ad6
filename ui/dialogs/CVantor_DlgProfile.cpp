/*
 * Runs the dialog that lists the profile files and picks the active one. Open() builds the
 * controls, fills the list with one row per keyboard profile and shows the window without waiting
 * for it to close. Button clicks arrive at OnCommand(); adding, loading and deleting change only
 * the rows and set the modified mark that enables Apply. OnApply() writes the rows to the
 * settings, then hands the host a job that selects the checked profile and reloads the key store.
 * Because file prompts and that job can outlast the dialog, both are guarded by a QPointer.
 */
#include "ui/dialogs/CVantor_DlgProfile.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <cstdio>
#include <mutex>

#include "controls/ControlId.h"
#include "controls/TabWalk.h"
#include "device/Commands.h"
#include "lang/LanguageTables.h"
#include "model/ProfileFile.h"
#include "model/WorkingCopy.h"
#include "platform/SettingsStore.h"
#include "platform/StoreLocks.h"
#include "skin/qt/Placement.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/FixedText.h"
#include "ui/dialogs/ProfileFiles.h"

namespace rx::ui {

namespace {

constexpr int kProfileTemplateId = 131;
constexpr int kHiddenControlId = 1013;
constexpr std::u16string_view kProfilesSection = u"PROFILES";
constexpr std::u16string_view kNewFailedFixed = u"The new profile file cannot be written there.";

struct Column {
    std::u16string_view key;
    std::u16string_view fixed;
    int width;
};
// The position here is the column number. AppendRow() fills columns 1 and 2 and OnApply() joins
// them into a path again, so a new order must be followed in both.
constexpr Column kColumns[] = {{u"PROFILE_COLUMN_ACTIVE", u"激活", 60},
                               {u"PROFILE_COLUMN_NAME", u"名称", 120},
                               {u"PROFILE_COLUMN_PATH", u"路径", 230}};

constexpr DialogButton kButtons[] = {{1, u"CONTROL_OK", u"PROFILE_OK"},
                                     {2, u"CONTROL_CANCEL", u"PROFILE_CANCLE"},
                                     {kProfileAddId, u"FUNC_ADD", u"PROFILE_NEW"},
                                     {kProfileLoadId, u"FUNC_LOAD", u"PROFILE_LOAD_NAME"},
                                     {kProfileDeleteId, u"FUNC_DELETE", u"PROFILE_DELETE_NAME"},
                                     {kProfileApplyId, u"CONTROL2_APPLY", u"PROFILE_APPLY"}};

// Gives PROFILE00 for 0 and PROFILE12 for 12. Number 0 holds the row count, so the rows themselves
// start at 1. The name is plain ASCII, so widening it char by char is enough.
std::u16string ListValueName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "PROFILE%02d", number);
    return std::u16string(name, name + std::char_traits<char>::length(name));
}

QString FolderText(const std::filesystem::path& file) {
    // The folder with its closing separator: the folder and the title make the path again.
    return QString::fromStdU16String((file.parent_path() / "").u16string());
}

}  // namespace

CVantor_DlgProfile::CVantor_DlgProfile(MainWindowHost& host, WindowState& state,
                                       MainWindowServices& services,
                                       std::function<void()> buildProfileMenu)
    : CBaseDialog(kProfileTemplateId, &host.Window(), services.paths.profileSkinFile,
                  services.paths.skinFolder),
      host_(host),
      state_(state),
      services_(services),
      buildProfileMenu_(std::move(buildProfileMenu)) {
    // Open() uses show(), which does not block its caller; the modality is what keeps input from
    // the other windows meanwhile.
    setWindowModality(Qt::ApplicationModal);
}

CVantor_DlgProfile::~CVantor_DlgProfile() = default;

controls::CPngButton& CVantor_DlgProfile::Button(int id) {
    return *buttons_.at(id);
}

void CVantor_DlgProfile::Open() {
    InitDialog();
    // Without its pictures the dialog has neither list nor buttons, and the lines below would use
    // both.
    if (!imagesLoaded_) {
        return;
    }
    ++openCount_;
    // Raised here and in Close(), so a number noted before a file prompt stops matching once the
    // dialog was closed, even if it was opened again: noted at 5, it is 6 after closing and 7
    // after the next opening.
    ++opening_;
    const QString caption =
        QString::fromStdU16String(services_.language.Text(u"DEFAULT_PROFILE_NAME"));
    setWindowTitle(caption);
    list_->setAccessibleName(caption);
    // Caption and button names are set at each opening, so they follow the language table as it is
    // then.
    NameDialogButtons(buttons_, kButtons, services_.language);
    FillList();
    show();
    raise();
}

int CVantor_DlgProfile::OnInitDialog() {
    if (CBaseDialog::OnInitDialog() != 1) {
        return 0;
    }
    normal_ = LoadStateSurface(u"Profile_normal.jpg");
    over_ = LoadStateSurface(u"Profile_over.jpg");
    down_ = LoadStateSurface(u"Profile_down.jpg");
    // Checked before any control is made: one missing picture ends the set-up with imagesLoaded_
    // not set by it, which Open() reads as nothing to show.
    if (!normal_.HasPicture() || !over_.HasPicture() || !down_.HasPicture()) {
        ExitSilently();
        return 0;
    }
    imagesLoaded_ = true;

    list_ = new controls::CReportCtrl(this);
    controls::SetControlId(*list_, kProfileListId);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        list_->InsertColumn(i,
                            QString::fromStdU16String(
                                services_.language.TextOr(kColumns[i].key, kColumns[i].fixed)),
                            controls::CReportCtrl::kAlignLeft, kColumns[i].width);
    }
    list_->SetGridLines(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->SetCheckboxStyle(controls::CReportCtrl::kSingleCheck);
    // A change of a row's state counts as an edit. Code that checks a row itself therefore calls
    // SetModified(false) afterwards.
    list_->SetStateCallback([this](int, controls::CReportCtrl&) { SetModified(true); });
    // A control the skin does not name keeps the place it was made with.
    static_cast<void>(skin::PlaceControl(*list_, Layout(), kDialogButtonSection, u"PROGRAM_LIST"));

    // Three pictures serve five faces; the pressed one fills the last three.
    const skin::SurfaceTuple faces{&normal_, &over_, &down_, &down_, &down_};
    buttons_ = PlaceDialogButtons(*this, kButtons, faces, [this](int id) { OnCommand(id); });
    auto* hidden = new QWidget(this);
    controls::SetControlId(*hidden, kHiddenControlId);
    hidden->hide();
    hidden->setEnabled(false);
    // Needs buttons_ filled, as it disables the Apply button found there.
    SetModified(false);
    controls::OrderTabWalk(*this);
    return 1;
}

// Makes one row per profile of the keyboard, each naming the same working copy. The row index is
// thus the profile number, which OnApply() relies on when it passes the checked row to
// SelectProfile().
void CVantor_DlgProfile::FillList() {
    list_->DeleteAllItems();
    const auto workingCopy = model::WorkingCopyPath(services_.paths.perUserFolder);
    for (int p = 0; p < device::kProfileCount; ++p) {
        AppendRow(workingCopy);
    }
    const int active = services_.keyboardState.CurrentProfile(host_.Exchange());
    // A profile number outside the list, such as a negative one, leaves every row unchecked.
    if (active >= 0 && active < list_->GetItemCount()) {
        list_->SetItemStates(active, controls::CReportCtrl::kChecked);
    }
    SetModified(false);
}

// Splits the path over two columns: /a/b/Game.vnp becomes the name Game and the folder /a/b/.
// Column 0 gets no text.
void CVantor_DlgProfile::AppendRow(const std::filesystem::path& file) {
    const int row = list_->InsertItem(list_->GetItemCount(), QString());
    list_->SetItemText(row, 1, QString::fromStdU16String(file.stem().u16string()));
    list_->SetItemText(row, 2, FolderText(file));
}

void CVantor_DlgProfile::SetModified(bool modified) {
    modified_ = modified;
    // Looked up instead of assumed, since the list and its state callback exist before the buttons
    // do.
    if (auto it = buttons_.find(kProfileApplyId); it != buttons_.end()) {
        it->second->setEnabled(modified);
    }
}

// Does nothing before the first set-up has made the list, or for a number without a row. The check
// shows a state the keyboard already has, so it does not count as an edit.
void CVantor_DlgProfile::ShowActiveProfile(int profile) {
    if (!list_ || profile < 0 || profile >= list_->GetItemCount()) {
        return;
    }
    list_->SetItemStates(profile, controls::CReportCtrl::kChecked);
    SetModified(false);
}

void CVantor_DlgProfile::OnCommand(int id) {
    // Apply and OK write to the keyboard: while another write runs they do nothing.
    if (state_.KeyboardBusy() && (id == kProfileApplyId || id == 1)) {
        return;
    }
    switch (id) {
        case kProfileAddId:
            OnAdd();
            break;
        case kProfileLoadId:
            OnLoad();
            break;
        case kProfileDeleteId:
            OnDelete();
            break;
        case kProfileApplyId:
            OnApply();
            break;
        case 1:
            // The rows are read before the dialog closes; the keyboard job started here does not
            // need it to stay open.
            OnApply();
            Close(QDialog::Accepted);
            break;
        case 2:
            Close(QDialog::Rejected);
            break;
        default:
            break;
    }
}

void CVantor_DlgProfile::OnAdd() {
    const auto& paths = services_.paths;
    // A folder that cannot be made shows up as the failed write of the new file.
    static_cast<void>(model::EnsurePerUserFolder(paths.perUserFolder, paths.defaultColourPrefix));
    platform::FileRequest request = ProfileFileRequest();
    request.folder = paths.perUserFolder;
    request.name = services_.language.TextOr(u"PROFILE_NEW", u"New profile");
    request.confirmOverwrite = true;
    const QPointer<CVantor_DlgProfile> self(this);
    const int opening = opening_;
    const auto file = services_.prompt.SaveFile(request);
    // The order matters: self is tested before StillIn(), which is a member call and needs a
    // living dialog.
    if (!file || !self || !StillIn(opening)) {
        return;
    }
    // The file is made right away, while its row reaches the settings only with Apply; Cancel does
    // not take the file back.
    if (model::NewKeyStoreFile(*file) != 1) {
        // Nothing of the dialog is used after the message.
        services_.prompt.Message(services_.language.TextOr(u"PROFILE_NEW_FAILED", kNewFailedFixed),
                                 u"", platform::PromptButtons::Ok, platform::PromptIcon::Warning,
                                 true);
        return;
    }
    AppendRow(*file);
    SetModified(true);
}

// Only lists the chosen file; its content is not read here.
void CVantor_DlgProfile::OnLoad() {
    platform::FileRequest request = ProfileFileRequest();
    request.folder = services_.paths.perUserFolder;
    const QPointer<CVantor_DlgProfile> self(this);
    const int opening = opening_;
    const auto file = services_.prompt.OpenFile(request);
    if (!file || !self || !StillIn(opening)) {
        return;
    }
    AppendRow(*file);
    SetModified(true);
}

void CVantor_DlgProfile::OnDelete() {
    // Takes the selected row, which need not be the checked one. Rows below it move up by one, and
    // with them their row numbers.
    const int row = list_->GetFirstItem(controls::CReportCtrl::kSelected);
    if (row < 0) {
        return;
    }
    list_->DeleteItem(row, true);
    SetModified(true);
}

void CVantor_DlgProfile::OnApply() {
    const std::u16string key = platform::AppSettingsKey(kProfilesSection);
    const int rows = list_->GetItemCount();
    for (int r = 0; r < rows; ++r) {
        const QString path = list_->GetItemText(r, 2) + list_->GetItemText(r, 1) + ".vnp";
        services_.settings.WriteString(key, ListValueName(r + 1), path.toStdU16String());
    }
    // The count marks where the list ends. After going from five rows to four, nothing here
    // removes PROFILE05; the 4 in PROFILE00 is what leaves it out.
    services_.settings.WriteString(key, ListValueName(0), QString::number(rows).toStdU16String());
    // Rows past the keyboard's profiles are files of the list only: selecting one would put a
    // profile number the keyboard cannot hold into its settings.
    const int checked = list_->GetFirstItem(controls::CReportCtrl::kChecked);
    // With no row checked the job skips the selection and only reloads.
    const bool select = checked >= 0 && checked < device::kProfileCount;
    // The window runs the completion; the dialog may be gone by then, so nothing of it is used
    // unguarded.
    host_.RunKeyboardJob([&host = host_, &state = state_, &services = services_,
                          buildProfileMenu = buildProfileMenu_,
                          dialog = QPointer<CVantor_DlgProfile>(this), checked, select,
                          &exchange = host_.Exchange()] {
        if (select) {
            // The reload below shows whichever profile the keyboard now has.
            static_cast<void>(services.keyboardState.SelectProfile(exchange, checked));
        }
        // A failed read leaves the key store as it was, which is what the window then shows.
        static_cast<void>(model::ReloadFromKeyboard(services.keyStore, services.keyboardState,
                                                    exchange, services.paths.perUserFolder,
                                                    services.paths.defaultColourPrefix));
        // What touches the window is returned for it to run after the reload, so the prompts and
        // the menu are built from the new key store. Host, state and services are held by
        // reference and must outlive the job; the menu callback is a copy.
        return KeyboardCompletion([&host, &state, buildProfileMenu, dialog] {
            host.RefreshKeyPromptsAndDisplay();
            buildProfileMenu();
            if (dialog) {
                dialog->SetModified(false);
            }
            state.SetChangesPending(false);
        });
    });
}

void CVantor_DlgProfile::reject() {
    // Esc and the closing sequence close as Cancel does.
    Close(QDialog::Rejected);
}

// Buttons, Esc and the closing sequence all end here. The visibility test lets a second call pass
// without effect, so openCount_ goes down once for a closing.
void CVantor_DlgProfile::Close(int result) {
    if (!isVisible()) {
        return;
    }
    SetModified(false);
    --openCount_;
    // Changed before done(), so a prompt still open already finds its opening over.
    ++opening_;
    done(result);
}

void CVantor_DlgProfile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        host_.OpenHelp();
        // Accepted, so the key does not travel on to the parent window and open the help again.
        event->accept();
        return;
    }
    CBaseDialog::keyPressEvent(event);
}

}  // namespace rx::ui
