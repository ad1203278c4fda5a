#include "pagestore.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>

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

void StoredPage::replay(QPainter& painter, double scaleX, double scaleY) const {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.scale(scaleX, scaleY);
    const QTransform pageTransform = painter.worldTransform();
    for (const DrawOp& op : ops_) {
        switch (op.kind) {
            case DrawOp::Kind::Fill:
                painter.fillRect(op.rect, op.color);
                break;
            case DrawOp::Kind::Text: {
                const ScaledFont font = textFont(op.font);
                painter.setFont(font.font);
                painter.setPen(op.color);
                const double across = font.scale * dpiX_ / dpiY_ * op.stretch;
                painter.setWorldTransform(QTransform(across, 0, 0, font.scale, op.from.x(), op.from.y()) *
                                          pageTransform);
                painter.drawText(QPointF(0, 0), op.text);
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
    return font.atPixelSize(font.pointSize * dpiY_ / 72.0);
}

double StoredPage::textWidth(const QString& text, const FontSpec& font) const {
    const ScaledFont scaled = textFont(font);
    return QFontMetricsF(scaled.font).horizontalAdvance(text) * scaled.scale * dpiX_ / dpiY_;
}

QImage StoredPage::toImage() const {
    QImage image(sizeDots_, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpiX_ / 0.0254));
    image.setDotsPerMeterY(qRound(dpiY_ / 0.0254));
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
