// The report picture and its JPEG: what is read when a report form is made, when the emblem is
// decoded, where it lands on the page, and what the user is told when a JPEG is damaged.
#include "jpegpicture.h"
#include "jpegpicture_p.h"
#include "pagecanvas.h"
#include "qrimage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QtEndian>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace report;

namespace {

// An unreadable file is recorded as a non-fatal failure and the function carries on: readAll on
// the unopened file gives an empty array. A test that cannot go on without the bytes has to check
// for that itself, as the stored-block test does with its ASSERT_FALSE.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << path.toStdString();
    return file.readAll();
}

// TESK_PICTURE_FIXTURES has to expand to a string literal, because the "/" is joined to it by
// literal concatenation inside QStringLiteral.
QByteArray fixture(const char* name) {
    return readFile(QStringLiteral(TESK_PICTURE_FIXTURES "/") + QString::fromLatin1(name));
}

QByteArray emblemJpeg() {
    return readFile(QStringLiteral(":/emblem/emblem.jpg"));
}

// The emblem control of the transfer form's page header: 2, 8, 111, 123 pixels in its band.
std::unique_ptr<TQRImage> emblemControl(const QByteArray& jpeg) {
    // The object name matters to the tests of damaged blocks, since it appears in the expected
    // text as "QRImage1.Picture.Data".
    auto image = std::make_unique<TQRImage>();
    image->setObjectName(QStringLiteral("QRImage1"));
    // The values are tenths of a millimetre in the order height, left, top, width. At 96 dpi a
    // pixel is 254 / 96 = 2.6458 tenths, so left 2 gives 5.29, top 8 gives 21.17, width 111 gives
    // 293.69 and height 123 gives 325.44.
    image->setSize(SizeValues{325.44, 5.29, 21.17, 293.69});
    // A null array leaves the control with no picture at all, which the test of undrawn pictures
    // relies on. An array that is empty but not null would still go through setJpeg.
    if (!jpeg.isNull()) image->setJpeg(jpeg);
    return image;
}

// An A4 page generated for a device of the given resolution.
struct Page {
    // The paper size is in tenths of a millimetre, 210 by 297 mm; the stored page takes its size
    // in dots from the device, so both agree on the resolution.
    explicit Page(double dpi) : device(OutputDevice::atResolution(QSizeF(2100, 2970), dpi)) {
        stored = StoredPage(device.pageSizeDots, dpi, dpi);
    }
    // Prints the control as its band would, with the band's top-left corner at bandOrigin.
    void print(TQRImage& image, QPointF bandOrigin = {0, 0}) {
        // The canvas lives for one print but writes into the page's own store, so the operations
        // of successive prints pile up in stored.ops() in print order. Tests that print two
        // controls on one page index them as 0 and 1.
        PageCanvas canvas(stored, device);
        BandPrintContext context{canvas, bandOrigin};
        image.print(context);
    }

    OutputDevice device;
    StoredPage stored;
};

// Keeps the program-wide picture defaults of one test from leaking into the next.
class PictureDefaultsGuard {
public:
    // The initializer copies the current defaults before the body changes them; assigning in the
    // other order would save the test's own value and restore that.
    explicit PictureDefaultsGuard(bool palette) : saved_(PictureDefaults::instance()) {
        PictureDefaults::instance().paletteOutput = palette;
    }
    // The whole object is put back, not just paletteOutput, and this happens on an early return
    // from a failed ASSERT as well.
    ~PictureDefaultsGuard() { PictureDefaults::instance() = saved_; }
    // Changes the default within the guard's lifetime. The saved copy is left alone, so the
    // destructor still restores what was there before the guard.
    void set(bool palette) { PictureDefaults::instance().paletteOutput = palette; }

private:
    PictureDefaults saved_;
};

// Turns the outcome of an action into text, so that a test can compare it in one line. Errors of
// the framework are caught here; an exception of another type passes through and fails the test.
std::string errorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const framework::Error& error) {
        return error.message().toStdString();
    }
    // A distinct text, so an action that wrongly succeeds shows up in the failure output as a
    // mismatch with the expected message.
    return "(no error)";
}

}  // namespace

// --- Loading: the header only ------------------------------------------------------------------

