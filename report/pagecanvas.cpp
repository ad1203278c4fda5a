#include "pagecanvas.h"

#include "textmetrics.h"
#include "units.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <map>

namespace report {

namespace {

// Texts are narrowed in steps of one part in this many.
constexpr double kStretchSteps = 256;

// One tiny image per resolution stands in for the device when measuring text.
QPaintDevice* metricsDeviceFor(double dpi) {
    static std::map<int, QImage> images;
    const int perMetre = dotsPerMeter(dpi);
    QImage& image = images[perMetre];
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(perMetre);
        image.setDotsPerMeterY(perMetre);
    }
    return &image;
}
}  // namespace

OutputDevice OutputDevice::screen(QSizeF paperTenths) {
    return atResolution(paperTenths, kDesignDpi);
}

OutputDevice OutputDevice::atResolution(QSizeF paperTenths, double dpi) {
    OutputDevice device;
    device.mapping = DeviceMapping{dpi, dpi, {0, 0}};
    device.metrics = metricsDeviceFor(dpi);
    device.pageSizeDots =
        QSize(tenthsToDots(paperTenths.width(), dpi), tenthsToDots(paperTenths.height(), dpi));
    return device;
}

double PageCanvas::pageRight() const {
    return device_.mapping.offsetTenths.x() +
           dotsToTenths(device_.pageSizeDots.width(), device_.mapping.dpiX);
}

void PageCanvas::fill(const QRectF& tenths, const QColor& color) {
    DrawOp op;
    op.kind = DrawOp::Kind::Fill;
    op.rect = device_.mapping.rect(tenths);
    op.color = color;
    page_.add(std::move(op));
}

void PageCanvas::text(QPointF baselineTenths, const QString& text, const TextMetrics& metrics, double width,
                      const QColor& color) {
    double x = baselineTenths.x();
    QString shown = text;
    if (!text.isEmpty()) {
        const double left = device_.mapping.offsetTenths.x();
        const double right = pageRight();
        if (x >= right || x + width <= left) return;  // wholly beside the page
        if (x < left) {
            // What lies left of the page is left off, down to the character that crosses its edge.
            const qsizetype hidden = metrics.fittingLength(shown, left - x);
            x += metrics.width(shown.left(hidden));
            shown.remove(0, hidden);
            width = metrics.widthUpTo(shown, right - left);
        }
        if (x + width > right) {
            // So is what lies right of it, from the character after the one that crosses its edge.
            const qsizetype inside = metrics.fittingLength(shown, right - x);
            shown.truncate(TextMetrics::nextCharacter(shown, inside));
            width = metrics.width(shown);
        }
        if (shown.isEmpty()) return;
    }

    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.from = device_.mapping.point(QPointF(x, baselineTenths.y()));
    op.text = shown;
    op.font = metrics.font();
    op.color = color;
    const double drawn = drawnWidth(shown, op.font);
    const double allowed = tenthsToDotsUnrounded(width, device_.mapping.dpiX);
    // Narrowed in steps of 1/256, rounded down: lines narrowed alike share the painter's cached
    // glyphs, and none comes out wider than it was formed.
    if (drawn > allowed && drawn > 0)
        op.stretch = std::max(1.0, std::floor(allowed / drawn * kStretchSteps)) / kStretchSteps;
    page_.add(std::move(op));
}

double PageCanvas::drawnWidth(const QString& text, const FontSpec& font) {
    if (!drawnFont_ || !(drawnFont_->font == font)) {
        const ScaledFont scaled = page_.textFont(font);
        drawnFont_.emplace(DrawnFont{font, scaled.font.pixelSize(),
                                     dotsAtResolution(scaled.scale, page_.dpiY(), page_.dpiX()),
                                     QFontMetricsF(scaled.font)});
    }
    return advanceOf(drawnFont_->metrics, font, drawnFont_->pixelSize, text) * drawnFont_->scale;
}

void PageCanvas::line(QPointF fromTenths, QPointF toTenths, const QColor& color, int penWidth) {
    DrawOp op;
    op.kind = DrawOp::Kind::Line;
    op.from = device_.mapping.point(fromTenths);
    op.to = device_.mapping.point(toTenths);
    op.color = color;
    op.penWidth = penWidth;
    page_.add(std::move(op));
}

void PageCanvas::picture(const QRectF& tenths, const QImage& image) {
    DrawOp op;
    op.kind = DrawOp::Kind::Picture;
    op.rect = device_.mapping.rect(tenths);
    op.image = image;
    page_.add(std::move(op));
}

}  // namespace report
