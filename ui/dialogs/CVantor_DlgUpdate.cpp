#include "ui/dialogs/CVantor_DlgUpdate.h"

#include <QComboBox>
#include <QDateTime>
#include <QPointer>

#include "controls/ControlId.h"
#include "controls/TabWalk.h"
#include "device/Commands.h"
#include "lang/TextFormat.h"
#include "model/FirmwareSafetyCopy.h"
#include "model/LightingMemory.h"
#include "model/ProfileFile.h"
#include "platform/BackgroundProgram.h"
#include "platform/StoreLocks.h"
#include "skin/qt/Placement.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/FixedText.h"
#include "ui/dialogs/ProfileFiles.h"

namespace rx::ui {

namespace {

constexpr int kUpdateTemplateId = 149;
constexpr int kHiddenListId = 1178;

constexpr std::u16string_view kChooseFixed = u"请选择正确的更新文件! ";
constexpr std::u16string_view kBootFixed = u"无法进入Boot模式! ";
constexpr std::u16string_view kCannotRunFixed = u"无法执行更新文件! ";
constexpr std::u16string_view kBackupDoneFixed = u"备份成功!";
constexpr std::u16string_view kSafetyFailedFixed =
    u"The keyboard's settings could not be copied to %s before the update. Update anyway?";

constexpr std::u16string_view kSafetyNoteFixed =
    u"Before the update, the keyboard's keys, macros and lighting are copied to a dated folder "
    u"in %s.";

constexpr DialogButton kButtons[] = {
    {kUpdateChooseId, u"CONTROL_OPENButton", u"UPDATE_CHOOSE_NAME"},
    {kUpdateStartId, u"CONTROL_UPButton", u"UPDATE_START_NAME"},
    {kUpdateCancelId, u"CONTROL_CUPButton", u"PROFILE_CANCLE"},
    {kUpdateBackupId, u"CONTROL_BACKUPButton", u"UPDATE_BACKUP_NAME"}};

}  // namespace

CVantor_DlgUpdate::CVantor_DlgUpdate(MainWindowHost& host, const WindowState& state,
                                     MainWindowServices& services,
                                     std::filesystem::path& updatePath)
    : CBaseDialog(kUpdateTemplateId, &host.Window(), services.paths.updateSkinFile,
                  services.paths.skinFolder),
      host_(host),
      state_(state),
      services_(services),
      updatePath_(updatePath) {
    setWindowModality(Qt::ApplicationModal);
}

CVantor_DlgUpdate::~CVantor_DlgUpdate() = default;

controls::CPngButton& CVantor_DlgUpdate::Button(int id) {
    return *buttons_.at(id);
}

void CVantor_DlgUpdate::Open() {
    InitDialog();
    if (!imagesLoaded_) {
        return;
    }
    setWindowTitle(QString::fromStdU16String(services_.language.Text(u"UPDATE_CAPTION")));
    NameDialogButtons(buttons_, kButtons, services_.language);
    ShowSafetyNote();
    ShowPath();
    show();
    raise();
}

int CVantor_DlgUpdate::OnInitDialog() {
    if (CBaseDialog::OnInitDialog() != 1) {
        return 0;
    }
    normal_ = LoadStateSurface(u"update_normal.jpg");
    over_ = LoadStateSurface(u"update_over.jpg");
    if (!normal_.HasPicture() || !over_.HasPicture()) {
        ExitSilently();
        return 0;
    }
    imagesLoaded_ = true;

    pathStatic_ = new controls::ColorStatic(this);
    controls::SetControlId(*pathStatic_, kUpdatePathId);
    // Controls the skin does not name keep the place they were made with.
    static_cast<void>(
        skin::PlaceControl(*pathStatic_, Layout(), kDialogButtonSection, u"CONTROL_UPStatic"));
    auto* unused = new QComboBox(this);
    controls::SetControlId(*unused, kHiddenListId);
    static_cast<void>(
        skin::PlaceControl(*unused, Layout(), kDialogButtonSection, u"CONTROL_UPCombox"));
    unused->hide();
    // Where the safety copy goes, in the hidden list's place, across the dialog.
    safetyNote_ = new controls::ColorStatic(this);
    safetyNote_->setWordWrap(true);
    safetyNote_->setGeometry(unused->x(), unused->y(), width() - 2 * unused->x(),
                             2 * unused->height());
    ShowSafetyNote();

    const skin::SurfaceTuple faces{&normal_, &over_, &over_, &normal_, &normal_};
    buttons_ = PlaceDialogButtons(*this, kButtons, faces, [this](int id) { OnCommand(id); });
    controls::OrderTabWalk(*this);
    return 1;
}

void CVantor_DlgUpdate::ShowSafetyNote() {
    const auto root = model::SafetyCopyRoot(services_.paths.perUserFolder);
    safetyNote_->setText(QString::fromStdU16String(skin::FormatText(
        services_.language.TextOr(u"UPDATE_SAFETY_NOTE", kSafetyNoteFixed), {root.u16string()})));
}

void CVantor_DlgUpdate::OnCommand(int id) {
    // Both read or write the keyboard: while another write runs they do nothing.
    if (state_.KeyboardBusy() && (id == kUpdateStartId || id == kUpdateBackupId)) {
        return;
    }
    switch (id) {
        case kUpdateChooseId:
            OnChoose();
            break;
        case kUpdateStartId:
            OnUpdate();
            break;
        case kUpdateCancelId:
            updatePath_.clear();
            ShowPath();
            done(QDialog::Rejected);
            break;
        case kUpdateBackupId:
            OnBackup();
            break;
        default:
            break;
    }
}

void CVantor_DlgUpdate::reject() {
    done(QDialog::Rejected);
}

void CVantor_DlgUpdate::Tell(std::u16string_view key, std::u16string_view fixed) {
    services_.prompt.Message(services_.language.TextOr(key, fixed), u"",
                             platform::PromptButtons::Ok, platform::PromptIcon::None, false);
}

void CVantor_DlgUpdate::OnChoose() {
    platform::FileRequest request;
    request.folder = services_.paths.programFolder;
#ifdef _WIN32
    request.name = u"*.exe";
    request.filters = {u"MyType Files (*.exe)"};
    request.defaultExtension = u"exe";
#else
    // Update programs here are executables of any name, with or without a dot.
    request.filters = {u"(*)"};
#endif
    const auto chosen = services_.prompt.OpenFile(request);
    updatePath_ = chosen.value_or(std::filesystem::path());
    ShowPath();
}

void CVantor_DlgUpdate::ShowPath() {
    pathStatic_->setText(QString::fromStdU16String(updatePath_.u16string()));
    // The skinned face is drawn whole: redrawn at once, the static shows its new text.
    repaint();
}

void CVantor_DlgUpdate::OnUpdate() {
    // Checked before anything reaches the keyboard: a program that cannot run must not leave the
    // keyboard in its boot loader.
    if (updatePath_.empty() || !platform::IsRunnableProgram(updatePath_)) {
        Tell(u"UPDATE_CHOOSE_FILE", kChooseFixed);
        return;
    }
    const std::string stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    const auto root = model::SafetyCopyRoot(services_.paths.perUserFolder);
    // A copy still pending has not gone back to the keyboard yet: it stays the one offered, and
    // a copy of what the keyboard holds now (perhaps nothing, after an update) does not replace it.
    const bool pending = model::PendingSafetyCopy(root).has_value();
    host_.RunKeyboardJob([this, stamp, root, pending, &exchange = host_.Exchange()] {
        const int copied = pending ? 0 : TakeSafetyCopy(exchange, root, stamp);
        return KeyboardCompletion(
            [this, dialog = QPointer<CVantor_DlgUpdate>(this), copied, pending, root] {
                if (!dialog) {
                    return;
                }
                if (copied != 1 && !pending) {
                    const bool goOn = SafetyCopyFailedGoOn(root);
                    if (!dialog || !goOn) {
                        return;
                    }
                }
                TriggerUpdate(root, copied == 1);
            });
    });
}

int CVantor_DlgUpdate::TakeSafetyCopy(device::CommandExchange& exchange,
                                      const std::filesystem::path& root, const std::string& stamp) {
    // A copy without the keyboard's own lighting would put other lighting back: none is made.
    model::LightingRecords records{};
    if (model::ReadLightingRecords(exchange, records) != 1) {
        return 0;
    }
    return model::WriteSafetyCopy(root, stamp, records, services_.keyboardState, exchange);
}

bool CVantor_DlgUpdate::SafetyCopyFailedGoOn(const std::filesystem::path& root) {
    const std::u16string question = skin::FormatText(
        services_.language.TextOr(u"UPDATE_SAFETY_FAILED", kSafetyFailedFixed), {root.u16string()});
    return services_.prompt.Message(question, u"", platform::PromptButtons::YesNo,
                                    platform::PromptIcon::Warning, true,
                                    platform::PromptAnswer::No) == platform::PromptAnswer::Yes;
}

void CVantor_DlgUpdate::TriggerUpdate(const std::filesystem::path& root, bool ownCopy) {
    host_.RunKeyboardJob([this, root, ownCopy, &exchange = host_.Exchange()] {
        const bool booted = device::SendUpdateTrigger(exchange) == 1;
        if (!booted && ownCopy) {
            // The keyboard stays as it is: the copy just taken has nothing to give back. A copy
            // of an earlier attempt stays pending.
            static_cast<void>(model::ClearPendingSafetyCopy(root));
        }
        return KeyboardCompletion([this, dialog = QPointer<CVantor_DlgUpdate>(this), booted] {
            if (!dialog) {
                return;
            }
            if (!booted) {
                Tell(u"UPDATE_NO_BOOT", kBootFixed);
                return;
            }
            const std::filesystem::path program = updatePath_;
            updatePath_.clear();
            ShowPath();
            if (platform::StartBackgroundProgram(program) == 1) {
                done(QDialog::Accepted);
                return;
            }
            // The text says that the keyboard waits in its boot loader.
            Tell(u"UPDATE_CANNOT_RUN", kCannotRunFixed);
        });
    });
}

void CVantor_DlgUpdate::OnBackup() {
    switch (BackUpToChosenFile(services_)) {
        case 1:
            Tell(u"UPDATE_BACKUP_DONE", kBackupDoneFixed);
            break;
        case 0:
            Tell(u"UPDATE_BACKUP_FAILED", kBackupFailedText);
            break;
        default:
            break;
    }
}

}  // namespace rx::ui
