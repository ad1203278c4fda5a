#include "units.h"

#include <cfenv>
#include <cmath>

namespace report {

int roundHalfEven(double value) {
    // std::nearbyint honours the rounding mode; the default mode is to-nearest-even.
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    if (saved != FE_TONEAREST) std::fesetround(saved);
    return static_cast<int>(r);
}

int tenthsToPixels(double tenths) {
    return roundHalfEven(tenths * kDesignDpi / kTenthsPerInch);
}

int tenthsToDots(double tenths, double dpi) {
    return roundHalfEven(tenths * dpi / kTenthsPerInch);
}

}  // namespace report
