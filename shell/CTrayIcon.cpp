#include "shell/CTrayIcon.h"

#include <QCursor>
#include <QFile>
#include <QSystemTrayIcon>
#include <array>
#include <string>
#include <utility>

#include "lang/LanguageTables.h"
#include "platform/AppPaths.h"
#include "platform/Autostart.h"
#include "platform/qt/WindowMessage.h"
#include "skin/MenuText.h"

namespace rx::shell {
namespace {

// The tip holds at most 127 characters, as the notification area of the original platform did.
constexpr int kTipCapacity = 127;

struct TrayMenuItem {
    int command;
    const char* placeholder;  // shown only when nobody relabels the menu
};
constexpr std::array kTrayMenuItems{
    TrayMenuItem{kTrayOpenCommand, "Open"}, TrayMenuItem{kTrayAboutCommand, "About"},
    TrayMenuItem{kTrayAutostartCommand, "Start at login"},
    TrayMenuItem{kTrayRulesCommand, "Profile rules..."}, TrayMenuItem{kTrayExitCommand, "Exit"}};

// The desktop's notification area through QSystemTrayIcon.
class SystemTrayArea final : public CTrayIcon::Area {
  public:
    bool Exists() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    bool Add(const QIcon& icon, const QString& tip) override {
        tray_.setIcon(icon);
        tray_.setToolTip(tip);
        tray_.show();
        return tray_.isVisible();
    }
    void Delete() override { tray_.hide(); }
    void SetIcon(const QIcon& icon) override { tray_.setIcon(icon); }
    void SetTip(const QString& tip) override { tray_.setToolTip(tip); }
    void SetMouseHandler(std::function<void(std::int64_t)> handler) override {
        QObject::disconnect(connection_);
        connection_ = QObject::connect(
            &tray_, &QSystemTrayIcon::activated,
            [handler = std::move(handler)](QSystemTrayIcon::ActivationReason reason) {
                if (const std::int64_t mouse = MouseMessageOf(reason)) {
                    handler(mouse);
                }
            });
    }

  private:
    static std::int64_t MouseMessageOf(QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
            case QSystemTrayIcon::Context:
                return kTrayRightButtonUp;
            case QSystemTrayIcon::DoubleClick:
                return kTrayLeftDoubleClick;
            case QSystemTrayIcon::Trigger:
                return kTrayLeftButtonUp;
            case QSystemTrayIcon::MiddleClick:
                return kTrayMiddleButtonUp;
            default:
                return 0;
        }
    }

    QSystemTrayIcon tray_;
    QMetaObject::Connection connection_;
};

QAction* ShowMenuModally(QMenu& menu, const QPoint& at) {
    return menu.exec(at);
}

}  // namespace

QIcon LoadProgramIcon(int number) {
    if (number != kIconNoKeyboard && number != kIconKeyboard && number != kIconSpecialState) {
        return {};
    }
    QIcon icon;
    for (const int size : {16, 22, 32, 48, 64, 256}) {
        const auto file = platform::Paths().programFolder / "Icons" /
                          ("icon-" + std::to_string(number) + "-" + std::to_string(size) + ".png");
        const QString name = QString::fromStdString(file.string());
        if (QFile::exists(name)) {
            icon.addFile(name, QSize(size, size));
        }
    }
    return icon;
}

void RelabelTrayMenu(QMenu& menu) {
    for (const auto& item : skin::LoadMenuTexts(skin::kTrayMenu, skin::GetLanguageIndex())) {
        for (QAction* action : menu.actions()) {
            if (action->data().toInt() == item.command) {
                action->setText(QString::fromStdU16String(item.text));
            }
        }
    }
}

CTrayIcon::CTrayIcon(std::unique_ptr<Area> area, MenuPresenter presenter)
    : area_(area ? std::move(area) : std::make_unique<SystemTrayArea>()),
      presenter_(presenter ? std::move(presenter) : MenuPresenter(ShowMenuModally)) {
    area_->SetMouseHandler([this](std::int64_t mouseMessage) { OnMouse(mouseMessage); });
}

CTrayIcon::~CTrayIcon() {
    Remove();
}

int CTrayIcon::Create(QWidget* window, std::uint32_t callbackMessage, const QString& tip,
                      int iconNumber, int iconId) {
    if (!window || !area_->Exists()) {
        enabled_ = false;
        return 0;
    }
    window_ = window;
    callbackMessage_ = callbackMessage;
    iconId_ = static_cast<std::uint64_t>(iconId);
    tip_ = tip.left(kTipCapacity);
    icon_ = LoadProgramIcon(iconNumber);
    currentIcon_ = iconNumber;
    window->installEventFilter(this);
    enabled_ = area_->Add(icon_, ShownTip());
    hidden_ = false;
    return enabled_ ? 1 : 0;
}

