/*
 * Gets a control's report settings from its parent band, or the defaults.
 */
#include "printable.h"

#include "band.h"

namespace report {

ReportSettings TQRPrintable::reportSettings() const {
    const auto* band = qobject_cast<const TQRBand*>(parent());
    return band ? band->reportSettings() : ReportSettings{};
}

}  // namespace report
