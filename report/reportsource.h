#pragma once
// What the preview window and printing need of a report: its title, its page set-up and
// printer settings, and the generation of its pages for a given output device.

#include "pagecanvas.h"
#include "printersettings.h"

#include <QPageLayout>
#include <QSizeF>
#include <functional>

namespace report {

class ReportSource {
public:
    virtual ~ReportSource() = default;

    virtual QString reportTitle() const = 0;

    // The paper's width and length in tenths for the current orientation.
    virtual QSizeF paperSizeTenths() const = 0;
    virtual QPageLayout::Orientation orientation() const = 0;
    virtual void setOrientation(QPageLayout::Orientation orientation) = 0;

    virtual PrinterSettings& printerSettings() = 0;

    // Generates every page into store for the device. cancelled() is asked between bands;
    // when it says true the generation stops and returns false. Errors are thrown.
    virtual bool generate(PageStore& store, const OutputDevice& device, const std::function<bool()>& cancelled) = 0;

    // True while a generation of this report is running.
    virtual bool isGenerating() const = 0;
};

}  // namespace report
