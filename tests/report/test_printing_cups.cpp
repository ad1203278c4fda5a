// Real printing: a private CUPS scheduler with a cups-pdf queue as the default printer. The report
// is printed from the preview window and through the print path, and the PDFs that cups-pdf
// writes are checked with pdfinfo.
#include "preview.h"
#include "printing.h"
#include "privatecups.h"
#include "reportfile.h"
#include "test_preview_support.h"
#include "pdfreading.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <cups/ipp.h>

using report::PreviewWindow;
using testing_support::FakeReport;
using testing_support::openPreviews;
using testing_support::previewWith;

namespace {

// The accept button of a print dialog: the one with the accept role in its own button box.
QPushButton* acceptButton(QPrintDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    return buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
}

// Opens the print dialog's page properties ("Properties"), clicks the orientation button named
// orientation ("portrait", "landscape") in them and closes them with OK. Returns whether the
// orientation shown when they opened was portrait.
bool chooseOrientation(QPrintDialog& dialog, const char* orientation) {
    auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties"));
    EXPECT_NE(properties, nullptr);
    if (!properties) return false;
    EXPECT_TRUE(properties->isVisible()) << "the page properties cannot be reached";
    // The properties are a window of their own inside the dialog.
    const auto propertiesWindow = [&dialog]() -> QWidget* {
        for (QRadioButton* b : dialog.findChildren<QRadioButton*>(QStringLiteral("landscape")))
            if (b->window() != &dialog && b->window()->isVisible()) return b->window();
        return nullptr;
    };
    bool shownPortrait = false;
    testing_support::when([&] { return propertiesWindow() != nullptr; },
                          [&] {
                              QWidget* w = propertiesWindow();
                              auto* choice = w->findChild<QRadioButton*>(QString::fromLatin1(orientation));
                              ASSERT_NE(choice, nullptr);
                              EXPECT_TRUE(choice->isVisible());
                              shownPortrait =
                                  w->findChild<QRadioButton*>(QStringLiteral("portrait"))->isChecked();
                              choice->click();
                              w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                          });
    properties->click();
    return shownPortrait;
}

}  // namespace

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
    // Two A4 sheets; CUPS turns a landscape page onto the sheet as it is fed, so either way.
    const QStringList sizes = testing_support::pdfPageSizes(pdfs[0]);
    ASSERT_EQ(sizes.size(), generated.pageCount());
    for (const QString& size : sizes)
        EXPECT_TRUE(size == QStringLiteral("595x842") || size == QStringLiteral("842x595"))
            << size.toStdString();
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
        QElapsedTimer waited;
        waited.start();
        while (fake.generations < 2 && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const QStringList pdfs = printedPdfs(1);
        ASSERT_EQ(pdfs.size(), 1);
        EXPECT_EQ(testing_support::pdfPageSizes(pdfs[0]), QStringList{QStringLiteral("595x842")});
        EXPECT_FALSE(w.isClosed());
        EXPECT_EQ(w.pages().page(0), shown);
        EXPECT_EQ(fake.lastMapping.dpiX, report::makeReportPrinter(fake.settings)->logicalDpiX())
            << "the page was laid out for the printer";
    });
    EXPECT_TRUE(progressShown);
}

