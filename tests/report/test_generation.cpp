// Page generation: where the bands of a report land, on which page, and what each page records.
#include "band.h"
#include "label.h"
#include "pagecanvas.h"
#include "quickrep.h"
#include "quickrep_p.h"

#include "textmetrics.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>

using namespace report;

namespace {

using Kind = DrawOp::Kind;

// The transfer form's page set-up and its three bands, empty.
struct TransferForm {
    TransferForm() {
        rep->setReportTitle(QStringLiteral("Relatório de Tesk de Transmissão"));
        header = band(BandType::PageHeader, 703.7916666666667);
        detail = band(BandType::Detail, 1174.75);
        summary = band(BandType::Summary, 709.0833333333333);
    }
    TQRBand* band(BandType type, double height) {
        auto* b = new TQRBand(type, rep.get());
        b->setHeight(height);
        b->setWidth(1701.270833333333);
        return b;
    }
    // Generates for the 96-dpi screen page.
    void generate() { ASSERT_TRUE(rep->generate(store, OutputDevice::screen(rep->paperSizeTenths()), {})); }
    const TQuickRep::BandPlacement& placed(int index) const { return detail::lastPlacements(*rep).at(index); }

    std::unique_ptr<TQuickRep> rep = std::make_unique<TQuickRep>();
    TQRBand* header = nullptr;
    TQRBand* detail = nullptr;
    TQRBand* summary = nullptr;
    PageStore store;
};

std::vector<QRect> fills(const StoredPage& page) {
    std::vector<QRect> result;
    for (const DrawOp& op : page.ops())
        if (op.kind == Kind::Fill) result.push_back(op.rect);
    return result;
}

struct Expected {
    TQRBand* TransferForm::*band;
    int page;
    double top;
    double bottom;
};

void expectPlacements(const TransferForm& form, const std::vector<Expected>& expected) {
    ASSERT_EQ(detail::lastPlacements(*form.rep).size(), static_cast<qsizetype>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& p = form.placed(static_cast<int>(i));
        SCOPED_TRACE(testing::Message() << "band " << i);
        EXPECT_EQ(p.band, form.*expected[i].band);
        EXPECT_EQ(p.page, expected[i].page);
        EXPECT_DOUBLE_EQ(p.top, expected[i].top);
        EXPECT_EQ(qRound(p.top + p.height), expected[i].bottom);
    }
}

TEST(TransferFormPages, PortraitIsOnePageWithBandsStackedFromTheTopMargin) {
    TransferForm form;
    form.generate();
    ASSERT_EQ(form.store.pageCount(), 1);
    EXPECT_EQ(form.store.title(), QStringLiteral("Relatório de Tesk de Transmissão"));
    expectPlacements(form, {{&TransferForm::header, 0, 100, 804},
                            {&TransferForm::detail, 0, 804, 1979},
                            {&TransferForm::summary, 0, 1979, 2688}});

    // The A4 page at 96 dpi, each band's white area from the left margin (20 mm = 76 dots).
    const StoredPage& page = form.store.page(0);
    EXPECT_EQ(page.sizeDots(), QSize(794, 1123));
    const std::vector<QRect> expected = {QRect(QPoint(76, 38), QPoint(718, 303)),
                                         QRect(QPoint(76, 304), QPoint(718, 747)),
                                         QRect(QPoint(76, 748), QPoint(718, 1015))};
    EXPECT_EQ(fills(page), expected);
    for (const DrawOp& op : page.ops()) EXPECT_EQ(op.color, QColor(Qt::white));
}

TEST(TransferFormPages, LandscapePrintsTheSummaryOnASecondPageUnderItsOwnPageHeader) {
    TransferForm form;
    form.rep->setOrientation(QPageLayout::Landscape);
    EXPECT_EQ(form.rep->paperSizeTenths(), QSizeF(2970, 2100));
    form.generate();
    ASSERT_EQ(form.store.pageCount(), 2);
    expectPlacements(form, {{&TransferForm::header, 0, 100, 804},
                            {&TransferForm::detail, 0, 804, 1979},
                            {&TransferForm::header, 1, 100, 804},
                            {&TransferForm::summary, 1, 804, 1513}});
    EXPECT_EQ(form.store.page(1).sizeDots(), QSize(1123, 794));
    // Second page: the page header's area, then the summary's right under it.
    const std::vector<QRect> second = {QRect(QPoint(76, 38), QPoint(718, 303)),
                                       QRect(QPoint(76, 304), QPoint(718, 571))};
    EXPECT_EQ(fills(form.store.page(1)), second);

    // Turning back restores the portrait page.
    form.rep->setOrientation(QPageLayout::Portrait);
    form.generate();
    EXPECT_EQ(form.store.pageCount(), 1);
}

TEST(TransferFormPages, EveryGenerationStartsAFreshStore) {
    TransferForm form;
    form.generate();
    form.generate();
    EXPECT_EQ(form.store.pageCount(), 1);
    EXPECT_EQ(detail::lastPlacements(*form.rep).size(), 3);
    EXPECT_FALSE(form.rep->isGenerating());
}

TEST(TransferFormPages, PrinterPageIsRecordedInPrinterDots) {
    TransferForm form;
    OutputDevice printer = OutputDevice::atResolution(QSizeF(2100, 2970), 600);
    // A printable area that starts 4.23 mm (100 dots) in from each edge.
    printer.mapping.offsetTenths = {42, 42};
    printer.pageSizeDots = QSize(4760, 6814);
    ASSERT_TRUE(form.rep->generate(form.store, printer, {}));
    ASSERT_EQ(form.store.pageCount(), 1);
    const StoredPage& page = form.store.page(0);
    EXPECT_EQ(page.sizeDots(), QSize(4760, 6814));
    EXPECT_EQ(page.dpiX(), 600);
    // The detail band: (200 − 42) × 600 / 254 = 373.2 dots across, (804 − 42) × 600 / 254 = 1800 down.
    EXPECT_EQ(fills(page).at(1).topLeft(), QPoint(373, 1800));
}

TEST(PageRules, HeaderOnEveryPageAndOnTheFirstOnlyWithFirstPageHeader) {
    for (bool firstPageHeader : {true, false}) {
        SCOPED_TRACE(firstPageHeader);
        TransferForm form;
        form.rep->options().firstPageHeader = firstPageHeader;
        form.rep->setOrientation(QPageLayout::Landscape);
        form.summary->setHeight(1000);  // too high for the first page either way
        form.generate();
        ASSERT_EQ(form.store.pageCount(), 2);
        std::vector<std::pair<TQRBand*, int>> seen;
        for (const auto& p : detail::lastPlacements(*form.rep)) seen.emplace_back(p.band, p.page);
        std::vector<std::pair<TQRBand*, int>> expected;
        if (firstPageHeader) expected.emplace_back(form.header, 0);
        expected.emplace_back(form.detail, 0);
        expected.emplace_back(form.header, 1);
        expected.emplace_back(form.summary, 1);
        EXPECT_EQ(seen, expected);
        // Without the header the detail band starts at the top margin.
        EXPECT_DOUBLE_EQ(form.placed(firstPageHeader ? 1 : 0).top, firstPageHeader ? 804 : 100);
    }
}

TEST(PageRules, BandsPrintInTitleDetailSummaryOrderWhateverTheirDeclarationOrder) {
    auto rep = std::make_unique<TQuickRep>();
    auto* summary = new TQRBand(BandType::Summary, rep.get());
    auto* detail = new TQRBand(BandType::Detail, rep.get());
    auto* title = new TQRBand(BandType::Title, rep.get());
    for (TQRBand* b : {summary, detail, title}) {
        b->setHeight(100);
        b->setWidth(1000);
    }
    PageStore store;
    ASSERT_TRUE(rep->generate(store, OutputDevice::screen(rep->paperSizeTenths()), {}));
    const auto& p = detail::lastPlacements(*rep);
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].band, title);
    EXPECT_EQ(p[1].band, detail);
    EXPECT_EQ(p[2].band, summary);
    EXPECT_DOUBLE_EQ(p[2].top, 300);
}

