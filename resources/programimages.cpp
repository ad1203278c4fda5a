/*
 * Loads embedded PNG pictures and wraps them as icons; a picture that can't be read becomes an
 * empty QIcon.
 */
#include "programimages.h"

#include <QImageReader>
#include <QPixmap>

namespace programimages {

QImage readPng(const QString& path) {
    QImageReader reader(path, "png");
    // Left on, detection would let the reader try other formats after png fails.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

namespace {

QIcon iconFrom(const QString& path) {
    const QImage image = readPng(path);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace

QIcon applicationIcon() {
    return iconFrom(QStringLiteral(":/MAINICON/tesktr.png"));
}

QIcon toolbarImage(const QString& name) {
    return iconFrom(QStringLiteral(":/ImageList1/%1.png").arg(name));
}

}  // namespace programimages
