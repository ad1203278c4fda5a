#pragma once
// Printing a report: the report generated again straight for the printer, or pages loaded from a
// report file sent as they are; the printer set-up's transfer to the report's settings; and the
// "Printing progress" window shown while a job is prepared and sent.

#include "pagecanvas.h"
#include "reportsource.h"

#include <QDialog>
#include <memory>

class QLabel;
class QWidget;
class QPrinter;
class QProgressBar;

namespace report {

// What a print job tells while it runs, and how it is asked to stop.
class PrintProgress {
public:
    virtual ~PrintProgress() = default;
    // Called before the generation (sent 0, total 0) and after each page sent.
    virtual void pagesSent(int sent, int total) = 0;
    virtual bool cancelRequested() const = 0;
};

// A printer for the report's settings: the printer they name, or the system's default printer
// when they name none or one that is not installed. Null when no printer is installed.
std::unique_ptr<QPrinter> makeReportPrinter(const PrinterSettings& settings);

// The surface that generation lays pages out for on printer: the printer's resolution, and the
// offset of its printable area from the paper's corner in whole tenths, so that positions are
// measured from the paper's edge.
OutputDevice printerDevice(QPrinter& printer);

// Sets printer up for a job: the paper in the given orientation, copies, two-sided printing,
// paper source and the job's document name. The page range is applied by the print functions,
// not by the printer.
void setUpPrinter(QPrinter& printer, QSizeF paperTenths, QPageLayout::Orientation orientation,
                  const PrinterSettings& settings, const QString& documentName);

// Generates the report's pages for printer and sends those within the settings' page range.
// Returns false when the job was cancelled. Throws when the printer cannot be started or the
// generation fails.
bool printReport(ReportSource& report, QPrinter& printer, PrintProgress* progress = nullptr);

// Sends pages as they are, each stretched onto the printer's printable area, within the page
// range of settings. The printer is used as it is set up. Returns false when cancelled.
bool printStoredPages(const PageStore& store, QPrinter& printer, const PrinterSettings& settings,
                      PrintProgress* progress = nullptr);

// Sends pages loaded from a report file as printStoredPages() does, on printer set up for the
// report's paper, orientation and printer settings, with the pages' title as the job's name.
bool printLoadedPages(const PageStore& store, ReportSource& report, QPrinter& printer,
                      PrintProgress* progress = nullptr);

// Sets up printer as the printer set-up dialog starts: the report's printer, orientation and
// copies, all pages.
void preparePrinterSetup(QPrinter& printer, ReportSource& report);

// Takes what was chosen in the printer set-up dialog into the report: printer, copies,
// orientation and page range (all pages: 0 to 0).
void applyPrinterSetup(const QPrinter& chosen, ReportSource& report);

// The printer set-up: the system's print dialog over parent for printer, with the page range
// (1 to pageCount) and the page options, its accept button saying "OK". True when it was
// accepted; printer then holds what was chosen.
bool execPrinterSetupDialog(QPrinter& printer, int pageCount, QWidget* parent);

// The "Printing progress" window: on top, centred on the screen, with a progress bar, a line
// with the percentage completed and a "Cancel" button that stops the job.
class PrintProgressDialog : public QDialog, public PrintProgress {
    Q_OBJECT
public:
    explicit PrintProgressDialog(QWidget* parent = nullptr);

    void pagesSent(int sent, int total) override;
    bool cancelRequested() const override { return cancelled_; }

private:
    QProgressBar* bar_;
    QLabel* percentage_;
    bool cancelled_ = false;
};

}  // namespace report
