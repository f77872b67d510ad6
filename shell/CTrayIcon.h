// The program's icon in the notification area: it shows whether a keyboard is attached, opens the
// main window on a double click and offers a small menu (open, about, exit) on a right click. The
// chosen command reaches the owning window as a command message.
//
// Desktops whose notification area is a D-Bus service draw the icon's menu themselves and report
// a single click (activation) rather than double clicks: there the menu is handed to the desktop
// once and kept up to date, and a single or middle click opens the window.
//
// The icon's mouse notifications travel like the window's other messages: the notification area
// reports a mouse action, the icon sends its window the callback message {callback message, icon
// id, mouse message}, and the icon's event filter on that window (its hook) picks the message up
// and hands it to OnTrayNotification before the window sees it too. Putting the icon back after
// the desktop's notification area restarts is done by the area itself (QSystemTrayIcon, or the
// program's own D-Bus item where the D-Bus notification area appeared after the program started).
#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ProgramMessages.h"

namespace rx::shell {

// The mouse messages the callback message carries in lParam.
inline constexpr std::int64_t kTrayLeftButtonUp = 0x0202;
inline constexpr std::int64_t kTrayLeftDoubleClick = 0x0203;
inline constexpr std::int64_t kTrayRightButtonUp = 0x0205;
inline constexpr std::int64_t kTrayMiddleButtonUp = 0x0208;

// Icon resource `number` (128, 141, 142) with every size drawn up to `largest` pixels, from
// "Icons" in the program folder; a null icon for any other number or when the pictures are missing.
QIcon LoadProgramIcon(int number, int largest = 256);

// Sets the notification-area menu's item texts from the language file ("MENU_11", "MENU_22",
// "MENU_33"); the main window's before-menu callback. Works on any menu holding its items.
void RelabelTrayMenu(QMenu& menu);

// Adds the notification-area menu's item for `command` to `menu`: its placeholder text and its
// command as data; the "Start at login" item is checkable and checked while autostart is on.
QAction* AddTrayMenuItem(QMenu& menu, int command);
// Checks the "Start at login" items of `menu` while autostart is on.
void MarkAutostartItems(QMenu& menu);

class CTrayIcon : public QObject {
    Q_OBJECT
  public:
    // Where the icon is shown: the desktop's notification area, or a stand-in in tests.
    class Area {
      public:
        virtual ~Area() = default;
        // Whether the desktop has a notification area at all.
        virtual bool Exists() const = 0;
        // Shows the icon; true when it is shown.
        virtual bool Add(const QIcon& icon, const QString& tip) = 0;
        virtual void Delete() = 0;
        virtual void SetIcon(const QIcon& icon) = 0;
        virtual void SetTip(const QString& tip) = 0;
        // Called with the mouse message of every mouse action on the icon.
        virtual void SetMouseHandler(std::function<void(std::int64_t mouseMessage)> handler) = 0;
        // Whether the shown icon is a D-Bus item whose menu the desktop draws itself.
        virtual bool DesktopDrawsMenu() const { return false; }
        // Hands the icon's menu to the desktop (null: none); only where it draws the menu.
        virtual void SetMenu(QMenu* /*menu*/) {}
        // While the icon waits for a notification area: `look` is called from time to time, and
        // when the session bus tells of one, to see whether one exists now. An empty function
        // stops it.
        virtual void WatchForArea(std::function<void()> /*look*/) {}
    };
    using BeforeMenuCallback = std::function<void(QMenu& menu)>;
    // Shows the menu at a screen point and returns the chosen item, or null.
    using MenuPresenter = std::function<QAction*(QMenu& menu, const QPoint& at)>;

    // The desktop's notification area and a modal pop-up unless others are given.
    explicit CTrayIcon(std::unique_ptr<Area> area = nullptr, MenuPresenter presenter = {});
    ~CTrayIcon() override;

