#pragma once
// The surface a page is generated onto: takes positions in tenths of a millimetre from the
// paper's top-left corner, converts them for its device and records them in a StoredPage.

#include "pagestore.h"
#include "units.h"

#include <QFontMetricsF>
#include <optional>

class QPaintDevice;

namespace report {

class TextMetrics;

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

    // The page's width in tenths, from the paper's left edge to the device page's right edge.
    double pageRight() const;

    void fill(const QRectF& tenths, const QColor& color);
    // A line of text in the font of metrics whose baseline starts at baseline. width is its
    // width as measured by metrics, or anything above the page's width for a line that was not
    // measured to its end. Only the part of the text that reaches onto the page is recorded, and
    // it is narrowed where the device's font would draw it wider than metrics measured it.
    void text(QPointF baselineTenths, const QString& text, const TextMetrics& metrics, double width,
              const QColor& color);
    void line(QPointF fromTenths, QPointF toTenths, const QColor& color, int penWidth = 0);
    void picture(const QRectF& tenths, const QImage& image);

    StoredPage& page() { return page_; }

private:
    // How wide the page draws text in dots (StoredPage::textWidth), its font kept for the next text.
    double drawnWidth(const QString& text, const FontSpec& font);

    StoredPage& page_;
    OutputDevice device_;
    struct DrawnFont {
        FontSpec font;
        int pixelSize;
        double scale;
        QFontMetricsF metrics;
    };
    std::optional<DrawnFont> drawnFont_;
};

}  // namespace report
