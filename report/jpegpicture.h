#pragma once
// A JPEG picture held as its file's bytes: the header is read when the picture is made, the
// pixels only when they are first asked for, and then kept.

#include "host.h"

#include <QByteArray>
#include <QImage>

namespace report {

namespace detail {
struct JpegPictureAccess;
}

// A fatal error of the JPEG decoder; its message is "JPEG error #N" with the decoder's message code.
// It is named as the report components name their error classes (E for error); the last-chance
// handler's message names an error's class ("Exception EJPEG in module ..."), so the name is part
// of what the user may read.
class EJPEG : public framework::Error {
public:
    explicit EJPEG(int code);
    int code() const { return code_; }

private:
    int code_;
};

// How every JPEG picture of the program decodes, fixed once at start before any picture exists.
struct PictureDefaults {
    // Decode to 8 bits with a palette of at most 236 colours instead of 24-bit colour.
    bool paletteOutput = false;

    static PictureDefaults& instance();
    // Palette output when the primary screen shows 256 colours or fewer. Later changes of the
    // screen's depth change nothing.
    static void initFromScreen();
};

class JpegPicture {
public:
    // An empty picture: no bytes, size 0 by 0, nothing to draw.
    JpegPicture();

    // Keeps a copy of the bytes and reads the header; decodes nothing. Throws EJPEG when the
    // header cannot be read. An empty byte array gives an empty picture.
    static JpegPicture fromBytes(QByteArray jpeg);

    bool isEmpty() const { return bytes_.isEmpty(); }
    const QByteArray& bytes() const { return bytes_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool grayscale() const { return grayscale_; }
    bool progressive() const { return progressive_; }
    // Whether this picture decodes to a palette; copied from PictureDefaults when it was made.
    bool paletteOutput() const { return paletteOutput_; }

    // The decoded bitmap: Format_RGB888, or Format_Indexed8 with the decoder's colour map when
    // decoding to a palette or from a grayscale file. Decodes on the first call (throws EJPEG) and
    // returns the kept bitmap afterwards. Null for an empty picture.
    const QImage& decoded() const;

private:
    friend struct detail::JpegPictureAccess;

    QByteArray bytes_;
    int width_ = 0;
    int height_ = 0;
    bool grayscale_ = false;
    bool progressive_ = false;
    bool paletteOutput_ = false;
    mutable QImage decoded_;
    mutable int decodeCount_ = 0;
};

}  // namespace report
