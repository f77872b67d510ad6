/*
 * Shows the About box and tracks the open one through a single pointer. CreateAbout builds it and
 * OnInitDialog sends it a language message, the same one ProcessAboutBox forwards later, so the
 * translated texts are set in OnLanguage alone. Accepting and rejecting both end in done, which
 * frees the pointer at once and leaves the deletion to the event loop.
 */
#include "shell/CAboutDlg.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>

#include "controls/ControlId.h"
#include "lang/LanguageTables.h"
#include "platform/AppPaths.h"
#include "platform/qt/WindowMessage.h"
#include "shell/CTrayIcon.h"
#include "skin/LayoutFile.h"

namespace rx::shell {
namespace {

constexpr char16_t kDefaultLink[] = u"https://example.com/rx07b";
constexpr int kIconSize = 48;
constexpr int kOkControl = 1;

// Set by CreateAbout, cleared by done or by the destructor, whichever comes first.
CAboutDlg* current = nullptr;

QString Text(std::u16string_view key, int languageIndex) {
    return QString::fromStdU16String(skin::LoadText(key, languageIndex));
}

}  // namespace

int CAboutDlg::CreateAbout(QWidget* parent) {
    if (current) {
        return 0;
    }
    // The box deletes itself after done; a parent destroyed earlier takes it along, and the
    // destructor then clears the pointer.
    current = new CAboutDlg(parent);
    current->OnInitDialog();
    return 1;
}

CAboutDlg* CAboutDlg::Instance() {
    return current;
}

void CAboutDlg::CloseAbout() {
    if (current) {
        // reject runs done before it returns, so a new box can be created right after this call.
        current->reject();
    }
}

AboutBox& ProcessAboutBox() {
    class ProcessBox final : public AboutBox {
      public:
        void Open(QWidget* parent) override { CAboutDlg::CreateAbout(parent); }
        // Without an open box the index is dropped; a later box asks for the current one itself.
        void SendLanguage(int languageIndex) override {
            if (CAboutDlg* about = CAboutDlg::Instance()) {
                platform::SendWindowMessage(about, {kLanguageMessage, kLanguageTag, languageIndex});
            }
        }
        void Close() override { CAboutDlg::CloseAbout(); }
    };
    static ProcessBox box;
    return box;
}

QString CAboutDlg::LinkAddress() {
    const auto layout = skin::LayoutFile::Load(platform::Paths().mainSkinFile);
    return QString::fromStdU16String(layout.String(skin::kScreenSection, u"Link", kDefaultLink));
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowIcon(LoadProgramIcon(kIconNoKeyboard));
    description_.SetLabelColor(0);
    rights_.SetLabelColor(0);
    controls::SetControlId(link_, kLinkControl);
    controls::SetControlId(ok_, kOkControl);
    ok_.setDefault(true);
    connect(&ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* icon = new QLabel(this);
    icon->setPixmap(LoadProgramIcon(kIconKeyboard).pixmap(kIconSize, kIconSize));
    auto* layout = new QGridLayout(this);
    // The window follows its size hint, so it grows or shrinks with the texts when the language
    // changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setHorizontalSpacing(16);
    layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    // The layout makes these members children of the dialog. They are destroyed before the QDialog
    // base and leave its child list then, so they are not deleted twice.
    layout->addWidget(&description_, 0, 1);
    layout->addWidget(&rights_, 1, 1);
    layout->addWidget(&link_, 2, 1, Qt::AlignLeft);
    layout->addWidget(&ok_, 3, 1, Qt::AlignRight);
}

CAboutDlg::~CAboutDlg() {
    // By the time a closed box is deleted the pointer may already name its successor, which must
    // stay.
    if (current == this) {
        current = nullptr;
    }
}

void CAboutDlg::OnInitDialog() {
    show();
    // Set once per box: a language message leaves the address alone.
    link_.SetURL(LinkAddress());
    link_.setText(link_.URL());
    platform::SendWindowMessage(this,
                                {rx::kLanguageMessage, rx::kLanguageTag, skin::GetLanguageIndex()});
}

void CAboutDlg::done(int result) {
    QDialog::done(result);
    // The next About command may open a new box at once, before this one is deleted.
    if (current == this) {
        current = nullptr;
    }
    // done can run inside the OK button's clicked signal, and the button is a member; deleting the
    // box here would destroy it in the middle of its own signal.
    deleteLater();
}

bool CAboutDlg::event(QEvent* event) {
    if (auto* message = platform::WindowMessageEvent::From(event)) {
        const platform::WindowMessage& m = message->Message();
        if (m.message == rx::kLanguageMessage && m.wParam == rx::kLanguageTag) {
            OnLanguage(m.lParam);
        }
        // Other private messages end here as well, answered with 0.
        message->SetResult(0);
        return true;
    }
    return QDialog::event(event);
}

// F1 is the help request: it opens the user guide.
void CAboutDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        const auto page = platform::Paths().helpFolder / "index.html";
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page.string())));
        return;
    }
    // Other keys keep the dialog's handling, so Escape still rejects and Enter presses the default
    // button.
    QDialog::keyPressEvent(event);
}

// The range is checked on the 64-bit value before narrowing: 2 stays 2, while -1, 4 and 4294967297
// become 0; cast first, the last would pass as 1.
void CAboutDlg::OnLanguage(std::int64_t languageIndex) {
    // The lookups read an index outside 0 to 3 as 0.
    const int index =
        languageIndex >= 0 && languageIndex <= 3 ? static_cast<int>(languageIndex) : 0;
    setWindowTitle(Text(u"LANG_ABOUT_TITLE", index));
    description_.setText(Text(u"GUANYU_JIESHAO", index));
    rights_.setText(Text(u"GUANYU_BANQUAN", index));
    ok_.setText(Text(u"LANG_ABOUT_OK", index));
}

}  // namespace rx::shell
