#pragma once
// The base of every control that a band prints: its box in tenths of a millimetre relative to
// the band's top-left corner, its printing (with what is left of it for the next page), and the
// settings of the report it is in, reached through its band.

#include "pagecanvas.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>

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

// What a control needs to know of the report it is in.
struct ReportSettings {
    // Scale of the design surface in percent.
    double zoom = 100;
    // The paper, in tenths of a millimetre (A4 portrait for a control in no report).
    QSizeF paper{2100, 2970};
    // Whether the control sits on a band of a report.
    bool inReport = false;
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

    // After a print: whether the control has more to print when its band goes on on a new
    // page, and whether that print placed any of it. A control that always prints whole keeps
    // the defaults.
    virtual bool unfinished() const { return false; }
    virtual bool madeProgress() const { return false; }
    // Gives up what waits for a new page.
    virtual void abandonRest() {}

    // The settings of the report the control's band is in; the defaults when it is in none.
    ReportSettings reportSettings() const;

private:
    SizeValues size_;
};

}  // namespace report
