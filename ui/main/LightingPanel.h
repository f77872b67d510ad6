// The lighting panel's controls on the main window: created, placed from the main skin file and
// labelled from section LIGHT. What they do (switching lighting, modes, sliders, colours, user
// sets, painting keys) is not wired yet; with the lighting switch off, as at every start, the
// mode controls stay hidden.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <filesystem>
#include <vector>

#include "skin/LayoutFile.h"

namespace rx::controls {
class CBitmapSlider;
}

namespace rx::ui {

inline constexpr int kModeListId = 1146;
inline constexpr int kBrightnessSliderId = 1178;
inline constexpr int kSpeedSliderId = 1179;

class LightingPanel {
  public:
    // Creates the controls as children of `window`.
    explicit LightingPanel(QWidget& window);

    // Places every control and loads its pictures from `skinFolder`; the sliders notify `window`
    // with the slider message.
    void Place(const skin::LayoutFile& layout, const std::filesystem::path& skinFolder);
    // The labels of section LIGHT and the fixed "RGB".
    void SetTexts(int languageIndex);
    // Shows progress picture `frame` (1 to 10, "jdt1.bmp" to "jdt10.bmp") on control 1177.
    void ShowProgressFrame(int frame);

  private:
    struct Placed {
        QWidget* control;
        const char16_t* skinKey;
        const char16_t* lightKey;  // null: no label text
        bool shownInEveryMode;
    };

    QWidget& window_;
    std::vector<Placed> controls_;
    std::vector<std::pair<QWidget*, const char*>> pictures_;  // control, bitmap file
    controls::CBitmapSlider* brightness_ = nullptr;
    controls::CBitmapSlider* speed_ = nullptr;
    QWidget* progress_ = nullptr;
    std::vector<QPixmap> progressFrames_;
};

}  // namespace rx::ui
