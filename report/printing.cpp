#include "printing.h"

#include "eventpump.h"
#include "host.h"
#include "units.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>

#ifdef TESK_HAVE_CUPS
#include <cups/cups.h>
#endif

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
    return (progress && progress->cancelRequested()) || framework::isEnding();
}

#ifdef TESK_HAVE_CUPS
// A print job on a CUPS queue, made before the first page is drawn. Qt's own CUPS output spools
// the pages to a file and sends it when the painter ends, whatever happened in between, and its
// abort() does nothing; here the pages are drawn into a spool file of the job's own, which is
// sent to the job only once every page has been drawn. A job that is cancelled or fails before
// that is withdrawn, so that the queue shows it cancelled and the printer gets nothing of it.
class CupsJob {
public:
    // Whether printer prints straight to a CUPS queue (not to a file or Qt's PDF output).
    static bool printsThroughCups(const QPrinter& printer) {
        return printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty() &&
               !printer.printerName().isEmpty();
    }

    // Creates the job with printer's settings and points printer's output at the spool file.
    // Throws when the queue does not take the job.
    explicit CupsJob(QPrinter& printer)
        : printer_(printer),
          // The queue's name without the instance that may follow a "/".
          queue_(printer.printerName().section(QLatin1Char('/'), 0, 0).toLocal8Bit()),
          spool_(QDir::tempPath() + QStringLiteral("/tesk-print-XXXXXX.spool")) {
        if (!spool_.open())
            throw framework::Error(
                QStringLiteral("Printing could not be started: %1").arg(spool_.errorString()));
        spool_.close();
        // A connection of the job's own: the event loop runs while the pages are drawn and sent,
        // and whatever else talks to CUPS meanwhile must not come between the job's requests.
        http_.reset(
            httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr));
        if (!http_)
            throw framework::Error(QStringLiteral("Printing on %1 could not be started: no print server")
                                       .arg(printer.printerName()));

        std::vector<std::pair<QByteArray, QByteArray>> options;
        options.emplace_back("media", printer.pageLayout().pageSize().key().toLocal8Bit());
        if (printer.copyCount() > 1) {
            options.emplace_back("copies", QByteArray::number(printer.copyCount()));
            if (printer.collateCopies()) options.emplace_back("Collate", "True");
        }
        const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        switch (printer.duplex()) {
            case QPrinter::DuplexNone:
                options.emplace_back("sides", "one-sided");
                break;
            case QPrinter::DuplexAuto:
                options.emplace_back("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
                break;
            case QPrinter::DuplexLongSide:
                options.emplace_back("sides", "two-sided-long-edge");
                break;
            case QPrinter::DuplexShortSide:
                options.emplace_back("sides", "two-sided-short-edge");
                break;
        }
        if (landscape) options.emplace_back("landscape", "true");
        int count = 0;
        cups_option_t* cupsOptions = nullptr;
        for (const auto& [name, value] : options)
            count = cupsAddOption(name.constData(), value.constData(), count, &cupsOptions);
        title_ = printer.docName().toUtf8();
        id_ = cupsCreateJob(http_.get(), queue_.constData(), title_.constData(), count, cupsOptions);
        cupsFreeOptions(count, cupsOptions);
        if (id_ <= 0)
            throw framework::Error(QStringLiteral("Printing on %1 could not be started: %2")
                                       .arg(printer.printerName(), QString::fromUtf8(cupsLastErrorString())));
        printer_.setOutputFileName(spool_.fileName());
    }

    CupsJob(const CupsJob&) = delete;
    CupsJob& operator=(const CupsJob&) = delete;

