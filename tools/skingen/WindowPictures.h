// The full-window pictures of the four skinned windows: each state picture, from which the
// buttons cut their faces, and the mask that gives the window its rounded outline.
#pragma once

#include <vector>

#include "tools/skingen/FacePainter.h"
#include "tools/skingen/OutputImage.h"
#include "tools/skingen/SkinGeometry.h"

namespace rx::skingen {

class WindowPictures {
  public:
    explicit WindowPictures(const FacePainter& painter) : painter_(painter) {}

    // main_normal/over/down/disable, the two colour-pick pictures, Arrow.jpg and the mask.
    std::vector<OutputImage> Main(const SkinWindow& window) const;
    // The key, macro, second macro, multimedia and function sets, and the mask.
    std::vector<OutputImage> Composite(const SkinWindow& window) const;
    // A dialog whose buttons all use one set of pictures; `states` gives the files' name endings
    // in the order normal, over, down.
    std::vector<OutputImage> Dialog(const SkinWindow& window, const QString& prefix,
                                    const QStringList& states) const;

  private:
    enum class Picture { Normal, Over, Down, Disable, Colour0, Colour1, Arrow };

    static Face FaceIn(const SkinControl& control, Picture picture);
    QImage Blank(const SkinWindow& window) const;
    void DrawMainBackdrop(QPainter& p, const SkinWindow& window) const;
    void DrawDialogBackdrop(QPainter& p, const SkinWindow& window) const;
    // Draws the outline and makes everything outside the mask pure white.
    static QImage Finish(QImage image, const QImage& mask, int cornerRadius);
    static QImage Mask(const SkinWindow& window);

    const FacePainter& painter_;
};

}  // namespace rx::skingen
