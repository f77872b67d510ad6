// The frames of many image buttons drawn in one pass: a widget above the buttons that covers only
// their two-pixel edges. It paints each edge in the button's frame colour, or with the button's
// face when it has no frame, so that a frame changing repaints this layer alone and none of the
// buttons under it. Clicks and the pointer pass through to the buttons.
#pragma once

#include <QWidget>
#include <span>
#include <vector>

#include "controls/CPngButton.h"
#include "controls/RectCellIndex.h"

class QImage;

namespace rx::controls {

class ButtonFrameLayer : public QWidget {
    Q_OBJECT
  public:
    // A child of `parent`, stacked above its children made so far.
    explicit ButtonFrameLayer(QWidget& parent);
    ~ButtonFrameLayer() override;

    // Takes over the frames of `buttons` (children of the same parent, placed) and covers their
    // edges; a hidden or empty button is left to draw its own.
    void Cover(std::span<CPngButton* const> buttons);

    // While one lives, frame changes are gathered; as the last goes, they are painted at once
    // rather than on the event loop's next turn, which would cost a wake-up of its own.
    class ChangeBatch {
      public:
        explicit ChangeBatch(ButtonFrameLayer& layer);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

      private:
        ButtonFrameLayer& layer_;
    };

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void ButtonChanged(const CPngButton& button);
    // Writes the edges inside `region` straight into `target`, where the layer's top-left corner
    // lies at `origin`. Writes nothing and gives false when the target or a face to copy holds
    // pixels of another kind or scale.
    bool WriteEdges(QImage& target, QPoint origin, const QRegion& region);
    // The same through a painter, on any device.
    void PaintEdges(const QRect& dirty);

    std::vector<CPngButton*> buttons_;
    // The buttons' rectangles in the layer when they were covered, as the mask has them.
    std::vector<QRect> areas_;
    RectCellIndex index_;
    // What changed since the last paint, as one rectangle: a region of many pieces costs more to
    // keep and to clip against than repainting the unchanged edges inside it.
    QRect changed_;
    int batches_ = 0;
};

}  // namespace rx::controls
