#include "pagecanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <map>

namespace report {

namespace {
// One tiny image per resolution stands in for the device when measuring text.
QPaintDevice* metricsDeviceFor(double dpi) {
    static std::map<int, QImage> images;
    const int dotsPerMeter = qRound(dpi / 0.0254);
    QImage& image = images[dotsPerMeter];
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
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

QFontMetricsF PageCanvas::metrics(const FontSpec& font) const {
    return QFontMetricsF(font.toFont(), device_.metrics);
}

void PageCanvas::fill(const QRectF& tenths, const QColor& color) {
    DrawOp op;
    op.kind = DrawOp::Kind::Fill;
    op.rect = device_.mapping.rect(tenths);
    op.color = color;
    page_.add(std::move(op));
}

void PageCanvas::text(QPointF topLeftTenths, const QString& text, const FontSpec& font, const QColor& color) {
    const QPoint topLeft = device_.mapping.point(topLeftTenths);
    const int ascent = qRound(metrics(font).ascent());
    textAtDots(QPoint(topLeft.x(), topLeft.y() + ascent), text, font, color);
}

void PageCanvas::textAtDots(QPoint baselineDots, const QString& text, const FontSpec& font,
                            const QColor& color) {
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.from = baselineDots;
    op.text = text;
    op.font = font;
    op.color = color;
    page_.add(std::move(op));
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
