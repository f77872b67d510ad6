// A generated picture and the file name it is written under in the skin folder.
#pragma once

#include <QImage>
#include <QString>

namespace rx::skingen {

struct OutputImage {
    QString file;
    QImage image;
};

}  // namespace rx::skingen
