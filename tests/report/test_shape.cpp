/*
 * Prints one shape at a time onto a recorded page and checks the single line that results: its end
 * points in device dots, its colour and its pen width. The tests size a shape with signatureLine,
 * hand it to print with a screen or printer device and a band origin in tenths, then read the
 * page's operations. One test computes the expected dots, the next holds them as literals, and the
 * last changes the pen.
 */
#include "shape.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace report;

namespace {

OutputDevice screen96() {
    return OutputDevice::screen(QSizeF(2100, 2970));
}

// A printer's page at 600 dpi, fonts measured at that resolution.
OutputDevice printer600() {
    return OutputDevice::atResolution(QSizeF(2100, 2970), 600);
}

// A signature line as the summary band holds it: 1 pixel from the left, 377 long, 1 high.
SizeValues signatureLine(int topPixels) {
    return {pixelsToTenths(1), pixelsToTenths(1), pixelsToTenths(topPixels), pixelsToTenths(377)};
}

StoredPage print(TQRShape& shape, const OutputDevice& device, QPointF bandOrigin) {
    StoredPage page(device.pageSizeDots, device.mapping.dpiX, device.mapping.dpiY);
    PageCanvas canvas(page, device);
    BandPrintContext context{canvas, bandOrigin};
    shape.print(context);
    return page;
}

}  // namespace

TEST(SignatureLine, RunsAcrossItsWidthAtHalfItsHeight) {
    // From x 2.65 to x 1000.13 tenths of the band's left edge, at y 300.30, 435.24 and 562.24
    // of its top; the summary band at (200, 1979) on the portrait page, at (200, 804) on the
    // second page of a landscape one.
    const struct {
        const char* line;
        int topPixels;
        double yTenths;
    } lines[] = {{"QRShape1", 113, 300.30}, {"QRShape2", 164, 435.24}, {"QRShape3", 212, 562.24}};
    // Both origins are printed on the same portrait-sized devices; only the band's top differs
    // between them.
    const QPointF origins[] = {{200, 1979}, {200, 804}};
    for (const OutputDevice& device : {screen96(), printer600()}) {
        const double dpi = device.mapping.dpiY;
        for (const QPointF& origin : origins) {
            for (const auto& l : lines) {
                SCOPED_TRACE(std::string(l.line) + " at " + std::to_string(dpi) + " dpi, band top " +
                             std::to_string(origin.y()));
                TQRShape shape;
                shape.setSize(signatureLine(l.topPixels));
                const StoredPage page = print(shape, device, origin);
                // ASSERT ends the whole test here, so ops()[0] is never read from an empty page.
                ASSERT_EQ(page.ops().size(), 1u);
                const DrawOp& op = page.ops()[0];
                EXPECT_EQ(op.kind, DrawOp::Kind::Line);
                // Origin and offset are added before the one rounding. At 600 dpi x is 202.65 *
                // 600 / 254 = 478.70, dot 479; rounded apart, 472 + 6 would give 478.
                const int y = tenthsToDots(origin.y() + l.yTenths, dpi);
                EXPECT_EQ(op.from, QPoint(tenthsToDots(origin.x() + 2.65, dpi), y));
                EXPECT_EQ(op.to, QPoint(tenthsToDots(origin.x() + 1000.13, dpi), y));
                EXPECT_EQ(op.color, QColor(Qt::black));
                EXPECT_EQ(op.penWidth, 0) << "a hairline, one device pixel";
            }
        }
    }
}

// Literal dots keep a mistake in tenthsToDots from cancelling out, as it could where the
// expectation uses that function too. For 113 pixels at 96 dpi, y is (1979 + 300.30) * 96 / 254 =
// 861.47, so 861.
TEST(SignatureLine, LandsOnTheseDotsOfThePortraitPage) {
    const struct {
        int topPixels;
        OutputDevice device;
        QPoint from;
        QPoint to;
    } cases[] = {
        {113, screen96(), {77, 861}, {454, 861}},       {164, screen96(), {77, 912}, {454, 912}},
        {212, screen96(), {77, 960}, {454, 960}},       {113, printer600(), {479, 5384}, {2835, 5384}},
        {164, printer600(), {479, 5703}, {2835, 5703}}, {212, printer600(), {479, 6003}, {2835, 6003}},
    };
    for (const auto& c : cases) {
        TQRShape shape;
        shape.setSize(signatureLine(c.topPixels));
        const StoredPage page = print(shape, c.device, QPointF(200, 1979));
        ASSERT_EQ(page.ops().size(), 1u);
        EXPECT_EQ(page.ops()[0].from, c.from) << c.topPixels << " at " << c.device.mapping.dpiY;
        EXPECT_EQ(page.ops()[0].to, c.to) << c.topPixels << " at " << c.device.mapping.dpiY;
    }
}

// The width must arrive as the 3 that was set, not scaled by the 600 dpi.
TEST(SignatureLine, DrawsWithItsPen) {
    TQRShape shape;
    shape.setSize(signatureLine(113));
    shape.setPenColor(Qt::darkBlue);
    shape.setPenWidth(3);
    const StoredPage page = print(shape, printer600(), QPointF(200, 1979));
    ASSERT_EQ(page.ops().size(), 1u);
    EXPECT_EQ(page.ops()[0].color, QColor(Qt::darkBlue));
    EXPECT_EQ(page.ops()[0].penWidth, 3);
}