TEST(PictureLoading, TheStoredBlockCarriesClassNameCountAndTheWholeFile) {
    const QByteArray jpeg = emblemJpeg();
    ASSERT_FALSE(jpeg.isEmpty());
    const QByteArray block = TQRImage::makePictureDataBlock(jpeg);
    // The layout is a length byte, the class name of that length, a 4-byte little-endian count and
    // then the file. With the 10 letters of TJPEGImage the count starts at offset 1 + 10 = 11 and
    // the file at 11 + 4 = 15.
    ASSERT_EQ(block.size(), 1 + 10 + 4 + jpeg.size());
    EXPECT_EQ(block.at(0), 10);
    EXPECT_EQ(block.mid(1, 10), QByteArray("TJPEGImage"));
    EXPECT_EQ(qFromLittleEndian<quint32>(block.constData() + 11), static_cast<quint32>(jpeg.size()));
    EXPECT_EQ(block.mid(15), jpeg);

    TQRImage image;
    // Reading the block back closes the circle: the picture has to hold the same bytes that were
    // packed, without the 15 bytes in front.
    image.loadPictureData(block);
    ASSERT_NE(image.picture(), nullptr);
    EXPECT_EQ(image.picture()->bytes(), jpeg);
}

struct HeaderCase {
    const char* file;  // a fixture, or "emblem"
    int width, height;
    bool grayscale, progressive;
};

// GoogleTest finds this overload through the type's namespace and uses it to name the parameter in
// its output. Without it the struct would be printed as raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.file;
}

class PictureHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PictureHeader, CreationReadsTheHeaderAndDecodesNothing) {
    const HeaderCase& c = GetParam();
    // The file name goes through std::string because comparing two const char pointers would
    // compare addresses, not letters.
    const auto image = emblemControl(std::string(c.file) == "emblem" ? emblemJpeg() : fixture(c.file));
    const JpegPicture* picture = image->picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), c.width);
    EXPECT_EQ(picture->height(), c.height);
    EXPECT_EQ(picture->grayscale(), c.grayscale);
    EXPECT_EQ(picture->progressive(), c.progressive);
    // These two checks must come after the size and colour checks above: they show that asking for
    // those values did not set off a decode either.
    EXPECT_FALSE(detail::isDecoded(*picture));
    EXPECT_EQ(detail::decodeCount(*picture), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, PictureHeader,
                         ::testing::Values(HeaderCase{"emblem", 132, 143, false, false},
                                           HeaderCase{"gray-24x16.jpg", 24, 16, true, false},
                                           HeaderCase{"progressive-24x16.jpg", 24, 16, false, true}));

// --- The emblem on the page --------------------------------------------------------------------

TEST(EmblemPicture, DecodesTo132By143BlackOnWhiteRgb) {
    const auto image = emblemControl(emblemJpeg());
    const QImage& bitmap = image->picture()->decoded();
    ASSERT_EQ(bitmap.format(), QImage::Format_RGB888);
    ASSERT_EQ(bitmap.size(), QSize(132, 143));
    // Three bytes a pixel give 132 * 3 = 396, already a multiple of the 4 bytes to which QImage
    // aligns its lines, so no padding is added.
    EXPECT_EQ(bitmap.bytesPerLine(), 396);

    int dark = 0, light = 0, coloured = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const QColor c = bitmap.pixelColor(x, y);
            // A pixel counts as coloured when its largest and smallest channels lie more than 24
            // apart. The margin lets through the slight tints that JPEG's colour conversion can
            // leave in a black and white drawing.
            if (qMax(c.red(), qMax(c.green(), c.blue())) - qMin(c.red(), qMin(c.green(), c.blue())) > 24)
                ++coloured;
            if (qGray(c.rgb()) < 64) ++dark;
            if (qGray(c.rgb()) > 224) ++light;
        }
    // Of the 132 * 143 = 18876 pixels, more than 9438 must be light and more than 1887 dark.
    // Pixels with a gray from 64 to 224, such as smoothed edges, count for neither.
    EXPECT_EQ(coloured, 0);
    EXPECT_GT(light, bitmap.width() * bitmap.height() / 2);  // a white ground
    EXPECT_GT(dark, bitmap.width() * bitmap.height() / 10);  // with a black drawing on it
    for (QPoint corner : {QPoint(0, 0), QPoint(131, 0), QPoint(0, 142), QPoint(131, 142)})
        EXPECT_GT(qGray(bitmap.pixel(corner)), 240) << corner.x() << "," << corner.y();
}

struct FrameCase {
    double dpi;
    QPointF bandOrigin;  // tenths from the paper's corner
    QRect expected;      // device dots
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.dpi << " dpi, band at " << c.bandOrigin.x() << "," << c.bandOrigin.y();
}

class EmblemFrame : public ::testing::TestWithParam<FrameCase> {};

