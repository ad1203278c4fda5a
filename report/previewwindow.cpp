#include "previewwindow.h"

#include "host.h"
#include "printing.h"
#include "reportfile.h"
#include "units.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

static void initPreviewResources() {
    Q_INIT_RESOURCE(preview);
}

namespace report {

namespace {

// The preview windows still open; they are destroyed with the application object.
QList<QPointer<PreviewWindow>>& openWindows() {
    static QList<QPointer<PreviewWindow>> windows;
    return windows;
}

void destroyOpenWindows() {
    const QList<QPointer<PreviewWindow>> windows = std::exchange(openWindows(), {});
    for (const QPointer<PreviewWindow>& window : windows) delete window.data();
}

QSize screenPixels(QSizeF tenths) {
    return QSize(tenthsToDots(tenths.width(), kDesignDpi), tenthsToDots(tenths.height(), kDesignDpi));
}

}  // namespace

int zoomToFitPercent(QSize area, QSize page100) {
    if (page100.isEmpty()) return 100;
    return roundHalfEven(
        std::min(95.0 * area.width() / page100.width(), 95.0 * area.height() / page100.height()));
}

int zoomToWidthPercent(QSize area, QSize page100) {
    if (page100.isEmpty()) return 100;
    return roundHalfEven(90.0 * area.width() / page100.width());
}

QSize pagePictureSize(QSize page100, int zoom) {
    return QSize(roundHalfEven(page100.width() * zoom / 100.0) + 4,
                 roundHalfEven(page100.height() * zoom / 100.0) + 4);
}

// ---------------------------------------------------------------------------------------------

PageView::PageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pageView"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PageView::setPage(const StoredPage* page, QSize page100, int zoom) {
    page_ = page;
    page100_ = page100;
    zoom_ = zoom;
    resize(page ? pagePictureSize(page100, zoom) : QSize(0, 0));
    update();
}

void PageView::paintEvent(QPaintEvent* event) {
    if (!page_) return;
    QPainter painter(this);
    const QSize picture = pagePictureSize(page100_, zoom_);
    const int w = picture.width() - 4, h = picture.height() - 4;
    // A black frame around the page and a shadow below and to the right of it.
    painter.fillRect(0, 0, w + 2, 1, Qt::black);
    painter.fillRect(0, h + 1, w + 2, 1, Qt::black);
    painter.fillRect(0, 0, 1, h + 2, Qt::black);
    painter.fillRect(w + 1, 0, 1, h + 2, Qt::black);
    painter.fillRect(w + 2, 2, 2, h + 2, Qt::darkGray);
    painter.fillRect(2, h + 2, w + 2, 2, Qt::darkGray);

    const double scaleX = zoom_ / 100.0 * kDesignDpi / page_->dpiX();
    const double scaleY = zoom_ / 100.0 * kDesignDpi / page_->dpiY();
    // The page is drawn from its stored operations, clipped to what needs drawing; a picture of it
    // kept per zoom would cost a screenful of memory (7 MB at the width of a 1280-pixel screen)
    // to save a replay of about 2 ms.
    const QRect exposed = event->rect() & QRect(1, 1, w, h);
    painter.fillRect(exposed, Qt::white);
    painter.setClipRect(exposed);
    painter.translate(1, 1);
    page_->replay(painter, scaleX, scaleY);
}

// ---------------------------------------------------------------------------------------------

PageArea::PageArea(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("pageArea"));
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

void PageArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    emit resized();
}

// ---------------------------------------------------------------------------------------------

