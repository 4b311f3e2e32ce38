/*
 * Provides the shared font, transparent canvas and file-writing helpers that every image painter
 * uses; Save prints each written path with its size on standard output and stops the whole
 * generator with status 1 at the first file it cannot write.
 */
#include "generator/Palette.h"

#include <cstdio>
#include <cstdlib>

namespace pelorane::assets {

QFont PixelFont(int pixels, bool bold) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QImage TransparentImage(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void Save(const QImage& image, const QString& path) {
    if (!image.save(path)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
}

}  // namespace pelorane::assets
