#include "pagestore.h"

#include "units.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace report {

QFont FontSpec::toFont() const {
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    // The one place that decides how report text is hinted: not at all, so that widths are the
    // font's design widths, in proportion to the size at every resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

ScaledFont FontSpec::atPixelSize(double pixels) const {
    ScaledFont scaled{toFont(), 1.0};
    const int whole = std::max(1, qRound(pixels));
    scaled.font.setPixelSize(whole);
    scaled.scale = pixels / whole;
    return scaled;
}

bool DrawOp::operator==(const DrawOp& o) const {
    return kind == o.kind && rect == o.rect && from == o.from && to == o.to && text == o.text &&
           font == o.font && color == o.color && penWidth == o.penWidth && stretch == o.stretch &&
           image == o.image;
}

namespace {

// A font's size in page dots: p points are p * dpi / 72 dots.
double emDots(const FontSpec& font, double dpiY) {
    return pointsToDots(font.pointSize, dpiY);
}

// The part of a text that is drawn: its first units, a surrogate pair kept whole.
QString drawnText(const QString& text) {
    if (text.size() <= kMaxDrawnTextUnits) return text;
    qsizetype n = kMaxDrawnTextUnits;
    if (text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}

qsizetype drawnUnits(const QString& text) {
    return std::min(text.size(), kMaxDrawnTextUnits);
}

QRectF opBounds(const DrawOp& op, double dpiY) {
    switch (op.kind) {
        case DrawOp::Kind::Fill:
        case DrawOp::Kind::Picture:
            return QRectF(op.rect.x(), op.rect.y(), op.rect.width(), op.rect.height());
        case DrawOp::Kind::Line: {
            const double reach = std::max(op.penWidth, 1) / 2.0 + 1;
            const double left = std::min(op.from.x(), op.to.x()), right = std::max(op.from.x(), op.to.x());
            const double top = std::min(op.from.y(), op.to.y()), bottom = std::max(op.from.y(), op.to.y());
            return QRectF(left - reach, top - reach, right - left + 2 * reach, bottom - top + 2 * reach);
        }
        case DrawOp::Kind::Text: {
            // No glyph reaches further than a few font sizes above or below its baseline, nor
            // advances by more than four; a little room is left for overhanging glyphs.
            const double em = emDots(op.font, dpiY);
            const double width = static_cast<double>(drawnUnits(op.text)) * 4 * em;
            return QRectF(op.from.x() - 2 * em, op.from.y() - 4 * em, width + 4 * em, 6 * em);
        }
    }
    return {};
}

double area(const QRectF& r) {
    return r.isValid() ? r.width() * r.height() : 0;
}

// Rough costs of this machine's raster drawing, in nanoseconds, measured on the preview's
// page: a glyph costs most when it is large or a combining mark; fills and pictures by their
// area on the page, lines by their length.
double opCost(const DrawOp& op, const QRectF& bounds, const QRectF& page, double dpiY) {
    const QRectF shown = bounds & page;
    switch (op.kind) {
        case DrawOp::Kind::Fill:
            return 200 + 0.1 * area(shown);
        case DrawOp::Kind::Line:
            return 500 + 10.0 * std::max(op.penWidth, 1) * (std::max(shown.width(), shown.height()) + 1);
        case DrawOp::Kind::Picture:
            return 2000 + 2 * area(shown) + static_cast<double>(op.image.width()) * op.image.height();
        case DrawOp::Kind::Text: {
            const double em = std::min(emDots(op.font, dpiY), 200.0);
            return 1000 + static_cast<double>(drawnUnits(op.text)) * (13000 + 5 * em * em);
        }
    }
    return 0;
}

}  // namespace

void StoredPage::add(DrawOp op) {
    bounds_.push_back(opBounds(op, dpiY_));
    ops_.push_back(std::move(op));
}

double StoredPage::drawCost() const {
    const QRectF page(QPointF(0, 0), QSizeF(sizeDots_));
    double cost = 0;
    for (size_t i = 0; i < ops_.size(); ++i)
        if (bounds_[i].intersects(page)) cost += opCost(ops_[i], bounds_[i], page, dpiY_);
    return cost;
}

void StoredPage::replay(QPainter& painter, double scaleX, double scaleY) const {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.scale(scaleX, scaleY);
    const QTransform pageTransform = painter.worldTransform();
    QRectF visible(QPointF(0, 0), QSizeF(sizeDots_));
    if (painter.hasClipping()) visible &= painter.clipBoundingRect();
    // Fills are cut to what is seen, so that a huge rectangle costs no more than the page.
    const QRect visibleDots = visible.toAlignedRect().adjusted(-2, -2, 2, 2);
    for (size_t i = 0; i < ops_.size(); ++i) {
        if (!bounds_[i].intersects(visible)) continue;
        const DrawOp& op = ops_[i];
        switch (op.kind) {
            case DrawOp::Kind::Fill:
                painter.fillRect(op.rect & visibleDots, op.color);
                break;
            case DrawOp::Kind::Text: {
                const ScaledFont font = textFont(op.font);
                painter.setFont(font.font);
                painter.setPen(op.color);
                const double across = font.scale * dpiX_ / dpiY_ * op.stretch;
                painter.setWorldTransform(QTransform(across, 0, 0, font.scale, op.from.x(), op.from.y()) *
                                          pageTransform);
                painter.drawText(QPointF(0, 0), drawnText(op.text));
                painter.setWorldTransform(pageTransform);
                break;
            }
            case DrawOp::Kind::Line: {
                QPen pen(op.color);
                pen.setWidth(op.penWidth);
                pen.setCosmetic(op.penWidth == 0);
                painter.setPen(pen);
                painter.drawLine(op.from, op.to);
                break;
            }
            case DrawOp::Kind::Picture:
                painter.drawImage(op.rect, op.image);
                break;
        }
    }
    painter.restore();
}

ScaledFont StoredPage::textFont(const FontSpec& font) const {
    return font.atPixelSize(pointsToDots(font.pointSize, dpiY_));
}

double StoredPage::textWidth(const QString& text, const FontSpec& font) const {
    const ScaledFont scaled = textFont(font);
    // The font is sized in vertical dots; its widths become horizontal ones.
    return dotsAtResolution(QFontMetricsF(scaled.font).horizontalAdvance(text) * scaled.scale, dpiY_, dpiX_);
}

QImage StoredPage::toImage() const {
    QImage image(sizeDots_, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter(dpiX_));
    image.setDotsPerMeterY(dotsPerMeter(dpiY_));
    image.fill(Qt::white);
    QPainter painter(&image);
    replay(painter);
    return image;
}

QStringList StoredPage::texts() const {
    QStringList result;
    for (const DrawOp& op : ops_)
        if (op.kind == DrawOp::Kind::Text) result << op.text;
    return result;
}

}  // namespace report
