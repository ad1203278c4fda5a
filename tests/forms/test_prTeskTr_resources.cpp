// The program's own pictures and files: toolbar images, icon, manifest, desktop entry.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

namespace {

// Checks the pictures and side files that ship with the program, down to single pixels and bytes.
// The toolbar images and the PNG icon are loaded through Qt resource paths, while the .ico and the
// manifest are read from the directory in TESK_PROGRAM_RESOURCES_DIR. A file that cannot be opened
// comes back as an empty array, so the tests that use one assert its size or content before going
// further. The icon is tested in two steps: its headers and block sizes, then its decoded pixels
// against the PNG.
QByteArray programFile(const char* name) {
    QFile file(QStringLiteral(TESK_PROGRAM_RESOURCES_DIR "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Reads two bytes, low byte first, whatever the host's byte order; the address need not be
// aligned. There is no bounds check, so the caller must know that at + 2 lies within data.
quint16 word(const QByteArray& data, int at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}
// As word, but four bytes: the caller must know that at + 4 lies within data.
quint32 dword(const QByteArray& data, int at) {
    return qFromLittleEndian<quint32>(data.constData() + at);
}

}  // namespace

TEST(ToolbarImages, AreThree22By22PicturesOnATransparentGround) {
    for (const char* name :
         {":/ImageList1/imprimir.png", ":/ImageList1/limpar.png", ":/ImageList1/fechar.png"}) {
        const QImage image(QString::fromLatin1(name));
        ASSERT_EQ(image.size(), QSize(22, 22)) << name;
        ASSERT_TRUE(image.hasAlphaChannel()) << name;
        // The top left corner is not among the three, so a picture may have ink there.
        for (const QPoint corner : {QPoint(0, 21), QPoint(21, 21), QPoint(21, 0)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << name;
        int opaque = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
        // 22 * 22 / 5 is 96 in whole numbers, so at least 97 pixels must be fully opaque;
        // half-transparent edge pixels do not count.
        EXPECT_GT(opaque, 22 * 22 / 5) << name;
    }
}

TEST(ToolbarImages, ShowAPrinterGreenArrowsAndAnOrangeToRedCross) {
    const QImage printer(QStringLiteral(":/ImageList1/imprimir.png"));
    const QColor top = printer.pixelColor(11, 9);  // the blue top
    // Colours are judged by the distance between channels, not by exact values, so a slightly
    // different shade still passes.
    EXPECT_GT(top.blue(), top.red() + 60);
    const QColor front = printer.pixelColor(6, 16);  // the light grey body
    EXPECT_GT(front.lightness(), 170);
    EXPECT_LT(std::abs(front.red() - front.blue()), 20);

    const QImage arrows(QStringLiteral(":/ImageList1/limpar.png"));
    const QColor arc = arrows.pixelColor(11, 4);  // the top of the circle
    EXPECT_GT(arc.green(), arc.red() + 80);
    EXPECT_EQ(qAlpha(arrows.pixel(11, 11)), 0);  // the circle is open in the middle

    const QImage cross(QStringLiteral(":/ImageList1/fechar.png"));
    const QColor upperLeft = cross.pixelColor(6, 6);
    const QColor lowerRight = cross.pixelColor(16, 16);
    EXPECT_GT(upperLeft.red(), 200);
    EXPECT_GT(upperLeft.green(), lowerRight.green() + 60);  // orange there, red here
    EXPECT_EQ(qAlpha(cross.pixel(11, 2)), 0);               // between the arms
}

TEST(ProgramIcon, IsOne32By32ImageOf16ColoursWithAMask) {
    const QByteArray ico = programFile("tesktr.ico");
    // 22 is the 6-byte file header plus one 16-byte directory entry, 40 the bitmap header. The
    // directory reads below end at byte 22, within this bound.
    ASSERT_GE(ico.size(), 22 + 40);
    EXPECT_EQ(word(ico, 0), 0);  // reserved
    EXPECT_EQ(word(ico, 2), 1);  // an icon
    ASSERT_EQ(word(ico, 4), 1);  // one image
    EXPECT_EQ(quint8(ico[6]), 32);
    EXPECT_EQ(quint8(ico[7]), 32);
    EXPECT_EQ(quint8(ico[8]), 16);  // colours
    EXPECT_EQ(word(ico, 10), 1);    // planes
    EXPECT_EQ(word(ico, 12), 4);    // bits per pixel
    const quint32 size = dword(ico, 14);
    const quint32 offset = dword(ico, 18);
    // The image data must end exactly at the end of the file. This is an ASSERT because the reads
    // below start from an offset taken from the file itself.
    ASSERT_EQ(offset + size, quint32(ico.size()));

    const int bitmap = int(offset);
    EXPECT_EQ(dword(ico, bitmap), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(dword(ico, bitmap + 4), 32u);
    EXPECT_EQ(dword(ico, bitmap + 8), 64u);  // the colours and the mask, one above the other
    EXPECT_EQ(word(ico, bitmap + 12), 1);
    EXPECT_EQ(word(ico, bitmap + 14), 4);
    EXPECT_EQ(dword(ico, bitmap + 16), 0u);  // not compressed
    // header, 16 palette entries, 32 rows of 16 bytes of colour, 32 rows of 4 bytes of mask
    EXPECT_EQ(size, 40u + 16 * 4 + 32 * 16 + 32 * 4);
}

TEST(ProgramIcon, PngShowsTheIconsPixels) {
    const QByteArray ico = programFile("tesktr.ico");
    // 766 bytes in all. With the size fixed, the block starts below are 62, 126 and 638, and the
    // last mask byte read is 638 + 31 * 4 + 3 = 765, the file's last.
    ASSERT_EQ(ico.size(), 22 + 40 + 64 + 512 + 128);
    const QImage png(QStringLiteral(":/MAINICON/tesktr.png"));
    ASSERT_EQ(png.size(), QSize(32, 32));
    const int palette = 22 + 40;
    const int colours = palette + 64;
    const int mask = colours + 512;
    int opaque = 0;
    for (int y = 0; y < 32; ++y) {
        const int row = 31 - y;  // the bitmap stands bottom-up
        for (int x = 0; x < 32; ++x) {
            // One bit for each pixel, the highest bit leftmost: x = 10 tests 0x20 in the row's
            // second byte. A set bit means transparent.
            const bool transparent = quint8(ico[mask + row * 4 + x / 8]) & (0x80 >> (x % 8));
            // Two pixels share a byte, the even x in the high half: 0x3A gives index 3 for x = 0
            // and 10 for x = 1.
            const quint8 pair = quint8(ico[colours + row * 16 + x / 2]);
            const int index = x % 2 ? pair & 0x0F : pair >> 4;
            // A palette entry is stored as blue, green, red and a spare byte, so red is at + 2.
            const QRgb expected =
                qRgb(quint8(ico[palette + index * 4 + 2]), quint8(ico[palette + index * 4 + 1]),
                     quint8(ico[palette + index * 4]));
            const QRgb shown = png.pixel(x, y);
            if (transparent) {
                EXPECT_EQ(qAlpha(shown), 0) << x << "," << y;
            } else {
                ++opaque;
                EXPECT_EQ(qAlpha(shown), 255) << x << "," << y;
                // The alpha was compared above, so it is masked off here; colours are compared
                // only where the mask shows the pixel.
                EXPECT_EQ(shown & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
            }
        }
    }
    EXPECT_GT(opaque, 32 * 32 / 2);
}

TEST(Manifest, IsUtf8WithCrLfLineEndsAndOnlyTheCommonControlsDependency) {
    const QByteArray manifest = programFile("tesktr.manifest");
    ASSERT_FALSE(manifest.isEmpty());
    EXPECT_TRUE(manifest.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"));
    EXPECT_TRUE(manifest.endsWith("</assembly>\r\n"));
    // If each "\n" belongs to a "\r\n", the two counts agree; a bare "\n" would make the left one
    // larger. The next line does the same for a bare "\r".
    EXPECT_EQ(manifest.count("\n"), manifest.count("\r\n"));
    EXPECT_EQ(manifest.count("\r"), manifest.count("\r\n"));
    for (const char* part : {"type=\"win32\"", "version=\"1.0.0.0\"", "processorArchitecture=\"*\"",
                             "name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
                             "publicKeyToken=\"6595b64144ccf1df\"", "language=\"*\""})
        EXPECT_TRUE(manifest.contains(part)) << part;
    EXPECT_EQ(manifest.count("<dependentAssembly>"), 1);
    for (const char* absent : {"trustInfo", "requestedExecutionLevel", "dpiAware", "compatibility"})
        EXPECT_FALSE(manifest.contains(absent)) << absent;
}
