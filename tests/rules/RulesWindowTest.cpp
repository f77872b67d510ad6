// The rules window on a stand-in store: adding by typing or picking a running application,
// removing, the default and the switch are saved at once; where the desktop tells nothing the
// switch stays off and the window says why; every control is reached by Tab and has a name.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "lang/LanguageTables.h"
#include "tests/support/LanguageFolder.h"
#include "tests/support/SkinTestSupport.h"
#include "tests/support/TestFiles.h"
#include "ui/rules/RulesWindow.h"

namespace rx::ui {
namespace {

// The window under test reads and writes `stored_` through the callbacks that `Make` builds, so a
// test can act on a control and then look straight at what was saved and how often.
class RulesWindowTest : public ::testing::Test {
  protected:
    // The application has to exist before any widget is built. The English texts are written
    // before a window is opened because the tests find controls by those texts.
    void SetUp() override {
        test::EnsureApplication();
        language_.WriteLanguageFile(
            test::ReadBytes(std::filesystem::path(RX_SOURCE_DIR) / "resources/Lang0409.ini"));
    }
    // The callbacks capture the fixture, so a window must not outlive it; the tests keep theirs in
    // local variables. Each save replaces `stored_` as a whole and raises `saves_` by one.
    std::unique_ptr<RulesWindow> Make(bool supported) {
        RulesWindow::Source source{[this]() -> const model::ProfileRules& { return stored_; },
                                   [this](const model::ProfileRules& rules) {
                                       ++saves_;
                                       stored_ = rules;
                                       return 1;
                                   },
                                   [] {
                                       // The second field is offered where it is filled, otherwise
                                       // the third, and repeats are dropped regardless of case.
                                       // These three entries therefore give "Barsgame" and
                                       // "editor": "BARSGAME" counts as the first one again.
                                       return std::vector<model::FrontApplication>{
                                           {u"barsgame", u"Barsgame", u"bg"},
                                           {u"", u"", u"editor"},
                                           {u"other", u"BARSGAME", u"x"}};
                                   },
                                   supported, skin::GetLanguageIndex()};
        auto window = std::make_unique<RulesWindow>(std::move(source));
        window->Open();
        return window;
    }
    // Compares the full text including the mnemonic's ampersand, so the caller passes "&Add", not
    // "Add". For a type that is not a button the comparison is compiled out and the search ends in
    // the failure. After a failure the first child of that type is returned, because a reference
    // has to be given.
    template <typename T>
    T& Find(QWidget& window, const QString& text) {
        for (T* widget : window.findChildren<T*>()) {
            if constexpr (std::is_base_of_v<QAbstractButton, T>) {
                if (widget->text() == text) {
                    return *widget;
                }
            }
        }
        ADD_FAILURE() << "no control " << text.toStdString();
        return *window.findChild<T*>();
    }

    test::LanguageFolder language_;
    // Starts switched on with one rule, so the tests can see both a rule being removed and the
    // switch being turned off.
    model::ProfileRules stored_{true, model::kLeaveProfile, {{u"term", 1}}};
    int saves_ = 0;
};

TEST_F(RulesWindowTest, EditsAreSavedAtOnceAndShown) {
    const auto window = Make(true);
    auto& list = *window->findChild<QTableWidget*>();
    // The three combo boxes are told apart only by their position among the window's children, so
    // a change in that order changes which one each name here means.
    auto* application = window->findChildren<QComboBox*>()[0];
    auto* profile = window->findChildren<QComboBox*>()[1];
    auto* otherApplications = window->findChildren<QComboBox*>()[2];
    ASSERT_EQ(list.rowCount(), 1);

    // The running applications are offered once each, by class where they have one.
    QStringList offered;
    for (int i = 0; i < application->count(); ++i) {
        offered << application->itemText(i);
    }
    EXPECT_EQ(offered, (QStringList{"Barsgame", "editor"}));

    // The blanks around the name are dropped before saving, while its lower case is kept although
    // "Barsgame" is on offer. Index 1 of the profile list is stored as profile 2.
    application->setEditText("  barsgame ");
    profile->setCurrentIndex(1);
    Find<QPushButton>(*window, "&Add").click();
    EXPECT_EQ(stored_.rules.back(), (model::ProfileRule{u"barsgame", 2}));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.item(1, 0)->text(), "barsgame");
    EXPECT_EQ(list.item(1, 1)->text(), "Profile 2");

