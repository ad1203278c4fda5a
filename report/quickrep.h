#pragma once
// The report component: page set-up, options and printer settings of a report, and the
// generation of its pages from its bands (its TQRBand children).
//
// A generation prints, in this order, the title bands, the detail bands (once: the report has
// no data source) and the summary bands, each at a running position y in whole tenths of a
// millimetre. A band starts a new page when none has been started or when it does not fit in
// the space left above the bottom limit (the paper's length less the bottom margin and the
// page footers), unless it is higher than the whole printable length. Every page starts with
// the page header bands at the top margin (on the first page only with firstPageHeader) and
// ends with the page footer bands at the bottom limit (on the last page only with
// lastPageFooter).

#include "pagestore.h"
#include "printable.h"
#include "printersettings.h"
#include "reportsource.h"

#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

namespace report {

class TQRBand;
namespace detail {
struct QuickRepAccess;
}

class TQuickRep : public QObject, public ReportSource {
    Q_OBJECT
public:
    // Page.Values and the paper, in tenths of a millimetre. For a paper other than
    // QPageSize::Custom the paper's own size (swapped in landscape) wins over width and length.
    struct PageSetup {
        QPageSize::PageSizeId paperSize = QPageSize::A4;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        int columns = 1;
        double bottomMargin = 100;
        double length = 2970;
        double topMargin = 100;
        double width = 2100;
        double leftMargin = 200;
        double rightMargin = 200;
        double columnSpace = 0;
    };
    struct Options {
        bool firstPageHeader = true;
        bool lastPageFooter = true;
    };
    // Where a band was printed in the last generation: page index from 0, top and printed
    // height (growth included) in tenths from the paper's top edge.
    struct BandPlacement {
        TQRBand* band = nullptr;
        int page = 0;
        double top = 0;
        double height = 0;
    };

    explicit TQuickRep(QObject* parent = nullptr);
    ~TQuickRep() override;

    PageSetup& page() { return page_; }
    const PageSetup& page() const { return page_; }
    Options& options() { return options_; }
    const Options& options() const { return options_; }

    bool printIfEmpty() const { return printIfEmpty_; }
    void setPrintIfEmpty(bool on) { printIfEmpty_ = on; }
    void setReportTitle(const QString& title) { reportTitle_ = title; }
    // The bands' font; every control has a font of its own.
    FontSpec font() const { return font_; }
    void setFont(const FontSpec& font) { font_ = font; }
    // Scale of the design surface in percent; labels measure their text at it.
    double zoom() const { return zoom_; }
    void setZoom(double zoom) { zoom_ = zoom; }

    // What the controls on the report's bands need to know of it.
    ReportSettings settings() const;

    // The bands in declaration (child) order.
    QList<TQRBand*> bands() const;

    // Shows the report's preview window and returns when it has been closed.
    void Preview();

    // ReportSource
    QString reportTitle() const override { return reportTitle_; }
    QSizeF paperSizeTenths() const override;
    QPageLayout::Orientation orientation() const override { return page_.orientation; }
    // Also turns the paper's width and length round.
    void setOrientation(QPageLayout::Orientation orientation) override;
    PrinterSettings& printerSettings() override { return printerSettings_; }
    bool generate(PageStore& store, const OutputDevice& device,
                  const std::function<bool()>& cancelled) override;
    bool isGenerating() const override { return generating_; }

private:
    friend struct detail::QuickRepAccess;

    PageSetup page_;
    Options options_;
    bool printIfEmpty_ = true;
    QString reportTitle_;
    FontSpec font_;
    double zoom_ = 100;
    PrinterSettings printerSettings_;
    bool generating_ = false;
    QList<BandPlacement> placements_;
};

}  // namespace report
