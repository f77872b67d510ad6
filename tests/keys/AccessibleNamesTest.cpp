// What a screen reader is told about the main window and its dialogs, read through the toolkit's
// accessibility interfaces: every control that takes the focus and every picture has a name, in
// either flip state of the main window, every dialog a caption, a key button's name says what the
// key does now and follows its assignment, and the key name field says when it listens.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QStringList>

#include "KeyDialogDriver.h"
#include "controls/ControlId.h"
#include "model/KeyCatalogue.h"
#include "model/KeyStore.h"
#include "ui/dialogs/CVantor_DlgProfile.h"
#include "ui/dialogs/CVantor_DlgUpdate.h"
#include "ui/dialogs/KeyPromptText.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/main/ProfileCommands.h"

using namespace rx;
using namespace rx::keystest;
using test::MainWindowSession;
using test::WaitFor;
using T = model::KeyActionType;

namespace {

QString Name(QWidget& widget) {
    return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name);
}

// Whether a user reaches `widget`: it takes the focus, or it is a picture (the lighting panel's
// pictures are clicked).
bool Reachable(QWidget& widget) {
    if (!widget.isVisible()) {
        return false;
    }
    const auto* picture = qobject_cast<QLabel*>(&widget);
    return (widget.isEnabled() && widget.focusPolicy() != Qt::NoFocus) ||
           (picture && picture->text().isEmpty() && !picture->pixmap().isNull());
}

// Every button on show, enabled or not: a button's name must not wait for the state that
// enables it.
bool ShownButton(QWidget& widget) {
    return widget.isVisible() && qobject_cast<QAbstractButton*>(&widget);
}

// The controls of `window` that `counts` that a screen reader could not name, each as its class
// and control id.
QStringList UnnamedControls(QWidget& window, bool (*counts)(QWidget&) = Reachable) {
    QStringList unnamed;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() != &window || !counts(*widget)) {
            continue;
        }
        if (Name(*widget).trimmed().isEmpty()) {
            unnamed << QStringLiteral("%1 %2").arg(
                QString::fromLatin1(widget->metaObject()->className()),
                QString::number(controls::ControlIdOf(*widget)));
        }
    }
    return unnamed;
}

void ExpectEveryControlNamed(QWidget& window, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(Name(window).isEmpty()) << "no caption";
    EXPECT_EQ(UnnamedControls(window).join(QStringLiteral(", ")).toStdString(), "");
}

}  // namespace

TEST(AccessibleNames, EveryWindowAndEveryPageNamesWhatTakesTheFocus) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    ExpectEveryControlNamed(session.Window(), "main window");

    // The key dialog's pages, and the macro-only dialog of the last G button.
    const struct {
        const char* name;
        int button;
        int page;  // 0: as it opens
    } pages[] = {
        {"key page", kButtonA, 0},
        {"macro page", kButtonA, ui::kMacroPageId},
        {"multimedia page", kButtonA, ui::kMediaPageId},
        {"function page", kButtonA, ui::kFunctionPageId},
        {"macro-only dialog", model::GButtonControlIds()[8], 0},
    };
    for (const auto& p : pages) {
        ASSERT_TRUE(WithDialog(session, p.button, [&](ui::Vantor_DlgComposite& dialog) {
            if (p.page) {
                dialog.OnCommand(p.page);
            }
            ExpectEveryControlNamed(dialog, p.name);
        })) << p.name;
    }

    session.Window().OnCommand(ui::kProfileManagerId);
    auto* manager = session.Window().findChild<ui::CVantor_DlgProfile*>();
    ASSERT_TRUE(manager && manager->isVisible());
    ExpectEveryControlNamed(*manager, "profile manager");
    manager->reject();

    session.Window().OnCommand(ui::kFirmwareUpdateCommand);
    auto* update = session.Window().findChild<ui::CVantor_DlgUpdate*>();
    ASSERT_TRUE(update && update->isVisible());
    ExpectEveryControlNamed(*update, "firmware update");
    update->reject();
}