    // Nothing typed: nothing saved.
    const int saves = saves_;
    application->setEditText("   ");
    Find<QPushButton>(*window, "&Add").click();
    EXPECT_EQ(saves_, saves);

    // Row 0 is the "term" rule from the start, so the rule added above is the one that must
    // remain.
    list.selectRow(0);
    Find<QPushButton>(*window, "R&emove").click();
    EXPECT_EQ(stored_.rules, (std::vector<model::ProfileRule>{{u"barsgame", 2}}));
    EXPECT_EQ(list.rowCount(), 1);

    // Setting the index from code does not send `activated`, which Qt keeps for a choice by the
    // user, so the test sends it itself. In this list index 3 is stored as 3, whereas index 1 of
    // the rule's profile list was stored as 2.
    otherApplications->setCurrentIndex(3);
    emit otherApplications->activated(3);
    EXPECT_EQ(stored_.defaultProfile, 3);
    Find<QCheckBox>(*window, "&Switch profiles with the application in front").click();
    EXPECT_FALSE(stored_.enabled);

    // A change from outside shows.
    window->ShowRules({true, 1, {{u"a", 1}, {u"b", 3}, {u"c", 2}}});
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_TRUE(
        Find<QCheckBox>(*window, "&Switch profiles with the application in front").isChecked());
}

TEST_F(RulesWindowTest, WithoutAWayToTellTheFrontWindowTheSwitchStaysOffAndTheWindowSaysWhy) {
    const auto supported = Make(true);
    const auto unsupported = Make(false);
    auto notice = [](QWidget& window) {
        for (QLabel* label : window.findChildren<QLabel*>()) {
            if (label->text().startsWith("Your desktop does not tell")) {
                // Asks whether the label would show if the window did, so the answer does not
                // depend on the window being on the screen.
                return label->isVisibleTo(&window);
            }
        }
        return false;
    };
    EXPECT_FALSE(notice(*supported));
    EXPECT_TRUE(notice(*unsupported));
    auto& offSwitch =
        Find<QCheckBox>(*unsupported, "&Switch profiles with the application in front");
    EXPECT_FALSE(offSwitch.isEnabled());
    // The stored rules are switched on, so an unchecked box shows that missing support outweighs
    // the stored value.
    EXPECT_FALSE(offSwitch.isChecked());
}

TEST_F(RulesWindowTest, EveryControlIsReachedByTabAndNamed) {
    const auto window = Make(true);
    // The loop below skips disabled controls, so a row is selected first for any control that
    // needs a selection.
    window->findChild<QTableWidget*>()->selectRow(0);
    // The focus chain once round from the switch; the table's and combo boxes' inner widgets are
    // part of it but take no Tab of their own.
    std::vector<QWidget*> order;
    QWidget* first = window->findChild<QCheckBox*>();
    QWidget* widget = first;
    do {
        if (widget->focusPolicy() & Qt::TabFocus && widget->isEnabled() &&
            widget->isVisibleTo(window.get()) && widget->parentWidget() == window.get()) {
            order.push_back(widget);
        }
        // The chain is a ring, so meeting the first widget again ends the walk; the limit of 50 is
        // a second way out.
        widget = widget->nextInFocusChain();
    } while (widget != first && order.size() < 50);
    QStringList names;
    for (QWidget* control : order) {
        const auto* button = qobject_cast<QAbstractButton*>(control);
        // A button is named by its own text; the other controls need an accessible name set on
        // them.
        QString name = button ? button->text() : control->accessibleName();
        names << name;
        EXPECT_FALSE(name.isEmpty()) << control->metaObject()->className();
    }
    EXPECT_EQ(names.size(), 8) << names.join(", ").toStdString();
    EXPECT_EQ(names.front(), "&Switch profiles with the application in front");
    EXPECT_EQ(names.back(), "&Close");
    // Each labelled field has a label with a mnemonic that leads to it.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // In Qt a label's mnemonic moves the focus only through its buddy, so labels without one
        // are left out.
        if (label->buddy()) {
            EXPECT_TRUE(label->text().contains(u'&')) << label->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace rx::ui
