#pragma once
// Measuring report text. Every width and line height that the engine's labels use comes
// from here; the QFont itself (family, size, hinting) is made by FontSpec::toFont().

#include "pagestore.h"

#include <QFontMetricsF>
#include <QString>

class QPaintDevice;

namespace report {

class TextMetrics {
public:
    // The font as it measures on device.
    TextMetrics(const FontSpec& font, QPaintDevice* device);
    // The font as it measures on the screen at 96 dpi, scaled by zoom (in percent). Labels
    // form their lines with it, so that the preview and the printer get the same lines.
    static TextMetrics screen(const FontSpec& font, double zoom);

    // The advance width of text in device dots, not rounded.
    double width(const QString& text) const;
    // The font's full cell height (ascent plus descent) in whole device dots.
    int lineHeight() const;

private:
    QFontMetricsF metrics_;
};

}  // namespace report
