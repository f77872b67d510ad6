// The full-window pictures of the four skinned windows: each state picture, from which the
// buttons cut their faces, and the mask that gives the window its rounded outline. The state
// pictures are drawn at a scale (1, or 2 for dense screens); the mask, which sets the window's
// shape in window coordinates, only at 1.
#pragma once

#include "tools/skingen/FacePainter.h"
#include "tools/skingen/OutputImage.h"
#include "tools/skingen/SkinGeometry.h"

namespace rx::skingen {

class WindowPictures {
  public:
    WindowPictures(const FacePainter& painter, int scale) : painter_(painter), scale_(scale) {}

    // Each hands its pictures to `sink` and returns whether it took them all.
    // main_normal/over/down/disable, the two colour-pick pictures, Arrow.jpg and the mask.
    bool Main(const SkinWindow& window, const PictureSink& sink) const;
    // The key, macro, second macro, multimedia and function sets, and the mask.
    bool Composite(const SkinWindow& window, const PictureSink& sink) const;
    // A dialog whose buttons all use one set of pictures; `states` gives the files' name endings
    // in the order normal, over, down.
    bool Dialog(const SkinWindow& window, const QString& prefix, const QStringList& states,
                const PictureSink& sink) const;

  private:
    enum class Picture { Normal, Over, Down, Disable, Colour0, Colour1, Arrow };

    static Face FaceIn(const SkinControl& control, Picture picture);
    QImage Blank(const SkinWindow& window) const;
    void DrawMainBackdrop(QPainter& p, const SkinWindow& window) const;
    void DrawDialogBackdrop(QPainter& p, const SkinWindow& window) const;
    // Draws the outline and makes everything outside the mask pure white.
    static QImage Finish(QImage image, const QImage& mask, int cornerRadius);
    QImage Mask(const SkinWindow& window) const;
    // Hands the window's mask to `sink` at scale 1; true at other scales.
    bool WriteMask(const PictureSink& sink, const SkinWindow& window, const QImage& mask) const;

    const FacePainter& painter_;
    const int scale_;
};

}  // namespace rx::skingen