// The flip buttons swap F1 to F4 for six spare keys. In either state every control a user reaches
// is named, and so is every button the other state enables; the flip indicator and both arrows
// tell the state, and nothing still tells the one left.
TEST(AccessibleNames, BothFlipStatesNameEveryControl) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    ui::CVantorDlg& window = session.Window();
    const struct {
        int state;
        const char16_t* says;
        const char16_t* saysNot;
    } states[] = {{1, u"MAIN_FLIP_STATE_1", u"MAIN_FLIP_STATE_0"},
                  {0, u"MAIN_FLIP_STATE_0", u"MAIN_FLIP_STATE_1"}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        if (window.FlipState() != s.state) {
            session.Button(ui::kFlipSecondId).click();
        }
        ASSERT_EQ(window.FlipState(), s.state);
        ASSERT_EQ(session.Button(ui::kFlipSpareIds[0]).isEnabled(), s.state == 1);
        ExpectEveryControlNamed(window, s.state ? "second flip state" : "first flip state");
        EXPECT_EQ(UnnamedControls(window, ShownButton).join(QStringLiteral(", ")).toStdString(),
                  "");

        EXPECT_EQ(Name(session.Button(ui::kFlipShowId)), Text(s.says));
        int telling = 0;
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            QAccessibleInterface* access = QAccessible::queryAccessibleInterface(widget);
            if (!access) {
                continue;
            }
            for (QAccessible::Text part : {QAccessible::Name, QAccessible::Description}) {
                telling += access->text(part) == Text(s.says);
                EXPECT_NE(access->text(part), Text(s.saysNot))
                    << controls::ControlIdOf(*widget) << " tells the other state";
            }
        }
        EXPECT_EQ(telling, 3) << "the indicator and the two arrows";

        QStringList spareNames;
        for (int id : ui::kFlipSpareIds) {
            spareNames << Name(session.Button(id));
        }
        spareNames.removeDuplicates();
        EXPECT_EQ(spareNames.size(), 6) << spareNames.join(QStringLiteral(", ")).toStdString();
    }
}

TEST(AccessibleNames, KeyButtonsSayWhatTheKeyDoesNow) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    ui::CVantorDlg& window = session.Window();
    const int profile = window.State().CurrentProfile();
    const std::u16string keyA = model::KeyName(kKeyA, 0);
    const std::u16string setTo = Text(u"KEY_PROMPT_SET").toStdU16String();
    SetEntry(profile, kKeyA, {T::SingleKey, 0, 48});
    window.RefreshKeyPromptsAndDisplay();

    controls::CPngButton& a = session.Button(kButtonA);
    const QString assigned = Name(a);
    EXPECT_TRUE(assigned.startsWith(QString::fromStdU16String(keyA + setTo)))
        << assigned.toStdString();
    EXPECT_TRUE(assigned.contains(QString::fromStdU16String(model::KeyName(48, 0))))
        << assigned.toStdString();
    // A G button shows its bank caption, yet is named by what it does.
    EXPECT_TRUE(Name(session.Button(kButtonG1)).startsWith(QStringLiteral("G1")))
        << Name(session.Button(kButtonG1)).toStdString();

    // Changed in the key dialog: the name follows at once.
    ASSERT_TRUE(WithDialog(session, kButtonA, [](ui::Vantor_DlgComposite& dialog) {
        dialog.OnCommand(ui::kClearId);
        dialog.OnCommand(1);
    }));
    EXPECT_EQ(Name(a).toStdU16String(), keyA);
}

TEST(AccessibleNames, KeyFieldSaysWhenItListens) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    ASSERT_TRUE(WithDialog(session, kButtonA, [](ui::Vantor_DlgComposite& dialog) {
        auto* field = qobject_cast<QWidget*>(controls::FindControl(dialog, ui::kKeyNameId));
        ASSERT_NE(field, nullptr);
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(field);
        const QString name = access->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_TRUE(access->text(QAccessible::Description).isEmpty());

        ClickCaptureField(dialog);
        ASSERT_TRUE(dialog.Capturing());
        EXPECT_EQ(access->text(QAccessible::Description), Text(u"KEY_CAPTURE_LISTENING"));
        EXPECT_EQ(access->text(QAccessible::Name), name);

        Type(48);  // B
        EXPECT_FALSE(dialog.Capturing());
        EXPECT_TRUE(access->text(QAccessible::Description).isEmpty());
        EXPECT_EQ(access->text(QAccessible::Value).toStdU16String(), model::KeyName(48, 0));
    }));
}
