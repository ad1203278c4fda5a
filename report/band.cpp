#include "band.h"

#include "label.h"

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
    QList<TQRLabel*> waiting;
    for (TQRPrintable* control : controls()) {
        auto* label = qobject_cast<TQRLabel*>(control);
        if (context.continuation && !(label && label->unfinished())) continue;
        control->print(context);
        if (label) {
            progress = progress || label->madeProgress();
            if (label->unfinished()) waiting << label;
        }
        unfinished = unfinished || (label && label->unfinished());
    }
    // A band that goes on on a fresh page and still cannot place a single line never will.
    if (context.continuation && unfinished && !progress) {
        for (TQRLabel* label : std::as_const(waiting)) label->abandonRest();
        return false;
    }
    return unfinished;
}

}  // namespace report