PreviewWindow::PreviewWindow(ReportSource& report) : QMainWindow(nullptr), report_(&report) {
    initPreviewResources();
    static const bool registered = (qAddPostRoutine(destroyOpenWindows), true);
    Q_UNUSED(registered);
    openWindows().append(this);

    setObjectName(QStringLiteral("QRStandardPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(report.reportTitle());
    paper100_ = screenPixels(report.paperSizeTenths());
    pages_ = std::make_unique<PageStore>(report.reportTitle());

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("toolBar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->setIconSize(QSize(24, 24));
    addToolBar(toolbar);
    setContextMenuPolicy(Qt::NoContextMenu);

    zoomGroup_ = new QActionGroup(this);
    zoomGroup_->setExclusive(true);
    const auto zoomCommand = [&](const QString& name, const QString& tip, const QString& icon,
                                 void (PreviewWindow::*command)()) {
        QAction* action = addCommand(name, tip, icon, command);
        action->setCheckable(true);
        zoomGroup_->addAction(action);
        toolbar->addAction(action);
        return action;
    };
    zoomCommand(QStringLiteral("zoomToFit"), QStringLiteral("Zoom to fit"), QStringLiteral("zoom-fit"),
                &PreviewWindow::zoomToFit);
    zoomCommand(QStringLiteral("zoom100"), QStringLiteral("100%"), QStringLiteral("zoom-100"),
                &PreviewWindow::zoomTo100);
    zoomWidthAction_ = zoomCommand(QStringLiteral("zoomToWidth"), QStringLiteral("Zoom to width"),
                                   QStringLiteral("zoom-width"), &PreviewWindow::zoomToWidth);
    zoomWidthAction_->setChecked(true);
    toolbar->addSeparator();
    toolbar->addAction(addCommand(QStringLiteral("firstPage"), QStringLiteral("First page"),
                                  QStringLiteral("first-page"), &PreviewWindow::firstPage));
    toolbar->addAction(addCommand(QStringLiteral("previousPage"), QStringLiteral("Previous page"),
                                  QStringLiteral("previous-page"), &PreviewWindow::previousPage));
    toolbar->addAction(addCommand(QStringLiteral("nextPage"), QStringLiteral("Next page"),
                                  QStringLiteral("next-page"), &PreviewWindow::nextPage));
    toolbar->addAction(addCommand(QStringLiteral("lastPage"), QStringLiteral("Last page"),
                                  QStringLiteral("last-page"), &PreviewWindow::lastPage));
    toolbar->addSeparator();
    printerSetupAction_ = addCommand(QStringLiteral("printerSetup"), QStringLiteral("Printer setup"),
                                     QStringLiteral("printer-setup"), &PreviewWindow::printerSetup);
    printAction_ = addCommand(QStringLiteral("print"), QStringLiteral("Print"), QStringLiteral("print"),
                              &PreviewWindow::print);
    toolbar->addAction(printerSetupAction_);
    toolbar->addAction(printAction_);
    toolbar->addSeparator();
    toolbar->addAction(addCommand(QStringLiteral("saveReport"), QStringLiteral("Save Report"),
                                  QStringLiteral("save-report"), &PreviewWindow::saveReport));
    toolbar->addAction(addCommand(QStringLiteral("loadReport"), QStringLiteral("Load Report"),
                                  QStringLiteral("load-report"), &PreviewWindow::loadReport));
    toolbar->addSeparator();
    QAction* closeAction = new QAction(QStringLiteral("&Close"), this);
    closeAction->setObjectName(QStringLiteral("close"));
    // The button's caption keeps its "&", so that Alt+C presses it.
    closeAction->setIconText(closeAction->text());
    connect(closeAction, &QAction::triggered, this, [this] { close(); });
    toolbar->addAction(closeAction);
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator()) continue;
        if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action))) {
            button->setObjectName(action->objectName());
            button->setAutoRaise(true);
            if (action == closeAction) button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
    }

    area_ = new PageArea(this);
    view_ = new PageView;
    area_->setWidget(view_);
    setCentralWidget(area_);
    connect(area_, &PageArea::resized, this, [this] {
        if (mode_ != ZoomMode::Fixed) applyZoomMode();
    });

    progressPanel_ = new QLabel(QStringLiteral("0%"), this);
    progressPanel_->setObjectName(QStringLiteral("progressPanel"));
    progressPanel_->setFixedWidth(40);
    progressPanel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pagePanel_ = new QLabel(this);
    pagePanel_->setObjectName(QStringLiteral("pagePanel"));
    // 50 pixels cannot hold "Page 10 of 10" in the usual fonts: the panel is as wide as that.
    pagePanel_->setMinimumWidth(
        std::max(50, pagePanel_->fontMetrics().horizontalAdvance(QStringLiteral("Page 8888 of 8888")) + 8));
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(progressPanel_);
    statusBar()->addWidget(pagePanel_);

    qApp->installEventFilter(this);

    resize(652, 579);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    showCurrentPage();
    updateCommands();
}

