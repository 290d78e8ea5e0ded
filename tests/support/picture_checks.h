#pragma once

#include <QImage>

namespace velmora::test {

// Whether every pixel of `picture` is a grey (red, green and blue alike).
inline bool allGrey(const QImage &picture) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return false;
        }
    return true;
}

} // namespace velmora::test
