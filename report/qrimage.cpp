/*
 * Packs a JPEG into a named, length-prefixed block, unpacks it again, and draws the picture it
 * holds onto a page canvas. Loading checks the block step by step before the JPEG is parsed, and
 * the picture is replaced only once both have succeeded. Printing then works from that stored
 * picture and draws nothing while there is none.
 */
#include "qrimage.h"

#include "units.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

const QByteArray kJpegClassName = QByteArrayLiteral("TJPEGImage");
constexpr int kCountBytes = 4;

// The JPEG bytes of a "Picture.Data" block; throws framework::Error with the bare reason.
QByteArray jpegOfBlock(const QByteArray& block) {
    if (block.isEmpty()) throw framework::Error(QStringLiteral("Stream read error"));
    // Read as unsigned, so that a length byte above 127 does not turn negative and slip past the
    // size check.
    const int nameLength = static_cast<unsigned char>(block.at(0));
    if (block.size() < 1 + nameLength) throw framework::Error(QStringLiteral("Stream read error"));
    if (block.mid(1, nameLength) != kJpegClassName)
        throw framework::Error(QStringLiteral("Unsupported picture format"));
    // For the ten-letter class name the count starts at byte 11 and the JPEG at byte 15.
    const qsizetype countAt = 1 + nameLength;
    if (block.size() < countAt + kCountBytes) throw framework::Error(QStringLiteral("Stream read error"));
    const quint32 count = qFromLittleEndian<quint32>(block.constData() + countAt);
    const qsizetype dataAt = countAt + kCountBytes;
    // Compared with what is left rather than added to dataAt, so a huge count cannot overflow.
    // Bytes beyond the count are ignored.
    if (static_cast<quint64>(block.size() - dataAt) < count)
        throw framework::Error(QStringLiteral("Stream read error"));
    return block.mid(dataAt, static_cast<qsizetype>(count));
}

}  // namespace

TQRImage::TQRImage(QObject* parent) : TQRPrintable(parent) {}

QByteArray TQRImage::makePictureDataBlock(const QByteArray& jpeg) {
    QByteArray block;
    block.append(static_cast<char>(kJpegClassName.size()));
    block.append(kJpegClassName);
    char count[kCountBytes];
    qToLittleEndian<quint32>(static_cast<quint32>(jpeg.size()), count);
    block.append(count, kCountBytes);
    block.append(jpeg);
    return block;
}

void TQRImage::loadPictureData(const QByteArray& block) {
    try {
        picture_ = JpegPicture::fromBytes(jpegOfBlock(block));
    } catch (const framework::Error& error) {
        throw framework::Error(
            QStringLiteral("Error reading %1%2%3: %4")
                .arg(objectName(), QStringLiteral("."), QStringLiteral("Picture.Data"), error.message()));
    }
}

void TQRImage::setJpeg(const QByteArray& jpegBytes) {
    // Goes through the block form so that a bad JPEG gives the same error text as
    // loadPictureData().
    loadPictureData(makePictureDataBlock(jpegBytes));
}

void TQRImage::print(BandPrintContext& context) {
    if (!picture_ || picture_->isEmpty()) return;
    const QImage& image = picture_->decoded();
    const QRectF frame = context.placed(size());
    if (stretch) {
        context.canvas.picture(frame, image);
        return;
    }
    // Whole source pixels that fit in the frame, each one design pixel large.
    const double pixel = pixelsToTenths(1);
    // The small addend keeps a quotient such as 99.9999999999, a rounding error short of 100, from
    // losing a column.
    const int columns = std::min(image.width(), static_cast<int>(std::floor(frame.width() / pixel + 1e-9)));
    const int rows = std::min(image.height(), static_cast<int>(std::floor(frame.height() / pixel + 1e-9)));
    if (columns <= 0 || rows <= 0) return;
    const QImage shown =
        columns == image.width() && rows == image.height() ? image : image.copy(0, 0, columns, rows);
    context.canvas.picture(QRectF(frame.topLeft(), QSizeF(columns * pixel, rows * pixel)), shown);
}

}  // namespace report
