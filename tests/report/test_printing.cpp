// Printing through Qt's own PDF output at 600 dots per inch: the report is generated again for
// the printer, positions are measured from the paper's edge whatever the printable area, and the
// page range, the orientation and the document name reach the printed document.
#include "host.h"
#include "pagecanvas.h"
#include "printing.h"
#include "test_preview_support.h"
#include "pdfreading.h"

#include "textmetrics.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetricsF>
#include <QPrinter>
#include <cmath>

using testing_support::FakeReport;
using testing_support::PdfPage;

namespace {

constexpr double kDpi = 600;
constexpr double kDotInPoints = 72.0 / kDpi;  // 0.12 pt

double tenthsToPoints(double tenths) {
    return tenths * 72.0 / 254.0;
}

// A 600 dpi PDF printer writing to path.
std::unique_ptr<QPrinter> pdfPrinter(const QString& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setResolution(static_cast<int>(kDpi));
    return printer;
}

// Stops the job as soon as it is asked.
struct CancelAtOnce : report::PrintProgress {
    void pagesSent(int, int) override {}
    bool cancelRequested() const override { return true; }
};

// Stops the job once its first page has been sent.
struct CancelAfterFirstPage : report::PrintProgress {
    void pagesSent(int n, int) override { sent = n; }
    bool cancelRequested() const override { return sent >= 1; }
    int sent = 0;
};

}  // namespace

// A text at known tenths lands within a dot of that place on the paper, whatever margins the
// printer keeps: the printable area's offset is taken off every position.
TEST(Printing, TextLandsWithinADotOfItsPlaceOnThePaper) {
    const struct {
        const char* name;
        std::optional<QMarginsF> marginsMm;
    } cases[] = {
        {"the PDF printer's own margins", std::nullopt},
        {"no margins", QMarginsF(0, 0, 0, 0)},
        {"margins of odd size", QMarginsF(12.34, 7.89, 5, 5)},
    };
    const QString dir = testing_support::testOutputDir(QStringLiteral("printing-positions"));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QStringLiteral("/positions-%1.pdf").arg(++n);
        FakeReport fake;
        auto printer = pdfPrinter(path);
        if (c.marginsMm) printer->setPageMargins(*c.marginsMm, QPageLayout::Millimeter);
        const double ascentTenths = report::TextMetrics(fake.font).ascent();
        // The printable area's offset is taken in whole tenths: what that rounding moves comes on
        // top of the dot (nothing for offsets of whole tenths).
        const QPointF offsetDots = printer->pageRect(QPrinter::DevicePixel).topLeft();
        const auto roundingPoints = [](double dots) {
            const double tenths = dots * 254.0 / kDpi;
            return std::abs(std::nearbyint(tenths) - tenths) * 72.0 / 254.0;
        };
        const double toleranceX = kDotInPoints + roundingPoints(offsetDots.x());
        const double toleranceY = kDotInPoints + roundingPoints(offsetDots.y());
        ASSERT_TRUE(report::printReport(fake, *printer));

        const std::vector<PdfPage> pages = testing_support::readPdf(path);
        ASSERT_EQ(pages.size(), 1u);
        for (int band = 0; band < 2; ++band) {
            SCOPED_TRACE(band);
            const QPointF place = fake.textPlace(band).second;
            const testing_support::PdfWord* word = pages[0].find(QStringLiteral("Band"), band);
            ASSERT_NE(word, nullptr);
            EXPECT_NEAR(word->xMin, tenthsToPoints(place.x()), toleranceX);
            // The line box's top is at the place; the baseline is the font's ascent below it.
            // pdftotext puts a word's top one ascent above its baseline.
            EXPECT_NEAR(word->yMin + tenthsToPoints(ascentTenths), tenthsToPoints(place.y() + ascentTenths),
                        toleranceY);
        }
    }
}

