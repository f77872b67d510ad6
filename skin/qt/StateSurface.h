// A window's state picture as its image buttons copy faces from it: the picture drawn at its
// natural size from (0, 0) onto a surface 100 pixels wider and higher than the window's client
// area, cut beyond. A surface whose picture could not be loaded stays transparent, so the window's
// background shows where its faces would be. A surface loaded at scale 2 holds the 2x picture on a
// surface of twice the size, with that device pixel ratio.
#pragma once

#include <QImage>
#include <QSize>
#include <filesystem>

class QPainter;

namespace rx::skin {

inline constexpr int kSurfaceMargin = 100;

class StateSurface {
  public:
    StateSurface() = default;
    // Never fails: a missing or undecodable file leaves the surface without a picture.
    static StateSurface Load(const std::filesystem::path& file, QSize clientSize, int scale = 1);
    // The surface takes the picture's device pixel ratio.
    static StateSurface FromImage(const QImage& picture, QSize clientSize);

    bool HasPicture() const { return hasPicture_; }
    // A released surface is decoded again from its file here (on the UI thread, as it paints).
    const QImage& Image() const;
    // Drops the decoded picture of a surface loaded from a file, while nothing shows it.
    void Release();
    // Draws the part of the picture that lies at `part` (window coordinates) with its top-left
    // corner at `at`, resampled smoothly when the picture's scale is not the painter's.
    void Draw(QPainter& painter, QPoint at, const QRect& part) const;

  private:
    mutable QImage image_;
    bool hasPicture_ = false;
    std::filesystem::path file_;
    QSize clientSize_;
    int scale_ = 1;
};

// The five surfaces an image button draws from, in this order.
struct SurfaceTuple {
    const StateSurface* normal = nullptr;
    const StateSurface* hover = nullptr;
    const StateSurface* pressed = nullptr;
    const StateSurface* disabled = nullptr;
    const StateSurface* selected = nullptr;

    // The same surface in all five places.
    static SurfaceTuple All(const StateSurface* surface) {
        return {surface, surface, surface, surface, surface};
    }
};

}  // namespace rx::skin
