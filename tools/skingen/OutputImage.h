// A generated picture and the file name it is written under in the skin folder.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace rx::skingen {

struct OutputImage {
    QString file;
    QImage image;
};

// Takes each picture as soon as it is drawn, so that the next one reuses its memory; false when
// the picture could not be written.
using PictureSink = std::function<bool(const OutputImage&)>;

}  // namespace rx::skingen
