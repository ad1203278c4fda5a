/*
 * Prints a band by filling its area and then printing its child controls, and tells the caller
 * whether some of them must go on on a later page.
 */
#include "band.h"

#include "quickrep.h"

namespace report {

TQRBand::TQRBand(BandType type, QObject* parent) : QObject(parent), type_(type) {}

QList<TQRPrintable*> TQRBand::controls() const {
    QList<TQRPrintable*> result;
    for (QObject* child : children())
        if (auto* control = qobject_cast<TQRPrintable*>(child)) result << control;
    return result;
}

bool TQRBand::print(BandPrintContext& context) {
    context.canvas.fill(QRectF(context.bandOrigin, QSizeF(width_, height_)), color_);
    bool unfinished = false;
    bool progress = false;
    QList<TQRPrintable*> waiting;
    for (TQRPrintable* control : controls()) {
        // Controls that finished on the earlier page must not be printed a second time.
        if (context.continuation && !control->unfinished()) continue;
        control->print(context);
        // One control that placed something is enough to try another page, even if the others
        // placed nothing.
        progress = progress || control->madeProgress();
        if (control->unfinished()) {
            waiting << control;
            unfinished = true;
        }
    }
    // A band that goes on on a fresh page and still cannot place a single line never will.
    if (context.continuation && unfinished && !progress) {
        for (TQRPrintable* control : std::as_const(waiting)) control->abandonRest();
        return false;
    }
    return unfinished;
}

ReportSettings TQRBand::reportSettings() const {
    const auto* report = qobject_cast<const TQuickRep*>(parent());
    return report ? report->settings() : ReportSettings{};
}

}  // namespace report
