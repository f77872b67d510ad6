// The image button of every skinned window. It has no look of its own: each face is a piece of
// one of five state surfaces (normal, hover, pressed, disabled, selected) at the button's source
// position, chosen by the button's state; a text can be drawn over it in a per-state colour,
// optionally rotated; a two-pixel frame can stand in for the face; a tooltip can be attached.
// Focused from the keyboard it shows a focus frame inside its edges, and Space or Enter press it.
//
// The face is cut at (source x - 1, source y - 1): the skins are drawn for that offset.
#pragma once

#include <QAbstractButton>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "skin/qt/Placement.h"
#include "skin/qt/StateSurface.h"

namespace rx::controls {

class KeyboardFocusFrame;

class CPngButton : public QAbstractButton, public skin::SkinnedButton {
    Q_OBJECT
  public:
    // Called after every drawing with the button and 1 when it showed its normal face.
    using DrawCallback = std::function<void(CPngButton& button, int normalFace)>;
    // Told when the frame, or the face shown without a frame, changes.
    using FramePainter = std::function<void(CPngButton& button)>;

    // Text format bits, as the windows pass them.
    static constexpr unsigned kFormatCenter = 0x01;
    static constexpr unsigned kFormatRight = 0x02;
    static constexpr unsigned kFormatVCenter = 0x04;
    static constexpr unsigned kFormatBottom = 0x08;
    static constexpr unsigned kFormatSingleLine = 0x20;
    static constexpr unsigned kFormatNoPrefix = 0x800;
    static constexpr unsigned kDefaultFormat = 37;  // single line, centred both ways

    enum StateColour {
        kNormalColour,
        kHoverColour,
        kPressedColour,
        kDisabledColour,
        kSelectedColour
    };

    explicit CPngButton(QWidget* parent = nullptr);
    ~CPngButton() override;

    // skin::SkinnedButton
    QWidget& Widget() override { return *this; }
    void SetImages(QPoint source, const skin::SurfaceTuple& surfaces, bool redraw) override;

    void SetImagesOnly(const skin::SurfaceTuple& surfaces, bool redraw);
    void SetToggleImages(const skin::StateSurface* off, const skin::StateSurface* on,
                         bool toggleMode, bool checked, bool redraw);
    void SetSelected(bool selected, bool redraw);
    // `value` (0 to 100) is kept, held at 100 when the frame is enabled; drawing uses the colour.
    void SetFrame(std::uint32_t colour, int value, bool enable);
    void SetTextStyle(bool drawText, int pointSize, const QString& faceName,
                      const std::array<std::uint32_t, 5>& colours, unsigned format);
    // Escapement in tenths of a degree, counter-clockwise.
    void SetTextRotation(int escapement, bool rotated);
    void SetDrawCallback(DrawCallback callback) { drawCallback_ = std::move(callback); }
    // With a frame painter the button leaves its outline to it (one layer draws the outlines of
    // many buttons in one pass) and repaints itself only when the face under the frame changes.
    void SetFramePainter(FramePainter painter) { framePainter_ = std::move(painter); }
    // An empty text does nothing; otherwise the text is kept and shown while `activate` is set.
    void SetTooltip(const QString& text, bool activate);
    // Hides the tooltip until the pointer next rests on the button.
    void DestroyTooltip();
    void Redraw() { update(); }

    QPoint Source() const { return source_; }
    const skin::SurfaceTuple& Surfaces() const { return surfaces_; }
    bool IsSelected() const { return selected_; }
    bool IsHovered() const { return hover_; }
    bool HasFrame() const { return frame_; }
    int FrameValue() const { return frameValue_; }
    std::uint32_t FrameColour() const { return frameColour_; }
    const QString& TooltipText() const { return tooltip_; }
    // The surface of the last drawing.
    const skin::StateSurface* LastSurface() const { return last_; }
    // The face last copied: what a frame is drawn over.
    const skin::StateSurface* ShownFace() const { return shownFace_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ResetPointerState();
    // The face and text colour of the present state.
    std::pair<const skin::StateSurface*, std::uint32_t> StateLook() const;
    void DrawText(QPainter& painter, std::uint32_t colour);
    void DrawFocusFrame(QPainter& painter) const;

    skin::SurfaceTuple surfaces_;
    const skin::StateSurface* last_ = nullptr;
    // The surface whose face was last copied: what the button shows under its frame.
    const skin::StateSurface* shownFace_ = nullptr;
    const skin::StateSurface* toggleOff_ = nullptr;
    const skin::StateSurface* toggleOn_ = nullptr;
    bool hover_ = false;
    bool selected_ = false;
    bool toggleMode_ = false;
    bool toggleChecked_ = false;
    QPoint source_;
    bool drawText_ = false;
    int pointSize_ = 8;
    QString faceName_ = QStringLiteral("Tahoma Unicode MS");
    std::array<std::uint32_t, 5> colours_{};
    unsigned format_ = kDefaultFormat;
    int escapement_ = 0;
    bool rotated_ = false;
    DrawCallback drawCallback_;
    FramePainter framePainter_;
    QString tooltip_;
    bool frame_ = false;
    std::uint32_t frameColour_ = 0;
    int frameValue_ = 0;
    KeyboardFocusFrame* focusFrame_;
};

// The toolkit alignment of a text format.
int AlignmentOfTextFormat(unsigned format);

}  // namespace rx::controls
