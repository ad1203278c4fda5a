#pragma once
// TQRShape: a line drawn across the control's whole width at half its height.

#include "printable.h"

#include <QColor>

namespace report {

class TQRShape : public TQRPrintable {
    Q_OBJECT
public:
    enum class Shape { HorLine };

    explicit TQRShape(QObject* parent = nullptr) : TQRPrintable(parent) {}

    Shape shape() const { return shape_; }
    void setShape(Shape shape) { shape_ = shape; }

    QColor penColor() const { return penColor_; }
    void setPenColor(const QColor& color) { penColor_ = color; }
    // In device dots; 0 is one device pixel, a hairline on a printer.
    int penWidth() const { return penWidth_; }
    void setPenWidth(int width) { penWidth_ = width; }

    // From (Left, Top + Height / 2) to (Left + Width, Top + Height / 2) of the band.
    void print(BandPrintContext& context) override;

private:
    Shape shape_ = Shape::HorLine;
    QColor penColor_ = Qt::black;
    int penWidth_ = 0;
};

}  // namespace report
