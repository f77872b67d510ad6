// A label whose text is drawn in a chosen colour straight over the window's background picture.
#pragma once

#include <QLabel>
#include <cstdint>

namespace rx::controls {

class ColorStatic : public QLabel {
    Q_OBJECT
  public:
    explicit ColorStatic(QWidget* parent = nullptr);

    // 0x00BBGGRR; redraws at once.
    void SetLabelColor(std::uint32_t colour);
    std::uint32_t LabelColor() const { return colour_; }

  private:
    std::uint32_t colour_ = 0xFFFFFF;
};

}  // namespace rx::controls
