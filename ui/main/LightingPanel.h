// The lighting panel's controls on the main window: created, placed from the main skin file and
// labelled from section LIGHT. Choosing a mode, the sliders, the direction pictures, the colour
// buttons, multicolour switches, colour choice and swatches write the current profile's lighting
// record at once; the user-colour mode's set list, tools and colours work on the current profile's
// user colour file and per-key colours. With the lighting switch off the mode controls stay
// hidden.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "model/LightingModel.h"
#include "model/LightingPreview.h"

#include "skin/LayoutFile.h"
#include "ui/main/MainWindowControlIds.h"

class QComboBox;
class QLabel;

namespace rx::controls {
class CBitmapSlider;
class CSkinColorBtn;
}  // namespace rx::controls

namespace rx::ui {

// Whether the panel shows control `controlId` in `mode` while the lighting switch is on. Controls
// outside the mode table (labels of the report rate, swatches, ...) are not its business: false.
bool ShownInMode(int controlId, int mode);

class LightingPanel {
  public:
    // Creates the controls as children of `window`.
    explicit LightingPanel(QWidget& window);

    // Places every control and loads its pictures from `skinFolder`; the sliders notify `window`
    // with the slider message.
    void Place(const skin::LayoutFile& layout, const std::filesystem::path& skinFolder);
    // The labels of section LIGHT and the fixed "RGB"; the controls' accessible names, from their
    // labels or texts of section TEXT, in this language from now on.
    void SetTexts(int languageIndex);
    // Shows progress picture `frame` (1 to 10, "jdt1.bmp" to "jdt10.bmp") on the progress picture.
    void ShowProgressFrame(int frame);

    // The lighting model the panel shows and writes and the preview it resets; both outlive the
    // panel. Until attached, the panel only shows its controls.
    void Attach(model::LightingModel& lighting, model::LightingPreview& preview);
    // Called after a mode was chosen in the list and written (`mode` as chosen): the window
    // switches its key frames off and, for the user-colour mode, shows the per-key colours.
    void SetModeChosenHandler(std::function<void(int mode)> handler);
    // Called on a click of the lighting switch picture: switching needs the profile manager and
    // the key grid, which are the window's.
    void SetSwitchClickHandler(std::function<void()> handler);
    // Called when the per-key colours of the user-colour mode changed as a whole (a set chosen,
    // the base colour changed): the window shows them on the keyboard picture.
    void SetKeyColoursChangedHandler(std::function<void()> handler);

    // After every load of the lighting model: the mode list with its names, the sliders, colours,
    // pictures and the controls of the current mode for the lighting switch in the model's state.
    void Refresh(int profile, int languageIndex);
    // The lighting switch's look: the controls of the selected mode and "dengdown.bmp" when on,
    // every mode control hidden and "dengup.bmp" when off. Writing the switch is the caller's.
    void ShowSwitch(bool on);
    // A click on a picture of the panel (the switch, direction, multicolour, colour choice,
    // swatches); the panel's own pictures report here. True when `controlId` is one of them.
    bool OnCommand(int controlId);
    // The ids of those pictures.
    std::vector<int> PictureIds() const;
    // The slider message of the brightness and speed sliders.
    void OnSlider(int controlId, int position);
    // The mode list's selection by the user.
    void ChooseMode(int listIndex);

    // The mode list's selected mode number; -1 when nothing is selected.
    int SelectedMode() const;

    // Nothing of the window shows: the decoded pictures go back to the system. Pictures chosen
    // meanwhile are only noted, and read when RestorePictures gives every control its own back.
    void ReleasePictures();
    void RestorePictures();

  private:
    void WriteField(std::size_t offset, std::uint8_t value);
    void WriteColour(model::Colour colour);
    void OnColourChosen(controls::CSkinColorBtn& button, std::uint32_t colour);
    void ShowHeldColour();
    void ShowUserColours();
    void ShowModeControls(int mode);
    void PlaceDirection(int mode);
    void ShowDirection(int mode);
    void ShowMulticolour();
    void ShowColourChoice();
    void ShowUserColourMode();
    void ShowTool();
    void ChooseUserSet(int set);
    void RenameSelectedUserSet();
    void OnUserColour(int controlId, model::Colour colour);
    void KeyColoursChanged();
    void SetPicture(int controlId, const char* file);
    // The panel's picture `file`, read once while the pictures are held.
    QPixmap Bitmap(const std::string& file);
    // Shows `file` on the picture control `label`, or notes it while the pictures are released.
    void ShowBitmap(QWidget* label, std::string file);
    // The thumb of slider position `position`, clamped to the thumbs there are.
    QPixmap Thumb(int position) const;
    void ShowThumb(controls::CBitmapSlider* slider, int position);
    QWidget* Control(int controlId) const;

    struct Placed {
        QWidget* control;
        const char16_t* skinKey;
        const char16_t* lightKey;  // null: no label text
        bool shownInEveryMode;
    };

    QWidget& window_;
    // The language of the labels and names: direction names change with the mode.
    int textLanguage_ = 0;
    std::vector<Placed> controls_;
    std::vector<std::pair<QWidget*, const char*>> pictures_;  // control, bitmap file
    controls::CBitmapSlider* brightness_ = nullptr;
    controls::CBitmapSlider* speed_ = nullptr;
    QComboBox* modeList_ = nullptr;
    QComboBox* userSets_ = nullptr;
    QWidget* progress_ = nullptr;
    // Where the direction label and pictures go, by mode group (others, modes 1 to 3, mode 12).
    std::array<std::array<skin::LayoutRect, 3>, 3> directionRects_{};
    std::map<std::string, QPixmap> bitmaps_;  // the panel's bitmaps read so far, by file name
    std::map<QWidget*, std::string> shown_;   // the bitmap each picture control shows
    bool released_ = false;
    // The slider thumbs ("0.bmp" to "25.bmp") are read as a slider takes a position: two of the
    // 26 show at a time.
    std::filesystem::path skinFolder_;

    model::LightingModel* lighting_ = nullptr;
    model::LightingPreview* preview_ = nullptr;
    std::function<void(int)> onModeChosen_;
    std::function<void()> onSwitchClick_;
    std::function<void()> onKeyColoursChanged_;
    int profile_ = 0;
    bool switchOn_ = false;
    std::unique_ptr<QObject> clickFilter_;
    // The colour button whose pop-up was opened last and the profile shown then; a colour chosen
    // there counts only while both still stand.
    struct ColourPick {
        const controls::CSkinColorBtn* button = nullptr;
        int profile = -1;
    };
    ColourPick colourPick_;
    // The receiver of the colour buttons' choices, so that a choice reported after the colour
    // dialog's event loop reaches no panel that has gone meanwhile. Last: it goes first.
    QObject colourReceiver_;
};

}  // namespace rx::ui
