// Real printing: a private CUPS scheduler with a cups-pdf queue as the default printer. The report
// is printed from the preview window and through the print path, and the PDFs that cups-pdf
// writes are checked with pdfinfo.
#include "preview.h"
#include "printing.h"
#include "privatecups.h"
#include "test_preview_support.h"
#include "test_printing_pdf_support.h"

#include <gtest/gtest.h>

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using report::PreviewWindow;
using testing_support::FakeReport;
using testing_support::openPreviews;
using testing_support::previewWith;

class CupsPrinting : public testing::Test {
protected:
    // Started before anything in the process has asked for printers.
    static void SetUpTestSuite() { cups_ = new PrivateCups; }
    static void TearDownTestSuite() {
        delete cups_;
        cups_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(cups_->isRunning()) << cups_->error().toStdString();
        cups_->clearPdfs();
    }
    static QStringList printedPdfs(int count) { return cups_->waitForPdfs(count); }

    static PrivateCups* cups_;
};

PrivateCups* CupsPrinting::cups_ = nullptr;

TEST_F(CupsPrinting, TheReportPrintsOnTheDefaultPrinter) {
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), cups_->printerName());
    FakeReport fake;
    const auto printer = report::makeReportPrinter(fake.settings);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->printerName(), cups_->printerName());
    ASSERT_TRUE(report::printReport(fake, *printer));

    const QStringList pdfs = printedPdfs(1);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(testing_support::pdfPageSizes(pdfs[0]), QStringList{QStringLiteral("595x842")});
}

TEST_F(CupsPrinting, LandscapeGivesThePagesOfItsGeneration) {
    FakeReport fake;
    fake.setOrientation(QPageLayout::Landscape);
    report::PageStore generated;
    fake.generate(generated, report::OutputDevice::screen(fake.paperSizeTenths()), [] { return false; });
    ASSERT_EQ(generated.pageCount(), 2);

    const auto printer = report::makeReportPrinter(fake.settings);
    ASSERT_NE(printer, nullptr);
    ASSERT_TRUE(report::printReport(fake, *printer));
    const QStringList pdfs = printedPdfs(1);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(testing_support::pdfPageSizes(pdfs[0]),
              (QStringList{QStringLiteral("842x595"), QStringLiteral("842x595")}));
}

TEST_F(CupsPrinting, ANamedPrinterThatIsGoneFallsBackToTheDefault) {
    report::PrinterSettings settings;
    settings.printerName = QStringLiteral("no-such-printer");
    const auto printer = report::makeReportPrinter(settings);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->printerName(), cups_->printerName());
}

// Print from the window: the job is queued, the report generated again for the printer with the
// "Printing progress" window up, and the preview stays as it was.
TEST_F(CupsPrinting, PrintFromThePreviewWindow) {
    FakeReport fake;
    bool progressShown = false;
    previewWith(fake, [&](PreviewWindow& w) {
        const report::StoredPage shown = w.pages().page(0);
        fake.beforeBand = [&](int band) {
            if (band != 0) return;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible() || top->windowTitle() != QStringLiteral("Printing progress")) continue;
                progressShown = true;
                EXPECT_TRUE(top->windowFlags() & Qt::WindowStaysOnTopHint);
                EXPECT_NE(top->findChild<QPushButton*>(), nullptr);
            }
        };
        w.findChild<QToolButton*>("print")->click();
        EXPECT_EQ(fake.generations, 1) << "the job waits for the message loop";
        testing_support::when([&] { return fake.generations == 2; }, [] {});
        const QStringList pdfs = printedPdfs(1);
        ASSERT_EQ(pdfs.size(), 1);
        EXPECT_EQ(testing_support::pdfPageSizes(pdfs[0]), QStringList{QStringLiteral("595x842")});
        EXPECT_FALSE(w.isClosed());
        EXPECT_EQ(w.pages().page(0), shown);
        EXPECT_EQ(fake.lastMapping.dpiX, printer_resolution_unknown_is_not_96(fake.lastMapping.dpiX));
    });
    EXPECT_TRUE(progressShown);
}