TEST(Printing, PortraitGivesOneA4PageAndLandscapeTheTwoOfItsGeneration) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("printing-orientation"));
    const struct {
        QPageLayout::Orientation orientation;
        QStringList sizes;
    } cases[] = {
        {QPageLayout::Portrait, {QStringLiteral("595x842")}},
        {QPageLayout::Landscape, {QStringLiteral("842x595"), QStringLiteral("842x595")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        const QString path = dir + QStringLiteral("/report-%1.pdf").arg(static_cast<int>(c.orientation));
        FakeReport fake;
        fake.setOrientation(c.orientation);
        report::PageStore generated;
        fake.generate(generated, report::OutputDevice::screen(fake.paperSizeTenths()), [] { return false; });

        auto printer = pdfPrinter(path);
        ASSERT_TRUE(report::printReport(fake, *printer));
        EXPECT_EQ(testing_support::pdfPageSizes(path), c.sizes);
        EXPECT_EQ(static_cast<int>(c.sizes.size()), generated.pageCount());
        EXPECT_EQ(testing_support::pdfTitle(path), QStringLiteral("Relatório de Tesk de Transmissão"));
    }
}

// Pages outside FirstPage..LastPage are generated but not sent; a range with no page in it
// sends nothing at all.
TEST(Printing, OnlyThePagesInTheRangeAreSent) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("printing-range"));
    const struct {
        const char* name;
        int first, last;
        std::vector<QString> pageTexts;  // the band text of each printed page, in order
    } cases[] = {
        {"all", 0, 0, {QStringLiteral("1"), QStringLiteral("3")}},
        {"from the second", 2, 0, {QStringLiteral("3")}},
        {"to the first", 0, 1, {QStringLiteral("1")}},
        {"second to second", 2, 2, {QStringLiteral("3")}},
        {"beyond the last", 5, 9, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QStringLiteral("/range-%1.pdf").arg(++n);
        FakeReport fake;
        fake.setOrientation(QPageLayout::Landscape);
        fake.settings.firstPage = c.first;
        fake.settings.lastPage = c.last;
        auto printer = pdfPrinter(path);
        ASSERT_TRUE(report::printReport(fake, *printer));
        EXPECT_EQ(fake.generations, 1);
        if (c.pageTexts.empty()) {
            EXPECT_FALSE(QFile::exists(path)) << "an empty job was printed";
            continue;
        }
        const std::vector<PdfPage> pages = testing_support::readPdf(path);
        ASSERT_EQ(pages.size(), c.pageTexts.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            ASSERT_GE(pages[i].words.size(), 2u);
            EXPECT_EQ(pages[i].words[1].text, c.pageTexts[i]);
        }
    }
}

TEST(Printing, ACancelledJobPrintsNothing) {
    const QString path =
        testing_support::testOutputDir(QStringLiteral("printing-cancel")) + QStringLiteral("/x.pdf");
    FakeReport fake;
    auto printer = pdfPrinter(path);
    CancelAtOnce cancel;
    EXPECT_FALSE(report::printReport(fake, *printer, &cancel));
    EXPECT_EQ(fake.cancelledGenerations, 1);
    EXPECT_FALSE(QFile::exists(path));

    // Stopped after the first of two pages had been drawn: the document begun is removed.
    report::PageStore store;
    fake.setOrientation(QPageLayout::Landscape);
    fake.generate(store, report::OutputDevice::screen(fake.paperSizeTenths()), [] { return false; });
    ASSERT_EQ(store.pageCount(), 2);
    auto stored = pdfPrinter(path);
    CancelAfterFirstPage afterOne;
    EXPECT_FALSE(report::printStoredPages(store, *stored, {}, &afterOne));
    EXPECT_EQ(afterOne.sent, 1);
    EXPECT_FALSE(QFile::exists(path)) << "the stopped job left a document";
}

