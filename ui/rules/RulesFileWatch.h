// The rules as the per-user settings hold them, read again whenever the settings file changes
// (the command-line tool, or another editor). The file is watched, not polled; a file replaced
// by a rename is watched again, and its folder is watched so that a file created later is seen.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <filesystem>

#include "model/ProfileRules.h"
#include "platform/SettingsStore.h"

namespace rx::ui {

class RulesFileWatch : public QObject {
    Q_OBJECT
  public:
    // Reads the rules from `store`; `file` is the file behind it, empty when there is none to
    // watch.
    RulesFileWatch(platform::SettingsStore& store, std::filesystem::path file);

    const model::ProfileRules& Rules() const { return rules_; }
    // Writes `rules` to the store; 1 when written, 0 when not all of it was (Rules() then shows
    // what the store holds).
    [[nodiscard]] int Save(const model::ProfileRules& rules);

  signals:
    void Changed(const rx::model::ProfileRules& rules);

  private:
    void Reload();
    void Watch();

    platform::SettingsStore& store_;
    QString file_;
    QString folder_;
    model::ProfileRules rules_;
    QFileSystemWatcher watcher_;
};

}  // namespace rx::ui