    // Withdraws the job unless it has been sent whole.
    ~CupsJob() {
        printer_.setOutputFileName(QString());
        http_.reset();  // an unfinished request goes with the connection
        if (!sent_) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.constData(), id_, 0);
    }

    // Sends the spool file, the drawn pages, to the job. Returns false when stop() held before
    // the last of it had gone (the job is then withdrawn); throws when the queue refuses it.
    bool send(const std::function<bool()>& stop) {
        QFile spool(spool_.fileName());
        if (!spool.open(QIODevice::ReadOnly))
            throw framework::Error(QStringLiteral("Printing failed: %1").arg(spool.errorString()));
        if (cupsStartDocument(http_.get(), queue_.constData(), id_, title_.constData(), CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE)
            throw sendError();
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        for (;;) {
            const qint64 read = spool.read(chunk.data(), chunk.size());
            if (read < 0)
                throw framework::Error(QStringLiteral("Printing failed: %1").arg(spool.errorString()));
            if (read == 0) break;
            if (cupsWriteRequestData(http_.get(), chunk.constData(), static_cast<size_t>(read)) !=
                HTTP_STATUS_CONTINUE)
                throw sendError();
            if (stop()) return false;
        }
        if (cupsFinishDocument(http_.get(), queue_.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
            throw sendError();
        sent_ = true;
        return true;
    }

private:
    framework::Error sendError() const {
        return framework::Error(QStringLiteral("Printing on %1 failed: %2")
                                    .arg(printer_.printerName(), QString::fromUtf8(cupsLastErrorString())));
    }

    QPrinter& printer_;
    QByteArray queue_;
    QByteArray title_;
    QTemporaryFile spool_;
    std::unique_ptr<http_t, decltype(&httpClose)> http_{nullptr, &httpClose};
    int id_ = 0;
    bool sent_ = false;
};

#else
// Without CUPS the printer's own output is used as it is.
class CupsJob {
public:
    static bool printsThroughCups(const QPrinter&) { return false; }
    explicit CupsJob(QPrinter&) {}
    bool send(const std::function<bool()>&) { return true; }
};
#endif

using PageScale = std::function<QPointF(const StoredPage&)>;

// Sends the pages of store that lie in the range, one printer page each. A job that is stopped
// prints nothing: no page is drawn after the stop, a CUPS job is withdrawn, and a file being
// written is removed.
bool sendPages(const PageStore& store, QPrinter& printer, const PrinterSettings& settings,
               PrintProgress* progress, const PageScale& scale) {
    std::vector<int> chosen;
    for (int i = 0; i < store.pageCount(); ++i)
        if (settings.inRange(i + 1)) chosen.push_back(i);
    const int total = static_cast<int>(chosen.size());
    if (total == 0) return true;  // nothing to send: no empty job either

    std::optional<CupsJob> job;
    if (CupsJob::printsThroughCups(printer)) job.emplace(printer);
    const QString outputFile = job ? QString() : printer.outputFileName();
    const auto discard = [&](QPainter& painter) {
        printer.abort();
        painter.end();
        if (!outputFile.isEmpty()) QFile::remove(outputFile);
    };

    QPainter painter;
    if (!painter.begin(&printer))
        throw framework::Error(
            QStringLiteral("Printing on %1 could not be started")
                .arg(printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName()));
    EventPump pump;
    const auto stop = [&] {
        pump.pump();
        return stopRequested(progress);
    };
    for (int k = 0; k < total; ++k) {
        if (k > 0 && !printer.newPage()) {
            discard(painter);
            throw framework::Error(QStringLiteral("Printing failed after page %1").arg(k));
        }
        const StoredPage& page = store.page(chosen[static_cast<size_t>(k)]);
        const QPointF s = scale(page);
        page.replay(painter, s.x(), s.y());
        if (progress) progress->pagesSent(k + 1, total);
        if (stop()) {
            discard(painter);
            return false;
        }
    }
    if (!painter.end()) throw framework::Error(QStringLiteral("Printing failed"));
    return job ? job->send(stop) : true;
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
    const QSizeF portraitMm(tenthsToMillimetres(std::min(paperTenths.width(), paperTenths.height())),
                            tenthsToMillimetres(std::max(paperTenths.width(), paperTenths.height())));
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

bool printLoadedPages(const PageStore& store, ReportSource& report, QPrinter& printer,
                      PrintProgress* progress) {
    const PrinterSettings settings = report.printerSettings();
    setUpPrinter(printer, report.paperSizeTenths(), report.orientation(), settings, store.title());
    return printStoredPages(store, printer, settings, progress);
}

bool execPrinterSetupDialog(QPrinter& printer, int pageCount, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printerSetupDialog"));
    // The page options (the "Properties" button with its orientation) come with PrintShowPageSize.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    dialog.setMinMax(1, std::max(1, pageCount));
    // The set-up prints nothing: its accept button says "OK", not Qt's "Print".
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly))
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    return dialog.exec() == QDialog::Accepted;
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