// The printer set-up: the system's print dialog with the report's printer and all pages, from-to
// limited to the page count, no printing to a file; OK takes its choices for later prints,
// Cancel changes nothing.
TEST_F(CupsPrinting, PrinterSetupDialogChangesTheSettingsOnlyOnOk) {
    FakeReport fake;
    fake.bandHeights = {2000, 2000};  // two pages
    previewWith(fake, [&](PreviewWindow& w) {
        bool seen = false;
        testing_support::onDialog<QPrintDialog>([&](QPrintDialog& dialog) {
            seen = true;
            EXPECT_EQ(dialog.printer()->printerName(), cups_->printerName());
            EXPECT_EQ(dialog.printRange(), QAbstractPrintDialog::AllPages);
            EXPECT_EQ(dialog.minPage(), 1);
            EXPECT_EQ(dialog.maxPage(), 2);
            EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
            EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintSelection));
            EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintPageRange));
            ASSERT_NE(acceptButton(dialog), nullptr);
            EXPECT_EQ(acceptButton(dialog)->text(), QStringLiteral("OK"));
            auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
            ASSERT_NE(copies, nullptr);
            copies->setValue(4);
            EXPECT_TRUE(chooseOrientation(dialog, "landscape"));
            dialog.reject();
        });
        w.findChild<QToolButton*>("printerSetup")->click();
        ASSERT_TRUE(seen);
        EXPECT_EQ(fake.settings.copies, 1) << "Cancel changed the settings";
        EXPECT_TRUE(fake.settings.printerName.isEmpty());
        EXPECT_EQ(fake.orientation(), QPageLayout::Portrait) << "Cancel changed the orientation";

        seen = false;
        testing_support::onDialog<QPrintDialog>([&](QPrintDialog& dialog) {
            seen = true;
            dialog.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(3);
            auto* pages = dialog.findChild<QRadioButton*>(QStringLiteral("printRange"));
            ASSERT_NE(pages, nullptr);
            pages->setChecked(true);
            dialog.findChild<QSpinBox*>(QStringLiteral("to"))->setValue(2);
            dialog.findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
            dialog.accept();
        });
        w.findChild<QToolButton*>("printerSetup")->click();
        ASSERT_TRUE(seen);
        EXPECT_EQ(fake.settings.printerName, cups_->printerName());
        EXPECT_EQ(fake.settings.copies, 3);
        EXPECT_EQ(fake.settings.firstPage, 2);
        EXPECT_EQ(fake.settings.lastPage, 2);
        EXPECT_EQ(fake.generations, 1) << "the page shown is not generated again";
    });
}