// The picture fills the frame, each edge rounded by itself, with nothing else drawn in it.
TEST_P(EmblemFrame, ThePictureFillsItsFrameOnTheDevice) {
    const FrameCase& c = GetParam();
    const auto image = emblemControl(emblemJpeg());
    Page page(c.dpi);
    page.print(*image, c.bandOrigin);
    // Exactly one operation shows that no background, border or second copy goes along with the
    // picture.
    ASSERT_EQ(page.stored.ops().size(), 1u);
    const DrawOp& op = page.stored.ops().front();
    EXPECT_EQ(op.kind, DrawOp::Kind::Picture);
    EXPECT_EQ(op.rect, c.expected);
    EXPECT_EQ(op.image.size(), QSize(132, 143));  // the whole picture, scaled only when drawn
}

// Worked for 300 dpi with the band at 200, 100: the left edge is 205.29 * 300 / 254 = 242.47, so
// 242, and the right edge 498.98 * 300 / 254 = 589.35, so 589. The width is their difference, 347.
// In the last case the right edge 942.47 goes down to 942 and the left edge 248.72 up to 249,
// which leaves 693, though the width alone, 693.76, would round to 694.
INSTANTIATE_TEST_SUITE_P(
    Devices, EmblemFrame,
    ::testing::Values(FrameCase{96, {0, 0}, QRect(2, 8, 111, 123)},           // the design's pixels
                      FrameCase{96, {200, 100}, QRect(78, 46, 111, 123)},     // 205.29 / 121.17 tenths
                      FrameCase{300, {200, 100}, QRect(242, 143, 347, 384)},  // right 589, bottom 527
                      FrameCase{600, {200, 100}, QRect(485, 286, 694, 769)},  // a 600 dpi printer
                      // edges rounded one by one: 693 by 768 dots, not the 694 by 769 of the size alone
                      FrameCase{600, {100, 101}, QRect(249, 289, 693, 768)}));

TEST(EmblemPicture, DrawnPageShowsTheEmblemInsideItsFrameOnly) {
    const auto image = emblemControl(emblemJpeg());
    Page page(96);
    page.print(*image, {200, 100});
    const QImage drawn = page.stored.toImage();
    // This is the expected rectangle of the same band origin in the 96 dpi case above.
    // QRect::contains counts the edge pixels, so columns 78 to 188 and rows 46 to 168 are inside.
    const QRect frame(78, 46, 111, 123);
    int darkInside = 0, markedOutside = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            // Outside the frame a pixel must be exactly white, so even a faint smear from scaling
            // across the edge is counted. Inside, just the clearly dark ones are.
            const int gray = qGray(drawn.pixel(x, y));
            if (frame.contains(x, y))
                darkInside += gray < 64;
            else
                markedOutside += gray != 255;
        }
    EXPECT_EQ(markedOutside, 0);
    EXPECT_GT(darkInside, frame.width() * frame.height() / 10);
}

// --- Decoding once per picture -----------------------------------------------------------------

TEST(EmblemDecoding, FirstPrintDecodesAndLaterPrintsOnOtherDevicesReuseTheBitmap) {
    const auto image = emblemControl(emblemJpeg());
    // The three pages stand for a preview, a 600 dpi printer and a second preview. They are
    // separate stores, so each holds its one operation at the front.
    Page preview(96), printer(600), again(96);
    preview.print(*image);
    EXPECT_EQ(detail::decodeCount(*image->picture()), 1);
    printer.print(*image);
    again.print(*image);
    EXPECT_EQ(detail::decodeCount(*image->picture()), 1);
    // Copies of a QImage share their data and their cacheKey until one of them is modified. Equal
    // keys therefore mean the very same bitmap, not just a second decode with equal pixels.
    const qint64 bitmap = preview.stored.ops().front().image.cacheKey();
    EXPECT_EQ(printer.stored.ops().front().image.cacheKey(), bitmap);
    EXPECT_EQ(again.stored.ops().front().image.cacheKey(), bitmap);
}

TEST(EmblemDecoding, AnotherPictureDecodesForItself) {
    const auto first = emblemControl(emblemJpeg());
    Page page(96);
    page.print(*first);
    const auto second = emblemControl(emblemJpeg());
    // The second control is made after the first has been decoded, so a count of 0 here shows that
    // equal JPEG bytes do not lead to a shared bitmap.
    EXPECT_EQ(detail::decodeCount(*second->picture()), 0);
    page.print(*second);
    EXPECT_EQ(detail::decodeCount(*second->picture()), 1);
    EXPECT_EQ(detail::decodeCount(*first->picture()), 1);
    // Different keys with equal contents: two separate bitmaps, which QImage's == then compares by
    // their pixels.
    EXPECT_NE(page.stored.ops().at(0).image.cacheKey(), page.stored.ops().at(1).image.cacheKey());
    EXPECT_EQ(page.stored.ops().at(0).image, page.stored.ops().at(1).image);
}