TEST(PageRules, PageFooterLowersTheBottomLimitAndPrintsThere) {
    // With a 500-tenth footer the bottom limit is 2370: header and detail (to 1979) fit, the
    // summary (709) does not.
    for (bool lastPageFooter : {true, false}) {
        SCOPED_TRACE(lastPageFooter);
        TransferForm form;
        form.rep->options().lastPageFooter = lastPageFooter;
        TQRBand* footer = form.band(BandType::PageFooter, 500);
        form.generate();
        ASSERT_EQ(form.store.pageCount(), 2);
        std::vector<std::tuple<TQRBand*, int, double>> footers;
        for (const auto& p : detail::lastPlacements(*form.rep))
            if (p.band == footer) footers.emplace_back(p.band, p.page, p.top);
        std::vector<std::tuple<TQRBand*, int, double>> expected = {{footer, 0, 2370}};
        if (lastPageFooter) expected.emplace_back(footer, 1, 2370);
        EXPECT_EQ(footers, expected);
    }
}

TEST(PageRules, BandThatFitsExactlyStaysOnThePage) {
    // The summary starts at 1979 and is 709 high, rounded: with a bottom margin of 282 the bottom
    // limit is 2688 and the space left is exactly its height; one tenth less and it needs a page.
    struct Case {
        double bottomMargin;
        int pages;
        Expected summary;
    };
    const std::vector<Case> cases = {
        {282, 1, {&TransferForm::summary, 0, 1979, 2688}},
        {283, 2, {&TransferForm::summary, 1, 804, 1513}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bottom margin " << c.bottomMargin);
        TransferForm form;
        form.rep->page().bottomMargin = c.bottomMargin;
        form.generate();
        EXPECT_EQ(form.store.pageCount(), c.pages);
        const auto& placements = detail::lastPlacements(*form.rep);
        ASSERT_FALSE(placements.isEmpty());
        const auto& last = placements.back();
        EXPECT_EQ(last.band, form.*c.summary.band);
        EXPECT_EQ(last.page, c.summary.page);
        EXPECT_DOUBLE_EQ(last.top, c.summary.top);
        EXPECT_EQ(qRound(last.top + last.height), c.summary.bottom);
    }
}

TEST(PageRules, BandHigherThanThePrintableLengthIsPrintedWhereItIs) {
    TransferForm form;
    form.detail->setHeight(3000);  // more than 2970 − 100 − 100
    form.generate();
    // The detail band stays on the first page under the header; the summary then needs a page.
    EXPECT_EQ(form.placed(1).band, form.detail);
    EXPECT_EQ(form.placed(1).page, 0);
    EXPECT_DOUBLE_EQ(form.placed(1).top, 804);
    EXPECT_EQ(form.store.pageCount(), 2);
}

TEST(PageRules, MarginsAreSetToZeroOnlyWhenWiderThanThePaper) {
    TransferForm form;
    form.rep->page().leftMargin = 1500;
    form.rep->page().rightMargin = 700;  // 2200 > 2100
    form.rep->page().topMargin = 2000;
    form.rep->page().bottomMargin = 1000;  // 3000 > 2970
    form.generate();
    EXPECT_EQ(form.rep->page().leftMargin, 0);
    EXPECT_EQ(form.rep->page().rightMargin, 0);
    EXPECT_EQ(form.rep->page().topMargin, 0);
    EXPECT_EQ(form.rep->page().bottomMargin, 0);
    EXPECT_EQ(fills(form.store.page(0)).at(0).topLeft(), QPoint(0, 0));

    // Margins exactly as wide as the paper, and exactly as long, are kept.
    TransferForm exact;
    exact.rep->page().leftMargin = 1500;
    exact.rep->page().rightMargin = 600;  // 2100
    exact.rep->page().topMargin = 2000;
    exact.rep->page().bottomMargin = 970;  // 2970
    exact.generate();
    EXPECT_EQ(exact.rep->page().leftMargin, 1500);
    EXPECT_EQ(exact.rep->page().rightMargin, 600);
    EXPECT_EQ(exact.rep->page().topMargin, 2000);
    EXPECT_EQ(exact.rep->page().bottomMargin, 970);
    // The page header's area starts at the kept margins: 1500 and 2000 tenths at 96 dpi.
    EXPECT_EQ(fills(exact.store.page(0)).at(0).topLeft(), QPoint(567, 756));
}

TEST(PageRules, ReportWithoutBandsIsOneBlankPage) {
    TQuickRep rep;
    PageStore store;
    ASSERT_TRUE(rep.generate(store, OutputDevice::screen(rep.paperSizeTenths()), {}));
    ASSERT_EQ(store.pageCount(), 1);
    EXPECT_TRUE(store.page(0).ops().empty());
}

TEST(PageRules, CancelledGenerationStopsAndSaysSo) {
    TransferForm form;
    int asked = 0;
    EXPECT_FALSE(form.rep->generate(form.store, OutputDevice::screen(form.rep->paperSizeTenths()), [&] {
        EXPECT_TRUE(form.rep->isGenerating());
        return ++asked == 2;  // after the detail band
    }));
    EXPECT_FALSE(form.rep->isGenerating());
    EXPECT_EQ(detail::lastPlacements(*form.rep).size(), 2);
}

TEST(PageRules, ErrorInAControlLeavesTheReportIdle) {
    struct Failing : TQRPrintable {
        using TQRPrintable::TQRPrintable;
        void print(BandPrintContext&) override { throw std::runtime_error("JPEG error #1"); }
    };
    TransferForm form;
    new Failing(form.detail);
    EXPECT_THROW(form.generate(), std::runtime_error);
    EXPECT_FALSE(form.rep->isGenerating());
}

// Growth: an AutoStretch label whose text needs one line more than its box holds.
TEST(BandGrowth, StretchingLabelMovesTheLaterBandsDownByOneLineHeight) {
    TransferForm form;
    auto* label = new TQRLabel(form.header);
    label->setSize(SizeValues{79.38, 2.65, 531.81, 1695.98});
    label->setAutoStretch(true);
    label->setCaption(QStringLiteral("one\rtwo\rthree"));
    form.generate();
    const double h = TextMetrics(label->font()).lineHeight();
    ASSERT_GT(3 * h, 79.38 + 1);  // the third line does not fit the box
    ASSERT_LE(2 * h, 79.38 + 1);
    EXPECT_DOUBLE_EQ(form.placed(0).height, 703.7916666666667 + h);
    const double detailTop = qRound(703.7916666666667 + h) + 100;
    EXPECT_DOUBLE_EQ(form.placed(1).top, detailTop);
    EXPECT_DOUBLE_EQ(form.placed(2).top, detailTop + 1175);
    EXPECT_EQ(form.store.page(0).texts(), QStringList({"one", "two", "three"}));
    // The band's own height is unchanged for the next generation.
    EXPECT_DOUBLE_EQ(form.header->height(), 703.7916666666667);
}

// Two stretching labels side by side: the second one's first need of room adds its line height
// again unless the band has already grown by more than that.
TEST(BandGrowth, SecondLabelAddsALineUnlessTheBandGrewByMoreThanOne) {
    struct Case {
        const char* first;
        const char* second;
        int linesOfGrowth;
    };
    for (const Case c : {Case{"1\r2\r3", "a\rb\rc", 2}, Case{"1\r2\r3\r4", "a\rb\rc", 2},
                         Case{"1\r2\r3\r4\r5", "a\rb\rc", 3}, Case{"1\r2", "a\rb\rc", 1}}) {
        SCOPED_TRACE(testing::Message() << c.first << " | " << c.second);
        TransferForm form;
        for (const char* caption : {c.first, c.second}) {
            auto* label = new TQRLabel(form.detail);
            label->setSize(SizeValues{79.38, caption == c.first ? 0.0 : 900.0, 0, 800});
            label->setAutoStretch(true);
            label->setCaption(QString::fromLatin1(caption));
        }
        form.generate();
        const double h = TextMetrics(FontSpec{}).lineHeight();
        EXPECT_DOUBLE_EQ(form.placed(1).height, 1174.75 + c.linesOfGrowth * h);
        EXPECT_EQ(form.store.page(0).texts().size(),
                  QString::fromLatin1(c.first).count('\r') + QString::fromLatin1(c.second).count('\r') + 2);
    }
}

TEST(BandGrowth, BandThatCannotGrowGoesOnOnTheNextPageWithOnlyItsUnfinishedLabels) {
    TransferForm form;
    // A summary label of 40 lines in a 2-line box: the page has room for a few lines only.
    auto* stretching = new TQRLabel(form.summary);
    stretching->setSize(SizeValues{79.38, 0, 0, 1000});
    stretching->setAutoStretch(true);
    QStringList numbers;
    for (int i = 1; i <= 40; ++i) numbers << QString::number(i);
    stretching->setCaption(numbers.join(QLatin1Char('\r')));
    auto* fixed = new TQRLabel(form.summary);
    fixed->setSize(SizeValues{50, 1100, 0, 500});
    fixed->setCaption(QStringLiteral("fixed"));
    form.generate();

    ASSERT_EQ(form.store.pageCount(), 2);
    QStringList printed = form.store.page(0).texts() + form.store.page(1).texts();
    printed.removeAll(QStringLiteral("fixed"));
    EXPECT_EQ(printed, numbers);
    // The fixed label prints once; the second page starts with its own page header.
    EXPECT_EQ(form.store.page(0).texts().count(QStringLiteral("fixed")), 1);
    EXPECT_EQ(form.store.page(1).texts().count(QStringLiteral("fixed")), 0);
    const auto& last = detail::lastPlacements(*form.rep);
    EXPECT_EQ(last.at(last.size() - 2).band, form.header);
    EXPECT_EQ(last.back().band, form.summary);
    EXPECT_EQ(last.back().page, 1);
    EXPECT_DOUBLE_EQ(last.back().top, 804);
    // On the first page the band grew by whole lines while it still fitted above the bottom
    // limit (2870): the box's two lines and one more for each line height of the room left.
    const double h = TextMetrics(stretching->font()).lineHeight();
    const int extra = static_cast<int>((2870 - 1979 - 709.0833333333333) / h);
    EXPECT_EQ(form.store.page(0).texts().size(), 2 + extra + 1);
    EXPECT_DOUBLE_EQ(form.placed(2).height, 709.0833333333333 + extra * h);
}

TEST(BandGrowth, LabelThatFitsNoLineOnAFreshPageIsGivenUp) {
    TransferForm form;
    auto* label = new TQRLabel(form.summary);
    label->setSize(SizeValues{50, 0, 0, 1000});
    // One line of a 1000-point font is taller than any page (394 mm).
    label->setFont(FontSpec{QStringLiteral("Arial"), 1000, false, false});
    label->setAutoStretch(true);
    label->setCaption(QStringLiteral("A\rB"));
    ASSERT_GT(TextMetrics(label->font()).lineHeight(), 2970);
    const OutputDevice device = OutputDevice::screen(form.rep->paperSizeTenths());
    ASSERT_TRUE(form.rep->generate(form.store, device, {}));
    EXPECT_EQ(form.store.pageCount(), 2);
    EXPECT_TRUE(form.store.page(1).texts().isEmpty());
}

// A control of any kind, not only a label, may leave part of itself for its band to carry on
// on the next page; one that places nothing on a fresh page is given up.
TEST(BandGrowth, AnyUnfinishedControlGoesOnOnTheNextPageUntilItIsDoneOrStuck) {
    // Prints one of its pieces per page; when stuck, it places nothing on a continuation.
    struct Pieces : TQRPrintable {
        using TQRPrintable::TQRPrintable;
        int left = 0;
        bool stuck = false;
        bool progress = false;
        int prints = 0;
        void print(BandPrintContext& context) override {
            ++prints;
            progress = !(stuck && context.continuation);
            if (progress) --left;
        }
        bool unfinished() const override { return left > 0; }
        bool madeProgress() const override { return progress; }
        void abandonRest() override { left = 0; }
    };
    struct Case {
        bool stuck;
        int pages;
        int prints;
    };
    for (const Case c : {Case{false, 3, 3}, Case{true, 2, 2}}) {
        SCOPED_TRACE(c.stuck ? "stuck" : "done");
        TransferForm form;
        auto* pieces = new Pieces(form.summary);
        pieces->left = 3;
        pieces->stuck = c.stuck;
        form.generate();
        EXPECT_EQ(form.store.pageCount(), c.pages);
        EXPECT_EQ(pieces->prints, c.prints);
        EXPECT_FALSE(pieces->unfinished());
        // Each continuation starts a page of its own, right under that page's header.
        const auto& placements = detail::lastPlacements(*form.rep);
        ASSERT_FALSE(placements.isEmpty());
        EXPECT_EQ(placements.back().band, form.summary);
        EXPECT_EQ(placements.back().page, c.pages - 1);
        EXPECT_DOUBLE_EQ(placements.back().top, 804);
    }
}

// A control learns its report's zoom and paper through its band; outside a report it gets the
// screen's scale and A4 portrait.
TEST(ReportSettingsOfAControl, ComeFromTheReportOfItsBand) {
    struct Plain : TQRPrintable {
        using TQRPrintable::TQRPrintable;
        void print(BandPrintContext&) override {}
    };
    TransferForm form;
    form.rep->setZoom(150);
    form.rep->setOrientation(QPageLayout::Landscape);
    const ReportSettings inReport = (new Plain(form.detail))->reportSettings();
    EXPECT_TRUE(inReport.inReport);
    EXPECT_DOUBLE_EQ(inReport.zoom, 150);
    EXPECT_EQ(inReport.paper, QSizeF(2970, 2100));

    form.rep->setZoom(0);  // no zoom set: the design scale
    EXPECT_DOUBLE_EQ((new Plain(form.header))->reportSettings().zoom, 100);

    TQRBand looseBand(BandType::Detail);
    Plain onLooseBand(&looseBand);
    Plain alone;
    for (const Plain* control : {&onLooseBand, &alone}) {
        const ReportSettings settings = control->reportSettings();
        EXPECT_FALSE(settings.inReport);
        EXPECT_DOUBLE_EQ(settings.zoom, 100);
        EXPECT_EQ(settings.paper, QSizeF(2100, 2970));
    }
}

}  // namespace
