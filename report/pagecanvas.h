#pragma once
// The surface a page is generated onto: takes positions in tenths of a millimetre from the
// paper's top-left corner, converts them for its device and records them in a StoredPage.

#include "pagestore.h"
#include "units.h"

#include <QFontMetricsF>

class QPaintDevice;

namespace report {

// What generation needs to know of the output device.
struct OutputDevice {
    DeviceMapping mapping;            // resolution and printable-area offset
    QPaintDevice* metrics = nullptr;  // the device whose font metrics apply (never null)
    QSize pageSizeDots;               // size of the recorded page in dots

    // The screen's page: dots at the screen's resolution (96 dpi), no offset.
    static OutputDevice screen(QSizeF paperTenths);
    // A page of dpi dots per inch with no offset, its fonts measured at that resolution.
    static OutputDevice atResolution(QSizeF paperTenths, double dpi);
};

class PageCanvas {
public:
    PageCanvas(StoredPage& page, const OutputDevice& device) : page_(page), device_(device) {}

    const OutputDevice& device() const { return device_; }
    const DeviceMapping& mapping() const { return device_.mapping; }

    // Font metrics of the font on this canvas' device.
    QFontMetricsF metrics(const FontSpec& font) const;

    void fill(const QRectF& tenths, const QColor& color);
    // A text whose line box has its top-left corner at topLeft; the baseline lies ascent lower.
    void text(QPointF topLeftTenths, const QString& text, const FontSpec& font, const QColor& color);
    // A text placed by its baseline, both in device dots (for engines that lay out in dots).
    void textAtDots(QPoint baselineDots, const QString& text, const FontSpec& font, const QColor& color);
    void line(QPointF fromTenths, QPointF toTenths, const QColor& color, int penWidth = 0);
    void picture(const QRectF& tenths, const QImage& image);

    StoredPage& page() { return page_; }

private:
    StoredPage& page_;
    OutputDevice device_;
};

}  // namespace report
