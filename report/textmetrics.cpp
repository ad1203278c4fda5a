#include "textmetrics.h"

#include "pagecanvas.h"

#include <QSizeF>

namespace report {

TextMetrics::TextMetrics(const FontSpec& font, QPaintDevice* device) : metrics_(font.toFont(), device) {}

TextMetrics TextMetrics::screen(const FontSpec& font, double zoom) {
    FontSpec zoomed = font;
    zoomed.pointSize *= zoom / 100.0;
    return TextMetrics(zoomed, OutputDevice::screen(QSizeF()).metrics);
}

double TextMetrics::width(const QString& text) const {
    return text.isEmpty() ? 0.0 : metrics_.horizontalAdvance(text);
}

int TextMetrics::lineHeight() const {
    return qRound(metrics_.ascent() + metrics_.descent());
}

}  // namespace report
