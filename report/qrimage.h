#pragma once
// The report picture: a JPEG picture drawn into the control's frame.

#include "jpegpicture.h"
#include "printable.h"

#include <QByteArray>
#include <optional>

namespace report {

class TQRImage : public TQRPrintable {
    Q_OBJECT
public:
    explicit TQRImage(QObject* parent = nullptr);

    // The stored form of a picture, as the property "Picture.Data" holds it: one byte with the
    // length of the picture class name, the name "TJPEGImage", the JPEG's byte count as a 32-bit
    // little-endian integer, then the JPEG file's bytes.
    static QByteArray makePictureDataBlock(const QByteArray& jpeg);

    // Loads the picture from a "Picture.Data" block; reads the JPEG's header only. On failure
    // throws framework::Error "Error reading <name>.Picture.Data: <reason>" (the JPEG decoder's
    // reason is "JPEG error #N") and keeps the picture it had.
    void loadPictureData(const QByteArray& block);
    // The same from the bare bytes of a JPEG file.
    void setJpeg(const QByteArray& jpegBytes);

    // The loaded picture, or null before one was loaded.
    const JpegPicture* picture() const { return picture_ ? &*picture_ : nullptr; }

    // True: the picture fills the whole frame, scaled separately across and down. False: it is
    // drawn at its own size (one pixel per 96th of an inch) from the frame's top-left corner,
    // cut at the frame.
    bool stretch = true;

    // Draws the picture, decoding it on the first print (throws EJPEG when that fails). Nothing
    // else is drawn in the frame: no background, no border.
    void print(BandPrintContext& context) override;

private:
    std::optional<JpegPicture> picture_;
};

}  // namespace report
