// The rules window: the list of {application, profile} rules, adding one by picking a running
// application's window or typing its class, removing one, the profile for every other
// application and the switch for the whole feature. Each change is saved at once. Where the
// desktop does not tell which window is in front, the window says so and the feature stays off.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <vector>

#include "model/ProfileRules.h"

namespace rx::ui {

class RulesWindow : public QDialog {
    Q_OBJECT
  public:
    struct Source {
        // The rules now held; saving returns 1 when written.
        std::function<const model::ProfileRules&()> rules;
        std::function<int(const model::ProfileRules&)> save;
        // The running applications' windows; empty where the desktop does not list them.
        std::function<std::vector<model::FrontApplication>()> openWindows;
        // Whether the desktop tells which window is in front.
        bool supported = false;
        // The language of the window's texts.
        int language = 0;
    };
    explicit RulesWindow(Source source, QWidget* parent = nullptr);

    // Shows the rules as now held and the running applications, then the window.
    void Open();
    // Shows `rules` unless they are what is shown.
    void ShowRules(const model::ProfileRules& rules);
    // The line that says which profile is active and what chose it.
    void ShowStatus(const QString& status);
    void SetTexts();

  private:
    void Add();
    void Remove();
    void Save(const model::ProfileRules& rules);
    void FillApplications();

    Source source_;
    model::ProfileRules shown_;
    QCheckBox enabled_;
    QLabel unsupported_;
    QLabel status_;
    QTableWidget list_;
    QLabel applicationLabel_;
    QComboBox application_;
    QLabel profileLabel_;
    QComboBox profile_;
    QPushButton add_;
    QPushButton remove_;
    QLabel defaultLabel_;
    QComboBox default_;
    QPushButton close_;
};

}  // namespace rx::ui