void CTrayIcon::Remove() {
    if (!enabled_) {
        return;
    }
    area_->Delete();
    enabled_ = false;
}

void CTrayIcon::SetIcon(int number) {
    if (!enabled_) {
        return;
    }
    icon_ = LoadProgramIcon(number);
    // A hidden icon takes the new picture when it is shown again.
    if (!hidden_) {
        area_->SetIcon(icon_);
    }
}

void CTrayIcon::SetTooltipText(const QString& tip) {
    if (!enabled_) {
        return;
    }
    tip_ = tip.left(kTipCapacity);
    if (!hidden_) {
        area_->SetTip(ShownTip());
    }
}

void CTrayIcon::SetStatusLine(const QString& line) {
    statusLine_ = line;
    if (enabled_ && !hidden_) {
        area_->SetTip(ShownTip());
    }
}

QString CTrayIcon::ShownTip() const {
    return (statusLine_.isEmpty() ? tip_ : tip_ + u'\n' + statusLine_).left(kTipCapacity);
}

void CTrayIcon::Hide() {
    if (!enabled_) {
        return;
    }
    area_->Delete();
    hidden_ = true;
}

void CTrayIcon::Show() {
    if (!enabled_) {
        return;
    }
    area_->Add(icon_, ShownTip());
    hidden_ = false;
}

void CTrayIcon::SetTrayIcon(int number) {
    if (number == currentIcon_) {
        return;
    }
    SetIcon(number);
    currentIcon_ = number;
}

void CTrayIcon::UpdateTrayIcon(int mode, int number) {
    if (mode == 0 && number != 0) {
        SetTrayIcon(number);
        baseIcon_ = number;
    } else if (mode == 0) {
        SetTrayIcon(baseIcon_);
    } else if (mode == 1) {
        SetTrayIcon(kIconSpecialState);
    }
}

// The notification area reports on the icon; the report reaches the window as its callback
// message, where the icon's own filter answers it.
void CTrayIcon::OnMouse(std::int64_t mouseMessage) {
    if (enabled_ && window_) {
        platform::SendWindowMessage(window_, {callbackMessage_, iconId_, mouseMessage});
    }
}

bool CTrayIcon::eventFilter(QObject* watched, QEvent* event) {
    const auto* message = platform::WindowMessageEvent::From(event);
    if (message && watched == window_ && message->Message().message == callbackMessage_) {
        OnTrayNotification(message->Message().wParam, message->Message().lParam);
    }
    // Every message goes on to the window as well.
    return false;
}

int CTrayIcon::OnTrayNotification(std::uint64_t iconId, std::int64_t mouseMessage) {
    if (iconId != iconId_) {
        return 0;
    }
    if (mouseMessage == kTrayRightButtonUp) {
        const std::unique_ptr<QMenu> menu = BuildMenu();
        if (beforeMenu_) {
            beforeMenu_(*menu);
        }
        if (const QAction* chosen = presenter_(*menu, QCursor::pos())) {
            PostCommand(chosen->data().toInt());
        }
    } else if (mouseMessage == kTrayLeftDoubleClick) {
        PostCommand(defaultItem_ != 0 ? defaultItem_ : kTrayMenuItems.front().command);
    }
    return 1;
}

std::unique_ptr<QMenu> CTrayIcon::BuildMenu() const {
    auto menu = std::make_unique<QMenu>();
    for (const TrayMenuItem& item : kTrayMenuItems) {
        QAction* action = menu->addAction(QString::fromLatin1(item.placeholder));
        action->setData(item.command);
        if (item.command == kTrayAutostartCommand) {
            action->setCheckable(true);
            action->setChecked(platform::IsAutostartOn());
        }
    }
    if (QAction* bold = DefaultAction(*menu)) {
        QFont font = bold->font();
        font.setBold(true);
        bold->setFont(font);
        menu->setDefaultAction(bold);
    }
    return menu;
}

// The item of the default command, or the first item when the default is 0.
QAction* CTrayIcon::DefaultAction(const QMenu& menu) const {
    const QList<QAction*> actions = menu.actions();
    if (defaultItem_ == 0) {
        return actions.isEmpty() ? nullptr : actions.front();
    }
    for (QAction* action : actions) {
        if (action->data().toInt() == defaultItem_) {
            return action;
        }
    }
    return nullptr;
}

// Posted rather than sent: a command such as exit must not run while the icon is still inside
// its own notification handler.
void CTrayIcon::PostCommand(int command) const {
    // A window already closing takes no more commands.
    static_cast<void>(platform::PostWindowMessage(
        window_, {kCommandMessage, static_cast<std::uint64_t>(command), 0}));
}

}  // namespace rx::shell