// --- 8-bit palette output ----------------------------------------------------------------------

struct PaletteCase {
    const char* what;
    const char* file;        // a fixture, or "emblem"
    bool paletteAtCreation;  // the program-wide default when the picture is made
    bool paletteAtDecoding;  // and when it is first drawn
    QImage::Format expected;
};

void PrintTo(const PaletteCase& c, std::ostream* os) {
    *os << c.what;
}

class PictureOutput : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PictureOutput, FormatFollowsTheDefaultsWhenThePictureWasMade) {
    const PaletteCase& c = GetParam();
    PictureDefaultsGuard defaults(c.paletteAtCreation);
    const auto image = emblemControl(std::string(c.file) == "emblem" ? emblemJpeg() : fixture(c.file));
    // The default is switched between creating the control and the first decoded() call. Where the
    // two values differ, the resulting format tells which moment counted.
    defaults.set(c.paletteAtDecoding);
    const QImage& bitmap = image->picture()->decoded();
    EXPECT_EQ(bitmap.format(), c.expected) << c.what;
    EXPECT_EQ(bitmap.size(), QSize(image->picture()->width(), image->picture()->height())) << c.what;
    if (c.expected == QImage::Format_Indexed8) {
        EXPECT_GE(bitmap.colorCount(), 2) << c.what;
        EXPECT_LE(bitmap.colorCount(), 236) << c.what;
        // Gathers the distinct indices first, so a bad one is reported once and not for each pixel
        // that has it. An index at or above colorCount would have no colour to stand for.
        QSet<int> used;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) used.insert(bitmap.pixelIndex(x, y));
        for (int index : used) EXPECT_LT(index, bitmap.colorCount()) << c.what;
    }
}

// The third and fourth cases, where the two defaults differ, are the ones that pin down the moment
// of choice. The grayscale file comes out as Indexed8 even with palette output off.
INSTANTIATE_TEST_SUITE_P(
    Defaults, PictureOutput,
    ::testing::Values(
        PaletteCase{"true colour screen", "emblem", false, false, QImage::Format_RGB888},
        PaletteCase{"256-colour screen", "emblem", true, true, QImage::Format_Indexed8},
        PaletteCase{"screen changed to 256 colours later", "emblem", false, true, QImage::Format_RGB888},
        PaletteCase{"screen changed to true colour later", "emblem", true, false, QImage::Format_Indexed8},
        PaletteCase{"grayscale file", "gray-24x16.jpg", false, false, QImage::Format_Indexed8},
        // more distinct colours than a palette holds
        PaletteCase{"colourful picture on a 256-colour screen", "colour-24x16.jpg", true, true,
                    QImage::Format_Indexed8}));

// Each pixel of a palette picture shows about the colour of the same pixel in true colour.
TEST(PictureOutput, PalettePictureLooksLikeTheTrueColourOne) {
    for (const char* file : {"emblem", "colour-24x16.jpg"}) {
        const QByteArray jpeg = std::string(file) == "emblem" ? emblemJpeg() : fixture(file);
        QImage trueColour, palette;
        {
            PictureDefaultsGuard defaults(false);
            // The control is a temporary and is gone after this statement. The bitmap survives
            // because the QImage assignment shares its reference-counted data.
            trueColour = emblemControl(jpeg)->picture()->decoded();
        }
        {
            PictureDefaultsGuard defaults(true);
            // Conversion to RGB888 replaces the indices by their colours; the control has to be
            // made inside this guard, since the format is settled at creation.
            palette = emblemControl(jpeg)->picture()->decoded().convertToFormat(QImage::Format_RGB888);
        }
        ASSERT_EQ(palette.size(), trueColour.size()) << file;
        double difference = 0;
        for (int y = 0; y < palette.height(); ++y)
            for (int x = 0; x < palette.width(); ++x) {
                const QRgb a = palette.pixel(x, y), b = trueColour.pixel(x, y);
                difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                              std::abs(qBlue(a) - qBlue(b));
            }
        // The sum covers three channels of each pixel. For the 24 by 16 picture that is 1152
        // values, so the total difference has to stay below 6 * 1152 = 6912.
        const double meanPerChannel = difference / (3.0 * palette.width() * palette.height());
        EXPECT_LT(meanPerChannel, 6.0) << file;  // dithering spreads small errors
    }
}

