#include "printing.h"

#include "application.h"
#include "previewevents.h"
#include "units.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace report {

namespace {

QPrinter::PaperSource paperSource(OutputBin bin) {
    switch (bin) {
        case OutputBin::Auto:
            return QPrinter::Auto;
        case OutputBin::Upper:
            return QPrinter::Upper;
        case OutputBin::Lower:
            return QPrinter::Lower;
        case OutputBin::Middle:
            return QPrinter::Middle;
        case OutputBin::Manual:
            return QPrinter::Manual;
        case OutputBin::Envelope:
            return QPrinter::Envelope;
        case OutputBin::Tractor:
            return QPrinter::Tractor;
    }
    return QPrinter::Auto;
}

bool stopRequested(const PrintProgress* progress) {
    const framework::Application* app = framework::Application::instance();
    return (progress && progress->cancelRequested()) || (app && app->isTerminating());
}

using PageScale = std::function<QPointF(const StoredPage&)>;

// Sends the pages of store that lie in the range, one printer page each.
bool sendPages(const PageStore& store, QPrinter& printer, const PrinterSettings& settings,
               PrintProgress* progress, const PageScale& scale) {
    std::vector<int> chosen;
    for (int i = 0; i < store.pageCount(); ++i)
        if (settings.inRange(i + 1)) chosen.push_back(i);
    const int total = static_cast<int>(chosen.size());
    if (total == 0) return true;  // nothing to send: no empty job either

    QPainter painter;
    if (!painter.begin(&printer))
        throw framework::Error(
            QStringLiteral("Printing on %1 could not be started")
                .arg(printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName()));
    EventPump pump;
    for (int k = 0; k < total; ++k) {
        if (k > 0 && !printer.newPage()) {
            printer.abort();
            throw framework::Error(QStringLiteral("Printing failed after page %1").arg(k));
        }
        const StoredPage& page = store.page(chosen[static_cast<size_t>(k)]);
        const QPointF s = scale(page);
        page.replay(painter, s.x(), s.y());
        if (progress) progress->pagesSent(k + 1, total);
        pump.pump();
        if (stopRequested(progress)) {
            printer.abort();
            painter.end();
            return false;
        }
    }
    if (!painter.end()) throw framework::Error(QStringLiteral("Printing failed"));
    return true;
}

}  // namespace

std::unique_ptr<QPrinter> makeReportPrinter(const PrinterSettings& settings) {
    QPrinterInfo info;
    if (!settings.printerName.isEmpty()) info = QPrinterInfo::printerInfo(settings.printerName);
    if (info.isNull()) info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> installed = QPrinterInfo::availablePrinters();
        if (installed.isEmpty()) return nullptr;
        info = installed.first();
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

OutputDevice printerDevice(QPrinter& printer) {
    OutputDevice device;
    const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    const QPointF offsetDots = printer.pageRect(QPrinter::DevicePixel).topLeft() -
                               printer.paperRect(QPrinter::DevicePixel).topLeft();
    device.mapping = DeviceMapping{dpiX, dpiY,
                                   QPointF(roundHalfEven(dotsToTenths(offsetDots.x(), dpiX)),
                                           roundHalfEven(dotsToTenths(offsetDots.y(), dpiY)))};
    device.metrics = &printer;
    device.pageSizeDots = QSize(printer.width(), printer.height());
    return device;
}

void setUpPrinter(QPrinter& printer, QSizeF paperTenths, QPageLayout::Orientation orientation,
                  const PrinterSettings& settings, const QString& documentName) {
    // The paper named by its portrait size; A4 is recognised as A4.
    const QSizeF portraitMm(std::min(paperTenths.width(), paperTenths.height()) / 10.0,
                            std::max(paperTenths.width(), paperTenths.height()) / 10.0);
    printer.setPageSize(QPageSize(portraitMm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(orientation);
    printer.setCopyCount(std::max(1, settings.copies));
    printer.setDuplex(settings.duplex ? QPrinter::DuplexLongSide : QPrinter::DuplexNone);
    printer.setPaperSource(paperSource(settings.outputBin));
    printer.setDocName(documentName);
    printer.setPrintRange(QPrinter::AllPages);
}

bool printReport(ReportSource& report, QPrinter& printer, PrintProgress* progress) {
    const PrinterSettings settings = report.printerSettings();
    setUpPrinter(printer, report.paperSizeTenths(), report.orientation(), settings, report.reportTitle());
    if (progress) progress->pagesSent(0, 0);

    PageStore store(report.reportTitle());
    EventPump pump;
    const auto cancelled = [&] {
        pump.pump();
        return stopRequested(progress);
    };
    if (!report.generate(store, printerDevice(printer), cancelled)) return false;
    // Laid out for this printer: drawn dot for dot.
    return sendPages(store, printer, settings, progress, [](const StoredPage&) { return QPointF(1, 1); });
}

bool printStoredPages(const PageStore& store, QPrinter& printer, const PrinterSettings& settings,
                      PrintProgress* progress) {
    if (progress) progress->pagesSent(0, 0);
    const QSizeF printable(printer.width(), printer.height());
    return sendPages(store, printer, settings, progress, [printable](const StoredPage& page) {
        const QSize dots = page.sizeDots();
        if (dots.isEmpty()) return QPointF(1, 1);
        return QPointF(printable.width() / dots.width(), printable.height() / dots.height());
    });
}

void preparePrinterSetup(QPrinter& printer, ReportSource& report) {
    const PrinterSettings& settings = report.printerSettings();
    setUpPrinter(printer, report.paperSizeTenths(), report.orientation(), settings, report.reportTitle());
    printer.setFromTo(0, 0);
}

void applyPrinterSetup(const QPrinter& chosen, ReportSource& report) {
    PrinterSettings& settings = report.printerSettings();
    settings.printerName = chosen.printerName();
    settings.copies = std::max(1, chosen.copyCount());
    if (chosen.printRange() == QPrinter::PageRange) {
        settings.firstPage = chosen.fromPage();
        settings.lastPage = chosen.toPage();
    } else {
        settings.firstPage = 0;
        settings.lastPage = 0;
    }
    report.setOrientation(chosen.pageLayout().orientation());
}

PrintProgressDialog::PrintProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("printProgress"));
    setWindowTitle(QStringLiteral("Printing progress"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setTextVisible(false);
    bar_->setRange(0, 0);
    // The percentage is told only by reports that report their progress.
    percentage_ = new QLabel(this);
    percentage_->setObjectName(QStringLiteral("percentage"));
    percentage_->setAlignment(Qt::AlignCenter);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    connect(this, &QDialog::rejected, this, [this] { cancelled_ = true; });
    layout->addWidget(bar_);
    layout->addWidget(percentage_);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(300);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void PrintProgressDialog::pagesSent(int sent, int total) {
    if (total <= 0) {
        bar_->setRange(0, 0);
    } else {
        bar_->setRange(0, total);
        bar_->setValue(sent);
    }
}

}  // namespace report