    // Shows the icon for `window`. Refuses (0) when there is no notification area or no window;
    // otherwise returns 1 when the icon was added, 0 when adding failed. The result is also the
    // enabled state: a disabled icon ignores every later icon operation. Refused for want of a
    // notification area, the icon keeps its picture and tip up to date and is shown as soon as
    // one appears.
    int Create(QWidget* window, std::uint32_t callbackMessage, const QString& tip, int iconNumber,
               int iconId);
    void Remove();
    // Shows icon resource `number`.
    void SetIcon(int number);
    // Replaces the tip, cut to 127 characters.
    void SetTooltipText(const QString& tip);
    // A second line under the tip (which profile is active and why); empty for none.
    void SetStatusLine(const QString& line);
    // Takes the icon out of the notification area, and puts it back.
    void Hide();
    void Show();
    // The command of a double click and the bold menu item; 0 means the menu's first item.
    void SetDefaultItem(int command) { defaultItem_ = command; }
    void SetBeforeMenuCallback(BeforeMenuCallback callback) { beforeMenu_ = std::move(callback); }

    // Brings the handed-over menu up to date (texts, check marks) where the desktop draws it;
    // elsewhere the menu is built afresh each time it is shown.
    void RefreshMenu();
    // Whether the desktop draws the menu and reports single clicks (a D-Bus notification area).
    bool DesktopDrawsMenu() const { return enabled_ && area_->DesktopDrawsMenu(); }

    // A mouse action on icon `iconId`: a right click shows the menu, a double click sends the
    // default command; anything else does nothing. Where the desktop draws the menu, a single or
    // middle click sends the default command and a right click pops the handed-over menu up
    // without waiting. 1 when the icon is this one, else 0.
    virtual int OnTrayNotification(std::uint64_t iconId, std::int64_t mouseMessage);

    // The main window's icon switching. SetTrayIcon shows `number` unless it is already current.
    // UpdateTrayIcon mode 0 shows `number` and remembers it as the base icon, or, with number 0,
    // shows the base icon again; mode 1 shows the special-state icon and keeps the base icon.
    void SetTrayIcon(int number);
    void UpdateTrayIcon(int mode, int number);

    bool IsEnabled() const { return enabled_; }
    // Whether the desktop has a notification area now.
    bool AreaExists() const { return area_->Exists(); }
    bool IsHidden() const { return hidden_; }
    int CurrentIcon() const { return currentIcon_; }
    int BaseIcon() const { return baseIcon_; }
    const QString& TooltipText() const { return tip_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The notification-area menu with the default item bold: the one place its items are made.
    std::unique_ptr<QMenu> BuildMenu() const;
    // Adds the icon now that a notification area exists; hands the menu over where it is drawn
    // by the desktop.
    int AddToArea();
    void OnAreaAppeared();
    void StopWaitingForArea();
    QAction* DefaultAction(const QMenu& menu) const;
    // The command of a double click: the default item, or the menu's first item.
    int DefaultCommand() const;
    void PostCommand(int command) const;
    void OnMouse(std::int64_t mouseMessage);
    // The tip with the status line, as the notification area shows it.
    QString ShownTip() const;

    std::unique_ptr<Area> area_;
    MenuPresenter presenter_;
    bool enabled_ = false;
    bool hidden_ = false;
    // Create was refused only because no notification area existed.
    bool waitingForArea_ = false;
    // The menu handed to a desktop that draws it.
    std::unique_ptr<QMenu> handedMenu_;
    QPointer<QWidget> window_;
    std::uint32_t callbackMessage_ = 0;
    std::uint64_t iconId_ = 0;
    QString tip_;
    QString statusLine_;
    QIcon icon_;
    int defaultItem_ = 0;
    BeforeMenuCallback beforeMenu_;
    int currentIcon_ = kIconNoKeyboard;
    int baseIcon_ = kIconNoKeyboard;
};

}  // namespace rx::shell