TEST(PictureOutput, GrayscalePaletteHoldsOnlyGrays) {
    const auto image = emblemControl(fixture("gray-24x16.jpg"));
    const QImage& bitmap = image->picture()->decoded();
    ASSERT_EQ(bitmap.format(), QImage::Format_Indexed8);
    for (QRgb entry : bitmap.colorTable()) {
        EXPECT_EQ(qRed(entry), qGreen(entry));
        EXPECT_EQ(qGreen(entry), qBlue(entry));
    }
}

// --- Damaged pictures --------------------------------------------------------------------------

struct LoadErrorCase {
    const char* what;
    QByteArray block;  // the Picture.Data block
    const char* expected;
};

void PrintTo(const LoadErrorCase& c, std::ostream* os) {
    *os << c.what;
}

class DamagedStoredPicture : public ::testing::TestWithParam<LoadErrorCase> {};

TEST_P(DamagedStoredPicture, StopsLoadingWithTheReadingMessage) {
    const LoadErrorCase& c = GetParam();
    // The control starts with a good picture, so that the checks after the failed load can tell an
    // untouched control from one that was emptied or half replaced.
    const auto image = emblemControl(emblemJpeg());
    EXPECT_EQ(errorText([&] { image->loadPictureData(c.block); }), c.expected) << c.what;
    ASSERT_NE(image->picture(), nullptr);  // the picture it had stays
    EXPECT_EQ(image->picture()->width(), 132);
}

// Builds a block whose count disagrees with its data by overwriting the 4 bytes at offset 11,
// behind the length byte and the 10-letter class name. For the count of 900 to run past the end,
// the data must be shorter than 900 bytes.
QByteArray blockWithCount(quint32 count, const QByteArray& data) {
    QByteArray block = TQRImage::makePictureDataBlock(data);
    qToLittleEndian(count, block.data() + 11);
    return block;
}

// The hand-written blocks give their length explicitly because they contain zero bytes, at which a
// plain C string would end. The first is 1 + 10 + 2 = 13 bytes, so two of the four count bytes are
// absent; the second is 1 + 11 + 4 = 16, complete but with another class name.
INSTANTIATE_TEST_SUITE_P(
    Blocks, DamagedStoredPicture,
    ::testing::Values(
        LoadErrorCase{"not a JPEG", TQRImage::makePictureDataBlock(fixture("not-a-jpeg.jpg")),
                      "Error reading QRImage1.Picture.Data: JPEG error #53"},  // JERR_NO_SOI
        LoadErrorCase{"file ends inside the header",
                      TQRImage::makePictureDataBlock(fixture("cut-after-frame-header.jpg")),
                      "Error reading QRImage1.Picture.Data: JPEG error #8"},  // JERR_BAD_HUFF_TABLE
        LoadErrorCase{"byte count beyond the block", blockWithCount(900, fixture("colour-24x16.jpg")),
                      "Error reading QRImage1.Picture.Data: Stream read error"},
        LoadErrorCase{"block ends inside the byte count", QByteArray("\x0aTJPEGImage\x10\x00", 13),
                      "Error reading QRImage1.Picture.Data: Stream read error"},
        LoadErrorCase{"another picture class", QByteArray("\x0bTBitmapFile\x00\x00\x00\x00", 16),
                      "Error reading QRImage1.Picture.Data: Unsupported picture format"}));

TEST(DamagedPicture, HeaderErrorCarriesTheDecoderCode) {
    try {
        // Called directly, without a control, the message has no "Error reading" prefix and the
        // error keeps its type, so the numeric code can be read from it.
        JpegPicture::fromBytes(fixture("not-a-jpeg.jpg"));
        FAIL() << "no error";
    } catch (const EJPEG& error) {
        EXPECT_EQ(error.code(), 53);
        EXPECT_EQ(error.message(), QStringLiteral("JPEG error #53"));
    }
}

struct DrawErrorCase {
    const char* file;
    const char* expected;
};

void PrintTo(const DrawErrorCase& c, std::ostream* os) {
    *os << c.file;
}

class DamagedScanData : public ::testing::TestWithParam<DrawErrorCase> {};

