#pragma once
// The base of every control that a band prints: its name, its box in tenths of a millimetre
// relative to the band's top-left corner, and its printing.

#include "pagecanvas.h"

#include <QObject>
#include <QRectF>

namespace report {

// Size.Values of a control, in tenths of a millimetre, relative to its band.
struct SizeValues {
    double height = 0;
    double left = 0;
    double top = 0;
    double width = 0;

    QRectF rect() const { return QRectF(left, top, width, height); }
    bool operator==(const SizeValues&) const = default;
};

// What a control needs while its band is being printed.
struct BandPrintContext {
    PageCanvas& canvas;
    QPointF bandOrigin;     // the band's top-left corner on the page, tenths from the paper's corner
    double growth = 0;      // how much the band has grown so far in this printing, tenths
    double roomToGrow = 0;  // how far the band may grow on this page, tenths
    // True when the band is printed again on a new page to finish the labels that it could
    // not finish on the page before.
    bool continuation = false;

    QRectF placed(const SizeValues& size) const { return size.rect().translated(bandOrigin); }
};

class TQRPrintable : public QObject {
    Q_OBJECT
public:
    explicit TQRPrintable(QObject* parent = nullptr) : QObject(parent) {}

    SizeValues& size() { return size_; }
    const SizeValues& size() const { return size_; }
    void setSize(const SizeValues& size) { size_ = size; }

    // Called once when a generation begins.
    virtual void prepare() {}
    // Prints the control onto the band being printed.
    virtual void print(BandPrintContext& context) = 0;

private:
    SizeValues size_;
};

}  // namespace report