// Landscape chosen in the printer set-up: OK replaces the report's orientation, the page shown
// stays the portrait one, and the next print lays the bands on landscape A4 in two pages. The
// set-up opens again showing landscape; portrait chosen there prints one page again.
TEST_F(CupsPrinting, LandscapeChosenInThePrinterSetupPrintsTwoPages) {
    FakeReport fake;
    previewWith(fake, [&](PreviewWindow& w) {
        const report::StoredPage shown = w.pages().page(0);
        const auto setUp = [&](const char* orientation) {
            bool seen = false, shownPortrait = false;
            testing_support::onDialog<QPrintDialog>([&](QPrintDialog& dialog) {
                seen = true;
                shownPortrait = chooseOrientation(dialog, orientation);
                ASSERT_NE(acceptButton(dialog), nullptr);
                EXPECT_EQ(acceptButton(dialog)->text(), QStringLiteral("OK"));
                acceptButton(dialog)->click();
            });
            w.findChild<QToolButton*>("printerSetup")->click();
            EXPECT_TRUE(seen);
            return shownPortrait;
        };
        const auto printAndCount = [&] {
            const int generations = fake.generations;
            cups_->clearPdfs();
            w.findChild<QToolButton*>("print")->click();
            // The job runs from the message loop; its report is generated again for the printer.
            QElapsedTimer waited;
            waited.start();
            while (fake.generations == generations && waited.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_GT(fake.generations, generations) << "nothing was printed";
            const QStringList pdfs = printedPdfs(1);
            return pdfs.isEmpty() ? QStringList() : testing_support::pdfPageSizes(pdfs.last());
        };

        const qsizetype jobsBefore = cups_->jobs().size();
        EXPECT_TRUE(setUp("landscape")) << "the set-up did not start from the report's portrait";
        EXPECT_EQ(fake.orientation(), QPageLayout::Landscape);
        EXPECT_EQ(cups_->jobs().size(), jobsBefore) << "OK of the set-up printed";
        EXPECT_EQ(w.pages().pageCount(), 1);
        EXPECT_EQ(w.pages().page(0), shown) << "the page shown was generated again";
        // CUPS turns a landscape page onto the sheet as it is fed, so either way up.
        const QStringList landscape = printAndCount();
        ASSERT_EQ(landscape.size(), 2);
        for (const QString& size : landscape)
            EXPECT_TRUE(size == QStringLiteral("595x842") || size == QStringLiteral("842x595"))
                << size.toStdString();
        EXPECT_EQ(w.pages().page(0), shown);

        EXPECT_FALSE(setUp("portrait")) << "the set-up did not show the landscape chosen before";
        EXPECT_EQ(fake.orientation(), QPageLayout::Portrait);
        EXPECT_EQ(printAndCount(), QStringList{QStringLiteral("595x842")});
    });
}

namespace {

// A loaded report of many pages: the report's page, count times over.
report::PageStore manyPages(int count) {
    FakeReport fake;
    report::PageStore one;
    fake.generate(one, report::OutputDevice::screen(fake.paperSizeTenths()), [] { return false; });
    report::PageStore store(QStringLiteral("Many pages"));
    std::vector<report::StoredPage> pages(static_cast<size_t>(count), one.page(0));
    store.replacePages(std::move(pages));
    return store;
}

// Asks to stop once a given number of pages has been sent.
struct CancelAfter : report::PrintProgress {
    explicit CancelAfter(int pages) : pages(pages) {}
    void pagesSent(int sent, int) override { lastSent = sent; }
    bool cancelRequested() const override { return lastSent >= pages; }
    int pages;
    int lastSent = 0;
};

bool isCancelledOrAborted(int ippJobState) {
    return ippJobState == IPP_JSTATE_CANCELED || ippJobState == IPP_JSTATE_ABORTED;
}

}  // namespace

// A job stopped early is withdrawn: the queue shows it cancelled, not completed, no page is sent
// after the stop, and nothing comes out of the printer.
TEST_F(CupsPrinting, ACancelledJobIsWithdrawnFromTheQueue) {
    const report::PageStore store = manyPages(400);
    const QList<PrivateCups::Job> before = cups_->jobs();
    const auto printer = report::makeReportPrinter({});
    ASSERT_NE(printer, nullptr);
    report::PrinterSettings settings;
    report::setUpPrinter(*printer, QSizeF(2100, 2970), QPageLayout::Portrait, settings, store.title());
    CancelAfter cancel(25);
    EXPECT_FALSE(report::printStoredPages(store, *printer, settings, &cancel));
    EXPECT_EQ(cancel.lastSent, 25) << "pages were sent after the stop";

    ASSERT_TRUE(cups_->waitUntilIdle());
    const QList<PrivateCups::Job> after = cups_->jobs();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.last().title, store.title());
    EXPECT_TRUE(isCancelledOrAborted(after.last().state)) << "job state " << after.last().state;
    EXPECT_TRUE(QDir(cups_->pdfDirectory()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty())
        << "the cancelled job printed";

    // The queue still takes the next job whole.
    const report::PageStore two = manyPages(2);
    ASSERT_TRUE(report::printStoredPages(two, *printer, settings));
    const QStringList pdfs = printedPdfs(1);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(testing_support::pdfPageSizes(pdfs[0]).size(), 2);
    EXPECT_EQ(cups_->jobs().last().state, IPP_JSTATE_COMPLETED);
}

// "Cancel" in "Printing progress", pressed while a loaded report of many pages is printed from
// the window: the job is cancelled in the queue and nothing is printed; the window stays.
TEST_F(CupsPrinting, CancelInPrintingProgressStopsTheJob) {
    const QString path =
        testing_support::testOutputDir(QStringLiteral("cups-cancel")) + QStringLiteral("/many.QRP");
    report::saveReportFile(manyPages(4000), path);
    FakeReport fake;
    const QList<PrivateCups::Job> before = cups_->jobs();
    int sentWhenCancelled = -1;
    previewWith(fake, [&](PreviewWindow& w) {
        w.loadReportFrom(path);
        ASSERT_EQ(w.pageCount(), 4000);
        bool done = false;
        testing_support::when(
            [] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<report::PrintProgressDialog*>(top); d && d->isVisible())
                        return d->findChild<QProgressBar*>()->value() >= 10;
                return false;
            },
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<report::PrintProgressDialog*>(top); d && d->isVisible()) {
                        sentWhenCancelled = d->findChild<QProgressBar*>()->value();
                        d->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
                    }
                QMetaObject::invokeMethod(
                    qApp, [&] { done = true; }, Qt::QueuedConnection);
            },
            60000);
        w.findChild<QToolButton*>("print")->click();
        // The job runs inside this loop; done is seen once it has returned.
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(w.isClosed());
    });
    ASSERT_GT(sentWhenCancelled, 0);
    EXPECT_LT(sentWhenCancelled, 4000) << "the job had ended before Cancel";

    ASSERT_TRUE(cups_->waitUntilIdle());
    const QList<PrivateCups::Job> after = cups_->jobs();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(isCancelledOrAborted(after.last().state)) << "job state " << after.last().state;
    EXPECT_TRUE(QDir(cups_->pdfDirectory()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty())
        << "the cancelled job printed";
}