TEST(Printing, AGenerationErrorReachesTheCaller) {
    const QString path =
        testing_support::testOutputDir(QStringLiteral("printing-error")) + QStringLiteral("/x.pdf");
    FakeReport fake;
    fake.failure = QStringLiteral("The band cannot be printed");
    auto printer = pdfPrinter(path);
    try {
        report::printReport(fake, *printer);
        FAIL() << "the error was swallowed";
    } catch (const framework::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The band cannot be printed"));
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(Printing, APrinterThatCannotStartIsAnErrorNotASuccess) {
    FakeReport fake;
    auto printer = pdfPrinter(QStringLiteral("/nonexistent/folder/x.pdf"));
    EXPECT_THROW(report::printReport(fake, *printer), framework::Error);
}

// Loaded pages are not generated again: each is stretched onto the printable area.
TEST(Printing, StoredPagesAreStretchedOntoThePrintableArea) {
    const QString path =
        testing_support::testOutputDir(QStringLiteral("printing-stored")) + QStringLiteral("/s.pdf");
    FakeReport fake;
    fake.setOrientation(QPageLayout::Landscape);
    report::PageStore store(QStringLiteral("Loaded report"));
    fake.generate(store, report::OutputDevice::screen(fake.paperSizeTenths()), [] { return false; });
    const int generations = fake.generations;

    auto printer = pdfPrinter(path);
    printer->setPageMargins(QMarginsF(20, 10, 20, 10), QPageLayout::Millimeter);
    report::PrinterSettings settings;
    report::setUpPrinter(*printer, fake.paperSizeTenths(), fake.orientation(), settings, store.title());
    const QRectF printable = printer->pageRect(QPrinter::Point);
    ASSERT_TRUE(report::printStoredPages(store, *printer, settings));
    EXPECT_EQ(fake.generations, generations);

    const double sx = printable.width() / store.page(0).sizeDots().width();
    const double sy = printable.height() / store.page(0).sizeDots().height();
    const std::vector<PdfPage> pages = testing_support::readPdf(path);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(testing_support::pdfTitle(path), QStringLiteral("Loaded report"));
    const auto textAt = [&](int page, int index) {
        return store.page(page).ops().at(static_cast<size_t>(index)).from;
    };
    // Band 1 and 2 on page 1: fill, text, line for each.
    const QPoint band1 = textAt(0, 1), band2 = textAt(0, 4);
    const testing_support::PdfWord* word1 = pages[0].find(QStringLiteral("Band"), 0);
    const testing_support::PdfWord* word2 = pages[0].find(QStringLiteral("Band"), 1);
    ASSERT_TRUE(word1 && word2);
    EXPECT_NEAR(word1->xMin, printable.left() + band1.x() * sx, kDotInPoints);
    EXPECT_NEAR(word2->yMin - word1->yMin, (band2.y() - band1.y()) * sy, kDotInPoints);
}

// What the printer set-up dialog leaves in its printer becomes the report's settings.
TEST(Printing, PrinterSetupChoicesBecomeTheReportsSettings) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("printing-setup"));
    FakeReport fake;
    auto chosen = pdfPrinter(dir + QStringLiteral("/unused.pdf"));
    report::preparePrinterSetup(*chosen, fake);
    EXPECT_EQ(chosen->pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(chosen->copyCount(), 1);
    EXPECT_EQ(chosen->printRange(), QPrinter::AllPages);

    chosen->setPageOrientation(QPageLayout::Landscape);
    chosen->setCopyCount(3);
    chosen->setPrintRange(QPrinter::PageRange);
    chosen->setFromTo(2, 2);
    report::applyPrinterSetup(*chosen, fake);
    EXPECT_EQ(fake.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(fake.settings.copies, 3);
    EXPECT_EQ(fake.settings.firstPage, 2);
    EXPECT_EQ(fake.settings.lastPage, 2);

    // The next print follows them: the second landscape page alone.
    const QString path = dir + QStringLiteral("/after-setup.pdf");
    auto printer = pdfPrinter(path);
    ASSERT_TRUE(report::printReport(fake, *printer));
    EXPECT_EQ(printer->copyCount(), 3);
    EXPECT_EQ(testing_support::pdfPageSizes(path), QStringList{QStringLiteral("842x595")});

    chosen->setPrintRange(QPrinter::AllPages);
    report::applyPrinterSetup(*chosen, fake);
    EXPECT_EQ(fake.settings.firstPage, 0);
    EXPECT_EQ(fake.settings.lastPage, 0);
}