PreviewWindow::~PreviewWindow() {
    qApp->removeEventFilter(this);
    openWindows().removeAll(QPointer<PreviewWindow>(this));
    openWindows().removeAll(QPointer<PreviewWindow>());
}

QAction* PreviewWindow::addCommand(const QString& name, const QString& toolTip, const QString& icon,
                                   void (PreviewWindow::*command)()) {
    auto* action = new QAction(QIcon(QStringLiteral(":/preview/%1.svg").arg(icon)), toolTip, this);
    action->setObjectName(name);
    // The hint is the button's tool-tip only: no status tip, which would take the status bar
    // from the progress and page panels while the pointer rests on the button.
    action->setToolTip(toolTip);
    connect(action, &QAction::triggered, this,
            [this, command] { framework::guarded([this, command] { (this->*command)(); }); });
    return action;
}

QList<PreviewWindow*> PreviewWindow::windows() {
    QList<PreviewWindow*> result;
    for (const QPointer<PreviewWindow>& window : openWindows())
        if (window) result << window.data();
    return result;
}

void PreviewWindow::detachReport() {
    report_ = nullptr;
    updateCommands();
}

void PreviewWindow::showGeneratedPages(std::unique_ptr<PageStore> store) {
    ready_ = true;
    if (!loaded_ && store) {
        view_->setPage(nullptr, {}, zoom_);  // nothing keeps drawing from the pages replaced
        pages_ = std::move(store);
        currentPage_ = 1;
        mode_ = ZoomMode::Width;
        zoomWidthAction_->setChecked(true);
        showCurrentPage();
        applyZoomMode();
    }
    updateCommands();
}

QSize PreviewWindow::pageSize100() const {
    if (pageCount() == 0) return paper100_;
    const StoredPage& page = pages_->page(currentPage_ - 1);
    return QSize(roundHalfEven(page.sizeDots().width() * kDesignDpi / page.dpiX()),
                 roundHalfEven(page.sizeDots().height() * kDesignDpi / page.dpiY()));
}

void PreviewWindow::setZoom(int percent) {
    if (percent < kMinZoom || percent > kMaxZoom) return;
    zoom_ = percent;
    showCurrentPage();
    area_->horizontalScrollBar()->setValue(0);
    area_->verticalScrollBar()->setValue(0);
}

void PreviewWindow::applyZoomMode() {
    int percent = zoom_;
    if (mode_ == ZoomMode::Fit) percent = zoomToFitPercent(area_->areaSize(), pageSize100());
    if (mode_ == ZoomMode::Width) percent = zoomToWidthPercent(area_->areaSize(), pageSize100());
    if (percent != zoom_) setZoom(percent);
}

void PreviewWindow::zoomToFit() {
    mode_ = ZoomMode::Fit;
    setZoom(zoomToFitPercent(area_->areaSize(), pageSize100()));
}

void PreviewWindow::zoomTo100() {
    mode_ = ZoomMode::Fixed;
    setZoom(100);
}

void PreviewWindow::zoomToWidth() {
    mode_ = ZoomMode::Width;
    setZoom(zoomToWidthPercent(area_->areaSize(), pageSize100()));
}

void PreviewWindow::showPage(int n) {
    if (n < 1 || n > pageCount()) return;
    currentPage_ = n;
    showCurrentPage();
    area_->horizontalScrollBar()->setValue(0);
    area_->verticalScrollBar()->setValue(0);
}

void PreviewWindow::showCurrentPage() {
    const StoredPage* page = pageCount() > 0 ? &pages_->page(currentPage_ - 1) : nullptr;
    view_->setPage(page, pageSize100(), zoom_);
    pagePanel_->setText(QStringLiteral("Page %1 of %2").arg(currentPage_).arg(pageCount()));
}

void PreviewWindow::updateCommands() {
    printerSetupAction_->setEnabled(report_ && ready_ && !loaded_);
    printAction_->setEnabled(report_ && (ready_ || loaded_));
}

