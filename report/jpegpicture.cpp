#include "jpegpicture.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace report {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return. It jumps back to the
// setjmp of the stage that called the library; warnings and messages are dropped.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr cinfo) {
    auto* error = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(error->jump, 1);
}
void emitMessage(j_common_ptr, int) {}
void outputMessage(j_common_ptr) {}

// One decompression over a picture's bytes. It lives in the C++ caller, so that the stages below,
// which hold the setjmp, have no objects of their own that a jump back could skip; it is destroyed
// on every way out, also after an error.
struct Decompression {
    jpeg_decompress_struct cinfo;
    ErrorManager error;

    Decompression() {
        std::memset(&cinfo, 0, sizeof cinfo);
        std::memset(&error, 0, sizeof error);
        cinfo.err = jpeg_std_error(&error.pub);
        error.pub.error_exit = errorExit;
        error.pub.emit_message = emitMessage;
        error.pub.output_message = outputMessage;
    }
    ~Decompression() { jpeg_destroy_decompress(&cinfo); }
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;
};

// Each stage returns 0, or the decoder's message code when it stopped with a fatal error.

int openAndReadHeader(Decompression* d, const unsigned char* data, unsigned long size) {
    if (setjmp(d->error.jump)) return d->error.pub.msg_code;
    jpeg_create_decompress(&d->cinfo);
    jpeg_mem_src(&d->cinfo, data, size);
    jpeg_read_header(&d->cinfo, TRUE);
    return 0;
}

int setOutputParameters(Decompression* d, bool quantize) {
    if (setjmp(d->error.jump)) return d->error.pub.msg_code;
    jpeg_decompress_struct& c = d->cinfo;
    c.scale_num = 1;
    c.scale_denom = 1;
    c.dct_method = JDCT_FLOAT;
    c.do_fancy_upsampling = TRUE;
    c.do_block_smoothing = TRUE;
    c.out_color_space = c.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    c.quantize_colors = quantize ? TRUE : FALSE;
    if (quantize) {
        c.desired_number_of_colors = 236;
        c.two_pass_quantize = TRUE;
        c.dither_mode = JDITHER_FS;
    }
    c.buffered_image = FALSE;
    jpeg_calc_output_dimensions(&c);
    return 0;
}

int startDecompress(Decompression* d) {
    if (setjmp(d->error.jump)) return d->error.pub.msg_code;
    jpeg_start_decompress(&d->cinfo);
    return 0;
}

int readRowsAndFinish(Decompression* d, JSAMPROW* rows) {
    if (setjmp(d->error.jump)) return d->error.pub.msg_code;
    jpeg_decompress_struct& c = d->cinfo;
    while (c.output_scanline < c.output_height) {
        // A memory source never suspends; should no row come, finishing reports the shortfall.
        if (jpeg_read_scanlines(&c, rows + c.output_scanline, c.output_height - c.output_scanline) == 0)
            break;
    }
    jpeg_finish_decompress(&c);
    return 0;
}

void check(int code) {
    if (code != 0) throw EJPEG(code);
}

}  // namespace

EJPEG::EJPEG(int code) : framework::Error(QStringLiteral("JPEG error #%1").arg(code)), code_(code) {}

PictureDefaults& PictureDefaults::instance() {
    static PictureDefaults defaults;
    return defaults;
}

void PictureDefaults::initFromScreen() {
    // Qt gives the depth of all colour planes together.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        instance().paletteOutput = screen->depth() <= 8;
}

JpegPicture::JpegPicture() : paletteOutput_(PictureDefaults::instance().paletteOutput) {}

JpegPicture JpegPicture::fromBytes(QByteArray jpeg) {
    JpegPicture picture;
    if (jpeg.isEmpty()) return picture;
    jpeg.detach();  // our own copy, even of bytes that only wrap someone else's memory
    Decompression d;
    check(openAndReadHeader(&d, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                            static_cast<unsigned long>(jpeg.size())));
    picture.width_ = static_cast<int>(d.cinfo.image_width);
    picture.height_ = static_cast<int>(d.cinfo.image_height);
    picture.grayscale_ = d.cinfo.jpeg_color_space == JCS_GRAYSCALE;
    picture.progressive_ = jpeg_has_multiple_scans(&d.cinfo) != FALSE;
    picture.bytes_ = std::move(jpeg);
    return picture;
}

const QImage& JpegPicture::decoded() const {
    if (decodeCount_ > 0 || isEmpty()) return decoded_;

    Decompression d;
    check(openAndReadHeader(&d, reinterpret_cast<const unsigned char*>(bytes_.constData()),
                            static_cast<unsigned long>(bytes_.size())));
    const bool quantize = paletteOutput_ || d.cinfo.jpeg_color_space == JCS_GRAYSCALE;
    check(setOutputParameters(&d, quantize));

    // Taken before the decoder sets up its own buffers, so that a picture too large for memory
    // fails at once.
    QImage image(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height),
                 quantize ? QImage::Format_Indexed8 : QImage::Format_RGB888);
    if (image.isNull()) throw EJPEG(JERR_OUT_OF_MEMORY);

    check(startDecompress(&d));
    if (quantize) {
        const jpeg_decompress_struct& c = d.cinfo;
        QList<QRgb> palette;
        palette.reserve(c.actual_number_of_colors);
        for (int i = 0; i < c.actual_number_of_colors; ++i) {
            if (c.out_color_components == 1) {
                const int v = c.colormap[0][i];
                palette.append(qRgb(v, v, v));
            } else {
                palette.append(qRgb(c.colormap[0][i], c.colormap[1][i], c.colormap[2][i]));
            }
        }
        image.setColorTable(palette);
    }

    std::vector<JSAMPROW> rows(static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) rows[static_cast<size_t>(y)] = image.scanLine(y);
    check(readRowsAndFinish(&d, rows.data()));

    decoded_ = std::move(image);
    ++decodeCount_;
    return decoded_;
}

}  // namespace report
