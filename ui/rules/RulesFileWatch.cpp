#include "ui/rules/RulesFileWatch.h"

#include <QDir>
#include <QFileInfo>

namespace rx::ui {

RulesFileWatch::RulesFileWatch(platform::SettingsStore& store, std::filesystem::path file)
    : store_(store), rules_(model::ReadProfileRules(store)) {
    if (file.empty()) {
        return;
    }
    file_ = QString::fromStdString(file.string());
    folder_ = QString::fromStdString(file.parent_path().string());
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Reload(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Reload(); });
    Watch();
}

void RulesFileWatch::Watch() {
    // A file replaced by a rename drops out of the watch; it is added again once it exists.
    if (!watcher_.files().contains(file_) && QFileInfo::exists(file_)) {
        watcher_.addPath(file_);
    }
    if (!watcher_.directories().contains(folder_) && QDir(folder_).exists()) {
        watcher_.addPath(folder_);
    }
}

void RulesFileWatch::Reload() {
    Watch();
    const model::ProfileRules rules = model::ReadProfileRules(store_);
    if (rules == rules_) {
        return;
    }
    rules_ = rules;
    emit Changed(rules_);
}

int RulesFileWatch::Save(const model::ProfileRules& rules) {
    if (model::WriteProfileRules(store_, rules) != 1) {
        // Part of them may have been written: what the store now holds is what counts.
        Reload();
        return 0;
    }
    Reload();
    return 1;
}

}  // namespace rx::ui