void PreviewWindow::print() {
    if (!printAction_->isEnabled()) return;
    QMetaObject::invokeMethod(
        this, [this] { framework::guarded([this] { printNow(); }); }, Qt::QueuedConnection);
}

void PreviewWindow::printNow() {
    if (!report_ || closed_) return;
    ReportSource& report = *report_;
    const std::unique_ptr<QPrinter> printer = makeReportPrinter(report.printerSettings());
    if (!printer) return;  // no printer installed
    PrintProgressDialog progress(this);
    progress.show();
    if (loaded_) {
        const PrinterSettings settings = report.printerSettings();
        setUpPrinter(*printer, report.paperSizeTenths(), report.orientation(), settings, pages_->title());
        printStoredPages(*pages_, *printer, settings, &progress);
    } else {
        printReport(report, *printer, &progress);
    }
}

void PreviewWindow::printerSetup() {
    if (!report_ || !ready_ || loaded_) return;
    const std::unique_ptr<QPrinter> printer = makeReportPrinter(report_->printerSettings());
    if (!printer) return;  // no printer installed
    preparePrinterSetup(*printer, *report_);
    QPrintDialog dialog(printer.get(), this);
    dialog.setObjectName(QStringLiteral("printerSetupDialog"));
    // The page options (the "Properties" button with its orientation) come with PrintShowPageSize.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    dialog.setMinMax(1, std::max(1, pageCount()));
    // The set-up prints nothing: its accept button says "OK", not Qt's "Print".
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly))
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (dialog.exec() == QDialog::Accepted && report_) applyPrinterSetup(*printer, *report_);
}

void PreviewWindow::saveReport() {
    if (!ready_ && !loaded_) return;  // nothing is written before the generation has ended
    QFileDialog dialog(this, QStringLiteral("Save report"));
    dialog.setObjectName(QStringLiteral("saveReportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Report file(*.QRP)"));
    dialog.setDefaultSuffix(QString::fromLatin1(kReportFileSuffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    saveReportTo(dialog.selectedFiles().constFirst());
}

void PreviewWindow::loadReport() {
    QFileDialog dialog(this, QStringLiteral("Load report"));
    dialog.setObjectName(QStringLiteral("loadReportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a missing file is taken, so that it can be told that it does not exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Report file (*.QRP)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    loadReportFrom(dialog.selectedFiles().constFirst());
}

void PreviewWindow::saveReportTo(const QString& path) {
    if (!ready_ && !loaded_) return;
    saveReportFile(*pages_, path);
}

void PreviewWindow::loadReportFrom(const QString& path) {
    if (!QFileInfo::exists(path)) {
        QMessageBox box(QMessageBox::NoIcon, framework::applicationTitle(), QStringLiteral("File does not exist"),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("fileDoesNotExist"));
        box.exec();
        return;
    }
    auto loaded = std::make_unique<PageStore>(loadReportFile(path));
    view_->setPage(nullptr, {}, zoom_);
    pages_ = std::move(loaded);
    loaded_ = true;
    currentPage_ = 1;
    showCurrentPage();
    area_->horizontalScrollBar()->setValue(0);
    area_->verticalScrollBar()->setValue(0);
    applyZoomMode();
    updateCommands();
}

bool PreviewWindow::event(QEvent* event) {
    // The status bar holds the two panels only; no hint or status tip replaces them.
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    // The preview ends: nothing of the report is used from here on.
    closed_ = true;
    report_ = nullptr;
    QMainWindow::closeEvent(event);
    emit closed();
}

bool PreviewWindow::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    switch (key) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_PageUp:
            held == Qt::ControlModifier ? firstPage() : previousPage();
            return true;
        case Qt::Key_PageDown:
            held == Qt::ControlModifier ? lastPage() : nextPage();
            return true;
        case Qt::Key_Home:
            firstPage();
            return true;
        case Qt::Key_End:
            lastPage();
            return true;
        default:
            return false;
    }
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    // The window sees its keys before its controls do.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        bool handled = false;
        framework::guarded([&] { handled = handleKey(key->key(), key->modifiers()); });
        return handled;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace report
