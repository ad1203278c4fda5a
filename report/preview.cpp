#include "preview.h"

#include "eventpump.h"
#include "host.h"
#include "previewwindow.h"

#include <QCoreApplication>
#include <QPointer>

namespace report {

void runPreview(ReportSource& report) {
    QCoreApplication::processEvents();
    if (report.isGenerating()) return;

    auto store = std::make_unique<PageStore>(report.reportTitle());
    // Owned by no other window; destroyed when it is closed, or with the application.
    QPointer<PreviewWindow> window = new PreviewWindow(report);
    window->showMaximized();

    const auto windowOpen = [&window] { return window && !window->isClosed(); };
    bool finished = false;
    try {
        EventPump pump;
        const auto cancelled = [&] {
            pump.pump();
            return !windowOpen() || framework::isEnding();
        };
        finished = report.generate(*store, OutputDevice::screen(report.paperSizeTenths()), cancelled);
    } catch (...) {
        // The error goes to the caller; the window it leaves behind must not outlive the report.
        if (window) {
            window->detachReport();
            window->close();
        }
        throw;
    }
    if (!finished || !windowOpen()) {
        if (window) window->detachReport();
        return;  // cancelled: the store goes here
    }

    window->showGeneratedPages(std::move(store));
    framework::waitWhile(windowOpen);
    if (window) window->detachReport();
}

}  // namespace report
