#pragma once
// Internal: what tests and benchmarks look at beyond the report component's own interface.

#include "quickrep.h"

namespace report::detail {

struct QuickRepAccess {
    static const QList<TQuickRep::BandPlacement>& placements(const TQuickRep& report) {
        return report.placements_;
    }
};

// Where each band was printed in the report's last generation, in printing order.
inline const QList<TQuickRep::BandPlacement>& lastPlacements(const TQuickRep& report) {
    return QuickRepAccess::placements(report);
}

}  // namespace report::detail
