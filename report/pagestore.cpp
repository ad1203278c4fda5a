#include "pagestore.h"

#include <QPaintDevice>
#include <QPainter>

namespace report {

QFont FontSpec::toFont() const {
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    // The one place that decides how report text is hinted. Qt's default keeps advance widths
    // unhinted here, so that text measures the same at every resolution.
    font.setHintingPreference(QFont::PreferDefaultHinting);
    return font;
}

bool DrawOp::operator==(const DrawOp& o) const {
    return kind == o.kind && rect == o.rect && from == o.from && to == o.to && text == o.text &&
           font == o.font && color == o.color && penWidth == o.penWidth && image == o.image;
}

void StoredPage::replay(QPainter& painter, double scaleX, double scaleY) const {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.scale(scaleX, scaleY);
    // A font of p points is p * dpiY_ / 72 page dots high. The painter's device measures points
    // at its own logical resolution, so the size is carried over in that resolution.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : dpiY_;
    for (const DrawOp& op : ops_) {
        switch (op.kind) {
            case DrawOp::Kind::Fill:
                painter.fillRect(op.rect, op.color);
                break;
            case DrawOp::Kind::Text: {
                QFont font = op.font.toFont();
                font.setPointSizeF(op.font.pointSize * dpiY_ / deviceDpi);
                painter.setFont(font);
                painter.setPen(op.color);
                painter.drawText(op.from, op.text);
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
