#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

namespace pelorane::assets {

// The few colours every image shares, so the program looks like one piece.
namespace colors {
inline const QColor navy(0x1f, 0x3b, 0x5c);
inline const QColor blue(0x2e, 0x6d, 0xa4);
inline const QColor lightBlue(0xcf, 0xe3, 0xf4);
inline const QColor panelBlue(0x1e, 0x3f, 0x73);
inline const QColor cellLine(0x6a, 0x8f, 0xc4);
inline const QColor sun(0xf2, 0xb6, 0x32);
inline const QColor orange(0xe0, 0x7b, 0x25);
inline const QColor green(0x2f, 0x9e, 0x6e);
inline const QColor ink(0x24, 0x2c, 0x36);
inline const QColor steel(0x7d, 0x8a, 0x96);
}  // namespace colors

// A font of the given pixel size from the machine's default family.
QFont PixelFont(int pixels, bool bold);

// A transparent image of that size, ready for antialiased drawing.
QImage TransparentImage(QSize size);

// Writes the image or ends the generator with a message naming the file.
void Save(const QImage& image, const QString& path);

}  // namespace pelorane::assets
