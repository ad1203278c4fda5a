/*
 * Turns a report's bands into stored pages and keeps the paper geometry that this rests on. A
 * generation clears the store and the placements, then walks the bands in print order with one
 * running position, starting pages as room runs out. Starting a page closes the one before with
 * its footers and prints the headers of the new one, so both go through the same printing step as
 * the other bands. The report is marked as generating for as long as this lasts.
 */
#include "quickrep.h"

#include "band.h"
#include "pagecanvas.h"
#include "units.h"

#include <memory>

namespace report {

namespace {

// One generation of a report's pages onto one device.
class Generation {
public:
    // Keeps references only, so the report, store, device and placement list must outlive the
    // generation. An object serves for one run.
    Generation(TQuickRep& report, PageStore& store, const OutputDevice& device,
               QList<TQuickRep::BandPlacement>& placements)
        : report_(report), store_(store), device_(device), placements_(placements) {}

    bool run(const std::function<bool()>& cancelled) {
        TQuickRep::PageSetup& page = report_.page();
        const QSizeF paper = report_.paperSizeTenths();
        // Margins that together exceed the paper are both dropped. This changes the report's own
        // page set-up, so it lasts beyond this generation.
        if (page.leftMargin + page.rightMargin > paper.width()) page.leftMargin = page.rightMargin = 0;
        if (page.topMargin + page.bottomMargin > paper.height()) page.topMargin = page.bottomMargin = 0;

        QList<TQRBand*> order[5];
        for (TQRBand* band : report_.bands()) {
            order[static_cast<int>(band->bandType())] << band;
            // All controls are prepared before the first band prints, including those on bands
            // that are left out of the sequence.
            for (TQRPrintable* control : band->controls()) control->prepare();
        }
        headers_ = order[static_cast<int>(BandType::PageHeader)];
        footers_ = order[static_cast<int>(BandType::PageFooter)];
        double footerHeight = 0;
        for (const TQRBand* band : std::as_const(footers_)) footerHeight += band->height();
        pageBottom_ = paper.height() - page.bottomMargin;
        // On paper 2970 long with a bottom margin of 100 and footers of 150 in all, pageBottom_ is
        // 2870 and bottomLimit_ 2720: other bands stop there and the footers fill the rest.
        bottomLimit_ = pageBottom_ - footerHeight;
        printableLength_ = paper.height() - page.topMargin - page.bottomMargin;

        QList<TQRBand*> sequence = order[static_cast<int>(BandType::Title)];
        if (report_.printIfEmpty()) sequence << order[static_cast<int>(BandType::Detail)];
        sequence << order[static_cast<int>(BandType::Summary)];

        for (TQRBand* band : std::as_const(sequence)) {
            // Asked between bands only: a band that runs over several pages is finished first.
            // Pages already begun stay in the store.
            if (cancelled && cancelled()) return false;
            const bool tooHighForAnyPage = band->height() > printableLength_;
            // The height is rounded as printOnce() rounds its advance: with 40 left, a band of
            // 40.4 still fits. A band too high for any page starts where it is, since a new page
            // would not help.
            if (pageIndex_ < 0 || (bottomLimit_ - y_ < roundHalfEven(band->height()) && !tooHighForAnyPage))
                startPage();
            printBand(band, true);
        }
        // With no band to print, the report still gets one page with its headers and footers.
        if (pageIndex_ < 0) startPage();
        endPage(true);
        return true;
    }

private:
    void startPage() {
        if (pageIndex_ >= 0) endPage(false);
        // The old canvas was built on the previous page, so it goes before the store is asked for
        // another.
        canvas_.reset();
        StoredPage& page = store_.newPage(device_.pageSizeDots, device_.mapping.dpiX, device_.mapping.dpiY);
        canvas_ = std::make_unique<PageCanvas>(page, device_);
        ++pageIndex_;
        y_ = report_.page().topMargin;
        if (pageIndex_ > 0 || report_.options().firstPageHeader)
            for (TQRBand* header : std::as_const(headers_)) printBand(header, false);
    }

