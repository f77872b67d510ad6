#include "shell/CTrayIcon.h"

#include <QCursor>
#include <QDBusConnection>
#include <QFile>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "lang/LanguageTables.h"
#include "platform/AppPaths.h"
#include "platform/Autostart.h"
#include "platform/qt/StatusNotifierHost.h"
#include "platform/qt/StatusNotifierItem.h"
#include "platform/qt/WindowMessage.h"
#include "skin/MenuText.h"

namespace rx::shell {
namespace {

// The tip holds at most 127 characters, as the notification area of the original platform did.
constexpr int kTipCapacity = 127;
// Notification areas draw their icons at 16 to 48 pixels; the larger pictures would only be held.
constexpr int kTrayIconLargest = 64;

struct TrayMenuItem {
    int command;
    const char* placeholder;  // shown only when nobody relabels the menu
};
constexpr std::array kTrayMenuItems{
    TrayMenuItem{kTrayOpenCommand, "Open"}, TrayMenuItem{kTrayAboutCommand, "About"},
    TrayMenuItem{kTrayAutostartCommand, "Start at login"},
    TrayMenuItem{kTrayRulesCommand, "Profile rules..."}, TrayMenuItem{kTrayExitCommand, "Exit"}};

// How often the program looks for a notification area while it has none to show its icon in: Qt
// tells of none appearing, and a desktop's panel may well start after the program at login.
constexpr int kAreaLookPeriodMs = 2000;

// Whether the desktop's notification area is a D-Bus service: a StatusNotifierWatcher on the
// session bus with a host (a panel) registered. Qt asks the same when it makes the icon and then
// makes it a D-Bus item, whose menu the desktop draws.
bool NotificationAreaOnBus() {
    return platform::StatusNotifierHostPresent(QDBusConnection::sessionBus());
}

// The desktop's notification area. QSystemTrayIcon shows the icon where it can: in an XEmbed
// tray, or as a D-Bus item when the D-Bus notification area was there as Qt made the icon (Qt
// decides that once per process). A D-Bus notification area that came later, as a panel started
// after the program does, gets the program's own item.
class SystemTrayArea final : public CTrayIcon::Area {
  public:
    ~SystemTrayArea() override { delete hostWatch_; }
    bool Exists() const override {
        return QSystemTrayIcon::isSystemTrayAvailable() || NotificationAreaOnBus();
    }
    bool Add(const QIcon& icon, const QString& tip) override {
        // Once the own item is in use it stays: the menu and the clicks go through it.
        if (!item_ && (QSystemTrayIcon::isSystemTrayAvailable() || !NotificationAreaOnBus())) {
            tray_.setIcon(icon);
            tray_.setToolTip(tip);
            tray_.show();
            desktopDrawsMenu_ = NotificationAreaOnBus();
            return tray_.isVisible();
        }
        if (!item_) {
            item_ = std::make_unique<platform::StatusNotifierItem>(kTrayIconLargest);
            item_->SetClickHandler([this](platform::StatusNotifierItem::Click click) {
                if (handler_) {
                    handler_(MouseMessageOf(click));
                }
            });
            item_->SetMenu(menu_);
        }
        item_->SetIcon(icon);
        item_->SetToolTip(tip);
        desktopDrawsMenu_ = true;
        return item_->Show() == 1;
    }
    void Delete() override {
        tray_.hide();
        if (item_) {
            item_->Hide();
        }
    }
    void SetIcon(const QIcon& icon) override {
        tray_.setIcon(icon);
        if (item_) {
            item_->SetIcon(icon);
        }
    }
    void SetTip(const QString& tip) override {
        tray_.setToolTip(tip);
        if (item_) {
            item_->SetToolTip(tip);
        }
    }
    void SetMouseHandler(std::function<void(std::int64_t)> handler) override {
        handler_ = std::move(handler);
        QObject::disconnect(connection_);
        connection_ = QObject::connect(
            &tray_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
                if (const std::int64_t mouse = MouseMessageOf(reason); mouse && handler_) {
                    handler_(mouse);
                }
            });
    }
    bool DesktopDrawsMenu() const override { return desktopDrawsMenu_; }
    void SetMenu(QMenu* menu) override {
        menu_ = menu;
        tray_.setContextMenu(menu);
        if (item_) {
            item_->SetMenu(menu);
        }
    }
    void WatchForArea(std::function<void()> look) override {
        QObject::disconnect(lookConnection_);
        look_.stop();
        // The look may be what stops the watch: it goes once the bus's call has returned.
        if (hostWatch_) {
            hostWatch_->deleteLater();
            hostWatch_ = nullptr;
        }
        // Qt's offscreen platform never gets an area: looking would only wake the program.
        if (look && QGuiApplication::platformName() != QStringLiteral("offscreen")) {
            // An XEmbed tray appearing is not announced; a D-Bus notification area is.
            hostWatch_ = new platform::StatusNotifierHostWatch(QDBusConnection::sessionBus(), look);
            lookConnection_ = QObject::connect(&look_, &QTimer::timeout, std::move(look));
            look_.start(kAreaLookPeriodMs);
        }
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
    static std::int64_t MouseMessageOf(platform::StatusNotifierItem::Click click) {
        switch (click) {
            case platform::StatusNotifierItem::Click::kActivate:
                return kTrayLeftButtonUp;
            case platform::StatusNotifierItem::Click::kSecondaryActivate:
                return kTrayMiddleButtonUp;
            case platform::StatusNotifierItem::Click::kContextMenu:
                return kTrayRightButtonUp;
        }
        return 0;
    }

    QSystemTrayIcon tray_;
    // The own D-Bus item, made when the first D-Bus notification area came after Qt's choice.
    std::unique_ptr<platform::StatusNotifierItem> item_;
    QPointer<QMenu> menu_;
    std::function<void(std::int64_t)> handler_;
    QMetaObject::Connection connection_;
    bool desktopDrawsMenu_ = false;
    QTimer look_;
    QMetaObject::Connection lookConnection_;
    QPointer<platform::StatusNotifierHostWatch> hostWatch_;
};

QAction* ShowMenuModally(QMenu& menu, const QPoint& at) {
    return menu.exec(at);
}

}  // namespace

QIcon LoadProgramIcon(int number, int largest) {
    if (number != kIconNoKeyboard && number != kIconKeyboard && number != kIconSpecialState) {
        return {};
    }
    QIcon icon;
    for (const int size : {16, 22, 32, 48, 64, 128, 256}) {
        if (size > largest) {
            break;
        }
        const auto file = platform::Paths().programFolder / "Icons" /
                          ("icon-" + std::to_string(number) + "-" + std::to_string(size) + ".png");
        const QString name = QString::fromStdString(file.string());
        if (QFile::exists(name)) {
            icon.addFile(name, QSize(size, size));
        }
    }
    return icon;
}

QAction* AddTrayMenuItem(QMenu& menu, int command) {
    const auto item =
        std::find_if(kTrayMenuItems.begin(), kTrayMenuItems.end(),
                     [command](const TrayMenuItem& i) { return i.command == command; });
    QAction* action =
        menu.addAction(QString::fromLatin1(item != kTrayMenuItems.end() ? item->placeholder : ""));
    action->setData(command);
    if (command == kTrayAutostartCommand) {
        action->setCheckable(true);
        action->setChecked(platform::IsAutostartOn());
    }
    return action;
}

void MarkAutostartItems(QMenu& menu) {
    const bool on = platform::IsAutostartOn();
    for (QAction* action : menu.actions()) {
        if (action->data().toInt() == kTrayAutostartCommand) {
            action->setChecked(on);
        }
    }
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
    enabled_ = false;
    StopWaitingForArea();
    if (!window) {
        return 0;
    }
    window_ = window;
    callbackMessage_ = callbackMessage;
    iconId_ = static_cast<std::uint64_t>(iconId);
    tip_ = tip.left(kTipCapacity);
    icon_ = LoadProgramIcon(iconNumber, kTrayIconLargest);
    currentIcon_ = iconNumber;
    window->installEventFilter(this);
    if (!area_->Exists()) {
        waitingForArea_ = true;
        area_->WatchForArea([this] { OnAreaAppeared(); });
        return 0;
    }
    return AddToArea();
}

int CTrayIcon::AddToArea() {
    enabled_ = area_->Add(icon_, ShownTip());
    hidden_ = false;
    if (enabled_ && area_->DesktopDrawsMenu()) {
        if (!handedMenu_) {
            handedMenu_ = BuildMenu();
            // The desktop asks for the menu's contents just before it shows them.
            connect(handedMenu_.get(), &QMenu::aboutToShow, this, &CTrayIcon::RefreshMenu);
            connect(handedMenu_.get(), &QMenu::triggered, this,
                    [this](QAction* chosen) { PostCommand(chosen->data().toInt()); });
        }
        RefreshMenu();
        area_->SetMenu(handedMenu_.get());
    }
    return enabled_ ? 1 : 0;
}

void CTrayIcon::OnAreaAppeared() {
    if (waitingForArea_ && window_ && area_->Exists()) {
        StopWaitingForArea();
        static_cast<void>(AddToArea());
    }
}

void CTrayIcon::StopWaitingForArea() {
    if (waitingForArea_) {
        waitingForArea_ = false;
        area_->WatchForArea({});
    }
}

void CTrayIcon::RefreshMenu() {
    if (!handedMenu_) {
        return;
    }
    MarkAutostartItems(*handedMenu_);
    if (beforeMenu_) {
        beforeMenu_(*handedMenu_);
    }
}

void CTrayIcon::Remove() {
    StopWaitingForArea();
    if (!enabled_) {
        return;
    }
    area_->Delete();
    enabled_ = false;
}

void CTrayIcon::SetIcon(int number) {
    if (!enabled_ && !waitingForArea_) {
        return;
    }
    icon_ = LoadProgramIcon(number, kTrayIconLargest);
    // A hidden icon, or one still waiting for a notification area, takes the new picture when
    // it is shown.
    if (enabled_ && !hidden_) {
        area_->SetIcon(icon_);
    }
}

void CTrayIcon::SetTooltipText(const QString& tip) {
    if (!enabled_ && !waitingForArea_) {
        return;
    }
    tip_ = tip.left(kTipCapacity);
    if (enabled_ && !hidden_) {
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
    if (DesktopDrawsMenu()) {
        if (mouseMessage == kTrayLeftButtonUp || mouseMessage == kTrayMiddleButtonUp) {
            PostCommand(DefaultCommand());
        } else if (mouseMessage == kTrayRightButtonUp && handedMenu_) {
            // A desktop that draws no menu of its own asks for it; the call must not wait.
            RefreshMenu();
            handedMenu_->popup(QCursor::pos());
        }
        return 1;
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
        PostCommand(DefaultCommand());
    }
    return 1;
}

int CTrayIcon::DefaultCommand() const {
    return defaultItem_ != 0 ? defaultItem_ : kTrayMenuItems.front().command;
}

std::unique_ptr<QMenu> CTrayIcon::BuildMenu() const {
    auto menu = std::make_unique<QMenu>();
    for (const TrayMenuItem& item : kTrayMenuItems) {
        AddTrayMenuItem(*menu, item.command);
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
