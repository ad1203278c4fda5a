#pragma once
// Lengths of a report are held in tenths of a millimetre until the last step onto a device.
// This header is the one place where a length or a font size changes unit: tenths, millimetres,
// points, design pixels (96 per inch) and device dots.

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

namespace report {

inline constexpr double kTenthsPerInch = 254.0;
inline constexpr double kTenthsPerMillimetre = 10.0;
inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kMetresPerInch = 0.0254;
inline constexpr double kDesignDpi = 96.0;

// Rounds to the nearest whole number, a half to the even neighbour.
int roundHalfEven(double value);

// A length given in design pixels (96 per inch) as tenths of a millimetre: px * 254 / 96.
constexpr double pixelsToTenths(double pixels) {
    return pixels * kTenthsPerInch / kDesignDpi;
}

// A length in tenths as design pixels, rounded.
int tenthsToPixels(double tenths);

// A length of t tenths on a device with the given dots per inch: t * dpi / 254, rounded.
int tenthsToDots(double tenths, double dpi);

// A length in device dots as tenths: dots * 254 / dpi (not rounded).
constexpr double dotsToTenths(double dots, double dpi) {
    return dots * kTenthsPerInch / dpi;
}

// A length of t tenths in dots at dpi, not rounded: t * dpi / 254.
constexpr double tenthsToDotsUnrounded(double tenths, double dpi) {
    return tenths * dpi / kTenthsPerInch;
}

// How many dots at dpi make one tenth of a millimetre.
constexpr double dotsPerTenth(double dpi) {
    return dpi / kTenthsPerInch;
}

// A length in dots at one resolution as dots at another: dots * toDpi / fromDpi (not rounded).
constexpr double dotsAtResolution(double dots, double fromDpi, double toDpi) {
    return dots * toDpi / fromDpi;
}

// A font size or length of p points (72 per inch) in dots at dpi: p * dpi / 72 (not rounded).
constexpr double pointsToDots(double points, double dpi) {
    return points * dpi / kPointsPerInch;
}

// p points in tenths of a millimetre: p * 254 / 72.
constexpr double pointsToTenths(double points) {
    return points * kTenthsPerInch / kPointsPerInch;
}

// A length in design pixels (96 per inch) as points: px * 72 / 96.
constexpr double pixelsToPoints(double pixels) {
    return pixels * kPointsPerInch / kDesignDpi;
}

// Millimetres as tenths and back.
constexpr double millimetresToTenths(double millimetres) {
    return millimetres * kTenthsPerMillimetre;
}
inline QSizeF millimetresToTenths(QSizeF millimetres) {
    return millimetres * kTenthsPerMillimetre;
}
constexpr double tenthsToMillimetres(double tenths) {
    return tenths / kTenthsPerMillimetre;
}

// A resolution in dots per inch as the whole dots per metre that QImage keeps.
inline int dotsPerMeter(double dpi) {
    return qRound(dpi / kMetresPerInch);
}

// How a page position in tenths (from the paper's top-left corner) lands on one device.
// offset is the device's physical offset of its printable area, in whole tenths (0 for the preview).
struct DeviceMapping {
    double dpiX = kDesignDpi;
    double dpiY = kDesignDpi;
    QPointF offsetTenths{0, 0};

    int x(double tenths) const { return tenthsToDots(tenths - offsetTenths.x(), dpiX); }
    int y(double tenths) const { return tenthsToDots(tenths - offsetTenths.y(), dpiY); }
    QPoint point(QPointF tenths) const { return {x(tenths.x()), y(tenths.y())}; }
    // Each edge converted by itself; width and height are differences of the rounded edges.
    QRect rect(const QRectF& tenths) const {
        const int l = x(tenths.left()), t = y(tenths.top());
        const int r = x(tenths.left() + tenths.width()), b = y(tenths.top() + tenths.height());
        return QRect(l, t, r - l, b - t);
    }
};

}  // namespace report