    void endPage(bool last) {
        // Footers start at the bottom limit however little the page holds.
        y_ = bottomLimit_;
        if (!last || report_.options().lastPageFooter)
            for (TQRBand* footer : std::as_const(footers_)) printBand(footer, false);
    }

    // Prints the band at y and advances y; a band whose labels could not finish goes on on
    // new pages when mayContinue is set.
    void printBand(TQRBand* band, bool mayContinue) {
        bool unfinished = printOnce(band, false);
        // Headers and footers come here with mayContinue false; otherwise startPage() would call
        // itself through them.
        while (unfinished && mayContinue) {
            startPage();
            unfinished = printOnce(band, true);
        }
    }

    bool printOnce(TQRBand* band, bool continuation) {
        BandPrintContext context{*canvas_, QPointF(report_.page().leftMargin, y_)};
        // Growth may use what is left below the band's own height. A footer may reach down to the
        // bottom margin, as it lies below bottomLimit_ already.
        context.roomToGrow =
            (band->bandType() == BandType::PageFooter ? pageBottom_ : bottomLimit_) - y_ - band->height();
        context.continuation = continuation;
        const bool unfinished = band->print(context);
        // The placement records the exact height, while y_ advances by the rounded one: 100.5
        // moves it by 100, 101.5 by 102.
        placements_ << TQuickRep::BandPlacement{band, pageIndex_, y_, band->height() + context.growth};
        y_ += roundHalfEven(band->height() + context.growth);
        return unfinished;
    }

    TQuickRep& report_;
    PageStore& store_;
    const OutputDevice& device_;
    QList<TQuickRep::BandPlacement>& placements_;
    QList<TQRBand*> headers_;
    QList<TQRBand*> footers_;
    std::unique_ptr<PageCanvas> canvas_;
    // Below zero until the first page is started, which tells startPage() that there is no earlier
    // page to close.
    int pageIndex_ = -1;
    double y_ = 0;
    double pageBottom_ = 0;
    double bottomLimit_ = 0;
    double printableLength_ = 0;
};

}  // namespace

TQuickRep::TQuickRep(QObject* parent) : QObject(parent) {}

TQuickRep::~TQuickRep() = default;

QList<TQRBand*> TQuickRep::bands() const {
    QList<TQRBand*> result;
    for (QObject* child : children())
        if (auto* band = qobject_cast<TQRBand*>(child)) result << band;
    return result;
}

ReportSettings TQuickRep::settings() const {
    return ReportSettings{zoom_ > 0 ? zoom_ : 100.0, paperSizeTenths(), true};
}

QSizeF TQuickRep::paperSizeTenths() const {
    if (page_.paperSize == QPageSize::Custom) return QSizeF(page_.width, page_.length);
    const QSizeF portrait = millimetresToTenths(QPageSize(page_.paperSize).size(QPageSize::Millimeter));
    return page_.orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

void TQuickRep::setOrientation(QPageLayout::Orientation orientation) {
    // Needed for custom paper, where a repeated call would otherwise swap the sides back.
    if (orientation == page_.orientation) return;
    page_.orientation = orientation;
    // Custom paper has no size but these two fields, so they are swapped by hand. For a named size
    // paperSizeTenths() already follows the new orientation: A4 turned to landscape gives 2970 by
    // 2100.
    if (page_.paperSize == QPageSize::Custom) std::swap(page_.width, page_.length);
    const QSizeF paper = paperSizeTenths();
    page_.width = paper.width();
    page_.length = paper.height();
}

bool TQuickRep::generate(PageStore& store, const OutputDevice& device,
                         const std::function<bool()>& cancelled) {
    // Clears the flag on leaving by any path, an exception included, so that isGenerating() does
    // not stay true after a failure.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(generating_);
    store.clear();
    store.setTitle(reportTitle_);
    placements_.clear();
    return Generation(*this, store, device, placements_).run(cancelled);
}

}  // namespace report
