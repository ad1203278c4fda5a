#pragma once
// A band of a report: a horizontal strip of the page, as wide as the band and as high as its
// height, that carries controls. Its controls are its TQRPrintable children, printed in the
// order in which they were created.

#include "printable.h"

#include <QColor>
#include <QList>
#include <QObject>

namespace report {

enum class BandType { Title, PageHeader, Detail, Summary, PageFooter };

class TQRBand : public QObject {
    Q_OBJECT
public:
    explicit TQRBand(BandType type, QObject* parent = nullptr);

    BandType bandType() const { return type_; }

    // Size.Values of the band, in tenths of a millimetre. The stored height never changes
    // while the band is printed; growth counts only for one printing.
    double height() const { return height_; }
    void setHeight(double tenths) { height_ = tenths; }
    double width() const { return width_; }
    void setWidth(double tenths) { width_ = tenths; }

    // The colour that the band's area is filled with before its controls are printed.
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }

    // The band's controls in declaration (child) order.
    QList<TQRPrintable*> controls() const;

    // Prints the band with its top-left corner at context.bandOrigin: fills its area, then
    // prints its controls in order; afterwards context.growth holds the growth that its labels
    // caused. With context.continuation set, only the labels left unfinished by the previous
    // printing go on, from the top of their boxes. Returns true when a label is still
    // unfinished because the band could not grow far enough on this page.
    bool print(BandPrintContext& context);

    // The settings of the report the band is in; the defaults when it is in none.
    ReportSettings reportSettings() const;

private:
    BandType type_;
    double height_ = 0;
    double width_ = 0;
    QColor color_ = Qt::white;
};

}  // namespace report
