// The pop-up of the colour button: an optional "automatic" entry, a grid of colour swatches in a
// given number of columns, and an optional "other" entry that asks for a free colour.
#pragma once

#include <QFrame>
#include <QString>
#include <cstdint>
#include <vector>

namespace rx::controls {

class ColourPalettePopup : public QFrame {
    Q_OBJECT
  public:
    ColourPalettePopup(const std::vector<std::uint32_t>& colours, int columns,
                       const QString& automaticLabel, std::uint32_t automaticColour,
                       const QString& otherLabel, QWidget* parent);

  signals:
    // A swatch or the automatic entry was chosen (0x00BBGGRR).
    void colourChosen(std::uint32_t colour);
    void otherChosen();
};

}  // namespace rx::controls
