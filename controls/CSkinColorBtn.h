// The colour button of the lighting panel: a swatch of the current colour beside a grey arrow
// area; a click opens a palette pop-up (by default 10 columns) with an optional automatic entry
// and an optional "other" entry that asks for a free colour through the colour dialog of the
// prompt interface. Colours are 0x00BBGGRR; kNoColour is "none". Focused from the keyboard it
// shows the focus frame; Space or Enter open the pop-up.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <vector>

namespace rx::controls {

class KeyboardFocusFrame;

// "No colour": the button shows none.
inline constexpr std::uint32_t kNoColour = 0xFFFFFFFF;

class ColourPalettePopup;

class CSkinColorBtn : public QAbstractButton {
    Q_OBJECT
  public:
    explicit CSkinColorBtn(QWidget* parent = nullptr);

    void SetColor(std::uint32_t colour);
    std::uint32_t GetColor() const { return colour_; }
    std::uint32_t GetAutomaticColor() const { return automaticColour_; }
    // The colour taken when the button reports none, shown while it holds none.
    void SetAutomaticColor(std::uint32_t colour);
    // The pop-up's automatic entry with the automatic colour; an empty label hides the entry.
    void EnableAutomaticButton(const QString& label, std::uint32_t colour);
    void EnableOtherButton(const QString& label);
    void SetColumnsNumber(int columns) { columns_ = columns; }
    void SetPalette(std::vector<std::uint32_t> colours) { colours_ = std::move(colours); }
    // The colour shown: the current one, or the automatic one when there is none.
    std::uint32_t ShownColour() const;

    // The open pop-up, or null.
    ColourPalettePopup* Popup() const { return popup_; }
    void ShowColorPopup();

  signals:
    // The pop-up was opened: what follows is chosen for what the owner shows now.
    void popupOpened();
    // The user chose a colour; kNoColour when the "other" dialog was cancelled. Reported after
    // the dialog's own event loop: the owner checks that what it was chosen for still stands.
    void colourSelected(std::uint32_t colour);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Choose(std::uint32_t colour);
    void ChooseOther();

    std::uint32_t colour_ = kNoColour;
    std::uint32_t automaticColour_ = kNoColour;
    QString automaticLabel_;
    QString otherLabel_;
    int columns_ = 10;
    std::vector<std::uint32_t> colours_;
    QPointer<ColourPalettePopup> popup_;
    KeyboardFocusFrame* focusFrame_;
};

// The palette the colour buttons offer unless given another: 40 colours.
const std::vector<std::uint32_t>& StandardColourPalette();

}  // namespace rx::controls