// The header reads; the error comes with the first draw, and the page gets no picture.
TEST_P(DamagedScanData, FirstDrawFailsWithTheDecoderMessage) {
    const DrawErrorCase& c = GetParam();
    const auto image = emblemControl(fixture(c.file));
    // Shows that the header was accepted at creation; otherwise the error expected below might
    // come from loading instead of drawing.
    ASSERT_EQ(image->picture()->width(), 24);
    Page page(96);
    try {
        page.print(*image);
        FAIL() << c.file << ": no error";
    } catch (const EJPEG& error) {
        EXPECT_EQ(error.message().toStdString(), c.expected) << c.file;
    }
    // The decode has to fail before an operation is added, or the page would keep a picture with
    // nothing behind it.
    EXPECT_TRUE(page.stored.ops().empty());
    EXPECT_FALSE(detail::isDecoded(*image->picture()));
    // A later generation meets the same error again rather than a half-made bitmap.
    EXPECT_EQ(errorText([&] { page.print(*image); }), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedScanData,
                         ::testing::Values(DrawErrorCase{"no-quantisation-tables.jpg",
                                                         "JPEG error #52"},  // JERR_NO_QUANT_TABLE
                                           DrawErrorCase{"second-scan-after-the-last.jpg",
                                                         "JPEG error #35"}));  // JERR_EOI_EXPECTED

// Unlike the damaged files above, image data that merely stops early is no error: libjpeg treats
// it as a warning and still delivers all lines. The bitmap has its full 24 by 16 size and counts
// as decoded.
TEST(DamagedPicture, ScanCutHalfwayDecodesWithoutAnError) {
    const auto image = emblemControl(fixture("scan-cut-halfway.jpg"));
    Page page(96);
    EXPECT_NO_THROW(page.print(*image));
    ASSERT_EQ(page.stored.ops().size(), 1u);
    EXPECT_EQ(page.stored.ops().front().image.size(), QSize(24, 16));
    EXPECT_EQ(detail::decodeCount(*image->picture()), 1);
}

// --- Pictures that draw nothing, and unstretched pictures ----------------------------------------

TEST(PictureControl, WithoutPictureOrWithAnEmptyOneNothingIsDrawn) {
    const auto none = emblemControl(QByteArray());
    const auto empty = emblemControl(QByteArray());
    // A block with a count of zero gives a picture object that is present but empty, a state apart
    // from having no picture. Printing has to cope with both.
    empty->loadPictureData(TQRImage::makePictureDataBlock(QByteArray()));
    ASSERT_NE(empty->picture(), nullptr);
    EXPECT_TRUE(empty->picture()->isEmpty());
    Page page(96);
    page.print(*none);
    page.print(*empty);
    EXPECT_TRUE(page.stored.ops().empty());
}

// The expected rectangle is the overlap of the picture's own size with the frame of 111 by 123 at
// 2, 8. The small file keeps 24 by 16; the emblem's 132 by 143 is cut to the frame.
struct UnstretchedCase {
    const char* file;  // a fixture, or "emblem"
    QRect expected;    // 96 dpi dots, band at the corner
    QSize shownPixels;
};

void PrintTo(const UnstretchedCase& c, std::ostream* os) {
    *os << c.file;
}

class UnstretchedPicture : public ::testing::TestWithParam<UnstretchedCase> {};

TEST_P(UnstretchedPicture, KeepsItsOwnSizeCutAtTheFrame) {
    const UnstretchedCase& c = GetParam();
    const auto image = emblemControl(std::string(c.file) == "emblem" ? emblemJpeg() : fixture(c.file));
    image->stretch = false;
    Page page(96);
    page.print(*image);
    ASSERT_EQ(page.stored.ops().size(), 1u);
    const DrawOp& op = page.stored.ops().front();
    EXPECT_EQ(op.rect, c.expected);
    ASSERT_EQ(op.image.size(), c.shownPixels);
    // Compares the last pixel shown with the one at the same place in the full bitmap, for the
    // emblem (110, 122). They match when the top left part was cut out; a picture scaled down or
    // cut from the middle would generally show another pixel there. The size assertion before it
    // keeps the position within the image.
    EXPECT_EQ(op.image.pixel(c.shownPixels.width() - 1, c.shownPixels.height() - 1),
              image->picture()->decoded().pixel(c.shownPixels.width() - 1, c.shownPixels.height() - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, UnstretchedPicture,
    ::testing::Values(UnstretchedCase{"colour-24x16.jpg", QRect(2, 8, 24, 16), QSize(24, 16)},
                      UnstretchedCase{"emblem", QRect(2, 8, 111, 123), QSize(111, 123)}));
