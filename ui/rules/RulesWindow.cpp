/*
 * Builds the dialog for the profile rules and turns each edit into a save of the whole rule set.
 * An edit copies shown_, the rules now displayed, changes the copy and hands it to Save(), which
 * passes it to the source and then displays what the source holds. ShowRules() fills the controls
 * from a rule set, so list rows and shown_.rules share their order, and Remove() relies on that.
 * The source's callbacks supply the rules, the saving and the open windows, so the dialog never
 * touches the settings itself.
 */
#include "ui/rules/RulesWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

#include "lang/LanguageTables.h"
#include "lang/TextFormat.h"

namespace rx::ui {

namespace {

QString Text(int language, std::u16string_view key) {
    return QString::fromStdU16String(skin::LoadText(key, language));
}

QString ProfileText(int language, int profile) {
    return QString::fromStdU16String(skin::FormatText(skin::LoadText(u"RULES_PROFILE_N", language),
                                                      {static_cast<std::int64_t>(profile)}));
}

// The name a rule for `window` takes: its class, else its instance, else its program.
QString RuleName(const model::FrontApplication& window) {
    // The first name that passes ValidApplication wins and is returned trimmed, so a window with
    // an unusable class but a valid instance is listed by its instance.
    for (const std::u16string* name : {&window.windowClass, &window.instance, &window.program}) {
        if (model::ValidApplication(*name)) {
            return QString::fromStdU16String(model::TrimApplication(*name));
        }
    }
    // An empty name makes FillApplications() leave the window out.
    return {};
}

}  // namespace

RulesWindow::RulesWindow(Source source, QWidget* parent)
    : QDialog(parent), source_(std::move(source)) {
    setObjectName(QStringLiteral("ProfileRules"));
    list_.setColumnCount(2);
    list_.setSelectionBehavior(QAbstractItemView::SelectRows);
    list_.setSelectionMode(QAbstractItemView::SingleSelection);
    list_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_.verticalHeader()->hide();
    list_.horizontalHeader()->setStretchLastSection(true);
    // Tab would otherwise move from cell to cell; with this off it leaves the list and follows the
    // tab order set below.
    list_.setTabKeyNavigation(false);
    application_.setEditable(true);
    // Typed text stays in the edit field when Enter is pressed; it does not become an entry among
    // the running applications.
    application_.setInsertPolicy(QComboBox::NoInsert);
    for (int p = 1; p <= 3; ++p) {
        // The profile number travels as item data, so the texts can be set later and for any
        // language without affecting what is saved.
        profile_.addItem(QString(), p);
        default_.addItem(QString(), p);
    }
    // Placed first, so index 0 is the entry that leaves the profile alone and profiles 1 to 3 sit
    // at indexes 1 to 3; ShowRules() falls back on index 0.
    default_.insertItem(0, QString(), model::kLeaveProfile);
    unsupported_.setWordWrap(true);
    applicationLabel_.setBuddy(&application_);
    profileLabel_.setBuddy(&profile_);
    defaultLabel_.setBuddy(&default_);

    auto* adding = new QGridLayout;
    adding->addWidget(&applicationLabel_, 0, 0);
    adding->addWidget(&application_, 0, 1);
    adding->addWidget(&profileLabel_, 1, 0);
    adding->addWidget(&profile_, 1, 1);
    adding->addWidget(&add_, 1, 2);
    adding->addWidget(&defaultLabel_, 2, 0);
    adding->addWidget(&default_, 2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(&remove_);
    bottom->addStretch();
    bottom->addWidget(&close_);
    // Installing the layout makes the dialog the parent of the member widgets. They are destroyed
    // as members before the QDialog base, which removes them from its children, so none is deleted
    // twice.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&enabled_);
    layout->addWidget(&unsupported_);
    layout->addWidget(&status_);
    layout->addWidget(&list_);
    layout->addLayout(adding);
    layout->addLayout(bottom);
    // Reading order: the switch, the list, what to add, the default, then the buttons.
    setTabOrder(&enabled_, &list_);
    setTabOrder(&list_, &application_);
    setTabOrder(&application_, &profile_);
    setTabOrder(&profile_, &add_);
    setTabOrder(&add_, &default_);
    setTabOrder(&default_, &remove_);
    setTabOrder(&remove_, &close_);
    add_.setDefault(true);

    // toggled also fires when code changes the box, which is why ShowRules() blocks its signals
    // while setting it.
    connect(&enabled_, &QCheckBox::toggled, this, [this](bool on) {
        model::ProfileRules rules = shown_;
        rules.enabled = on;
        Save(rules);
    });
    // activated fires only on a user's choice, so ShowRules() can set the index without starting a
    // save.
    connect(&default_, &QComboBox::activated, this, [this] {
        model::ProfileRules rules = shown_;
        rules.defaultProfile = default_.currentData().toInt();
        Save(rules);
    });
    connect(&add_, &QPushButton::clicked, this, [this] { Add(); });
    connect(&remove_, &QPushButton::clicked, this, [this] { Remove(); });
    connect(&close_, &QPushButton::clicked, this, &QDialog::accept);
    connect(&list_, &QTableWidget::itemSelectionChanged, this,
            [this] { remove_.setEnabled(!list_.selectedItems().isEmpty()); });
    SetTexts();
    ShowRules(source_.rules());
}

void RulesWindow::SetTexts() {
    setWindowTitle(Text(source_.language, u"RULES_CAPTION"));
    enabled_.setText(Text(source_.language, u"RULES_ENABLE"));
    unsupported_.setText(Text(source_.language, u"RULES_UNSUPPORTED"));
    unsupported_.setVisible(!source_.supported);
    list_.setHorizontalHeaderLabels({Text(source_.language, u"RULES_COLUMN_APPLICATION"),
                                     Text(source_.language, u"RULES_COLUMN_PROFILE")});
    list_.setAccessibleName(Text(source_.language, u"RULES_LIST"));
    applicationLabel_.setText(Text(source_.language, u"RULES_APPLICATION"));
    application_.setAccessibleName(Text(source_.language, u"RULES_APPLICATION_NAME"));
    profileLabel_.setText(Text(source_.language, u"RULES_PROFILE"));
    profile_.setAccessibleName(Text(source_.language, u"RULES_PROFILE_NAME"));
    add_.setText(Text(source_.language, u"RULES_ADD"));
    remove_.setText(Text(source_.language, u"RULES_REMOVE"));
    defaultLabel_.setText(Text(source_.language, u"RULES_DEFAULT"));
    default_.setAccessibleName(Text(source_.language, u"RULES_DEFAULT_NAME"));
    close_.setText(Text(source_.language, u"RULES_CLOSE"));
    for (int i = 0; i < profile_.count(); ++i) {
        profile_.setItemText(i, ProfileText(source_.language, profile_.itemData(i).toInt()));
    }
    for (int i = 0; i < default_.count(); ++i) {
        const int p = default_.itemData(i).toInt();
        default_.setItemText(i, p == model::kLeaveProfile ? Text(source_.language, u"RULES_LEAVE")
                                                          : ProfileText(source_.language, p));
    }
    // The row texts depend on the language, but ShowRules() skips rules equal to shown_. Clearing
    // shown_ gets rows rebuilt, and the copy is needed because ShowRules() takes a reference.
    const model::ProfileRules shown = shown_;
    shown_ = {};
    ShowRules(shown);
}

void RulesWindow::Open() {
    ShowRules(source_.rules());
    FillApplications();
    // On a window already open show() changes nothing; the next two calls bring it to the front
    // and ask for the focus.
    show();
    raise();
    activateWindow();
}

void RulesWindow::FillApplications() {
    // Clearing the box also clears its edit field, and the first item added can become the current
    // text, so what the user had typed is kept here and put back at the end.
    const QString typed = application_.currentText();
    application_.clear();
    for (const model::FrontApplication& window : source_.openWindows()) {
        const QString name = RuleName(window);
        // MatchFixedString compares whole names without regard to case, so windows named "Editor"
        // and "editor" give one entry, spelled as the first one found.
        if (!name.isEmpty() && application_.findText(name, Qt::MatchFixedString) < 0) {
            application_.addItem(name);
        }
    }
    application_.setEditText(typed);
}

void RulesWindow::ShowRules(const model::ProfileRules& rules) {
    // Rules already on display return here, so repeated calls leave the rows and the selection
    // alone.
    if (rules == shown_ && list_.rowCount() == static_cast<int>(rules.rules.size())) {
        return;
    }
    shown_ = rules;
    // The feature cannot be switched on where nothing tells the window in front.
    enabled_.setEnabled(source_.supported);
    {
        const QSignalBlocker quiet(&enabled_);
        // Without support the box shows off, yet shown_ keeps the stored switch, so adding a rule
        // there saves that switch unchanged.
        enabled_.setChecked(rules.enabled && source_.supported);
    }
    // findData gives -1 for a number with no entry; a default of 7 would thus show index 0, while
    // shown_ still holds 7.
    default_.setCurrentIndex(std::max(0, default_.findData(rules.defaultProfile)));
    list_.setRowCount(static_cast<int>(rules.rules.size()));
    for (int row = 0; row < list_.rowCount(); ++row) {
        const model::ProfileRule& rule = rules.rules[static_cast<std::size_t>(row)];
        // The table owns its items and deletes the one it replaces, so refilling a row leaks
        // nothing.
        list_.setItem(row, 0, new QTableWidgetItem(QString::fromStdU16String(rule.application)));
        list_.setItem(row, 1, new QTableWidgetItem(ProfileText(source_.language, rule.profile)));
    }
    remove_.setEnabled(!list_.selectedItems().isEmpty());
}

void RulesWindow::ShowStatus(const QString& status) {
    status_.setText(status);
}

void RulesWindow::Add() {
    model::ProfileRules rules = shown_;
    const std::u16string application = application_.currentText().toStdU16String();
    // SetRule works on the copy. Unless it returns 1, the copy is dropped, nothing is saved, and
    // the typed name stays with the focus on it for correction.
    if (model::SetRule(rules, application, profile_.currentData().toInt()) != 1) {
        application_.setFocus();
        return;
    }
    Save(rules);
    application_.setEditText(QString());
}

void RulesWindow::Remove() {
    // currentRow() is -1 when no cell is current, so the range check must come before the erase.
    const int row = list_.currentRow();
    if (row < 0 || row >= static_cast<int>(shown_.rules.size())) {
        return;
    }
    model::ProfileRules rules = shown_;
    rules.rules.erase(rules.rules.begin() + row);
    Save(rules);
}

void RulesWindow::Save(const model::ProfileRules& rules) {
    // A refused save shows what the store holds instead.
    static_cast<void>(source_.save(rules));
    ShowRules(source_.rules());
}

}  // namespace rx::ui
