// The main window's image buttons besides the key grid: window, link, profile, report-rate and
// switch buttons and the indicators. Each is created, given its faces from the main window's
// pictures and placed from the main skin file; their captions and tooltips follow the language.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "controls/CPngButton.h"
#include "skin/LayoutFile.h"
#include "ui/main/MainWindowPictures.h"

namespace rx::ui {

// The panel of the window a button sits in, as the Tab walk groups them.
enum class ButtonPanel { kNone, kTitleBar, kProfiles, kCommands };

class MainWindowButtons {
  public:
    // Buttons are children of `window`; a click on one runs `onClick` with its id.
    MainWindowButtons(QWidget& window, std::function<void(int id)> onClick);

    // Creates and places every button, with faces from `pictures` (which must outlive them).
    // The tooltips in language `languageIndex`.
    void Place(const skin::LayoutFile& layout, const MainWindowPictures& pictures,
               int languageIndex);
    // The captions, accessible names and tooltips that follow the language. The Help tooltip is
    // set once by Place; the link buttons' tooltips name their addresses and never change.
    void SetTexts(int languageIndex);
    void SetLinkTooltips(const QString& brandAddress, const QString& makerAddress);

    // The buttons of `panel`.
    std::vector<QWidget*> Panel(ButtonPanel panel) const;

    // The button `id`; it must be one of the table.
    controls::CPngButton& operator[](int id) const { return *buttons_.at(id); }

  private:
    QWidget& window_;
    std::function<void(int)> onClick_;
    std::map<int, controls::CPngButton*> buttons_;
};

}  // namespace rx::ui
