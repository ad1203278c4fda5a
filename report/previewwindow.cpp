/*
 * Builds the preview window and runs its commands until it is closed. The constructor puts the
 * toolbar, the page area and the status bar around an empty page store; showGeneratedPages() later
 * swaps in the finished pages, and loadReportFrom() can swap in those of a file even before that.
 * What a command may do follows from report_, ready_ and loaded_, and closeEvent() drops the
 * report at once although the window is deleted later. Printing is queued, so it tests this state
 * again when it runs.
 */
#include "previewwindow.h"

#include "host.h"
#include "pagearea.h"
#include "previewwindow_p.h"
#include "printing.h"
#include "reportfile.h"
#include "reportfiledialogs.h"
#include "units.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace report {

// ---------------------------------------------------------------------------------------------
// The registry of preview windows: every window is entered when made and leaves when destroyed;
// the windows left when the application object is destroyed are destroyed with it.

namespace {

QList<QPointer<PreviewWindow>>& openWindows() {
    static QList<QPointer<PreviewWindow>> windows;
    return windows;
}

void enterWindow(PreviewWindow* window) {
    // The static is initialised once, so the first window registers the post routine and later
    // windows do not register it again.
    static const bool registered = (qAddPostRoutine(&PreviewWindow::destroyAll), true);
    Q_UNUSED(registered);
    openWindows().append(window);
}

// Called from the destructor, where guarded pointers to the window are not yet cleared, so its
// entry still compares equal. The second call drops entries that have become null.
void leaveWindow(PreviewWindow* window) {
    openWindows().removeAll(QPointer<PreviewWindow>(window));
    openWindows().removeAll(QPointer<PreviewWindow>());
}

}  // namespace

QList<PreviewWindow*> PreviewWindow::windows() {
    QList<PreviewWindow*> result;
    for (const QPointer<PreviewWindow>& window : openWindows())
        if (window) result << window.data();
    return result;
}

void PreviewWindow::destroyAll() {
    // The registry is emptied first because each delete runs leaveWindow(), which would otherwise
    // change the list being walked. A window already gone is a null entry, and deleting null does
    // nothing.
    const QList<QPointer<PreviewWindow>> windows = std::exchange(openWindows(), {});
    for (const QPointer<PreviewWindow>& window : windows) delete window.data();
}

// ---------------------------------------------------------------------------------------------

namespace {

QSize screenPixels(QSizeF tenths) {
    return QSize(tenthsToDots(tenths.width(), kDesignDpi), tenthsToDots(tenths.height(), kDesignDpi));
}

}  // namespace

PreviewWindow::PreviewWindow(ReportSource& report) : QMainWindow(nullptr), report_(&report) {
    enterWindow(this);

    setObjectName(QStringLiteral("QRStandardPreview"));
    // close() only schedules the deletion, so code that waits for the window has to test both a
    // guarded pointer and isClosed(), as runPreview() does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(report.reportTitle());
    // An empty store, so that pages() has something to refer to during the generation, which fills
    // a store of its own.
    pages_ = std::make_unique<PageStore>(report.reportTitle());

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("toolBar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    // The main window's context menu could otherwise offer to hide the toolbar, the only place
    // where the mouse reaches the commands.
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
    // setChecked() does not emit triggered(), so the zoom command is not run here; it must not be,
    // since area_ is made further down.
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
    // Runs after the last addAction(), because a toolbar makes the button for an action only when
    // the action is added. Separators have no tool button to set up.
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator()) continue;
        if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action))) {
            button->setObjectName(action->objectName());
            button->setAutoRaise(true);
            if (action == closeAction) button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
    }

    // The area gets a plain pointer; the store stays owned by pages_. On destruction pages_ goes
    // before the child widgets do, so the area's destructor must not read the pages.
    area_ = new PageArea(pages_.get(), screenPixels(report.paperSizeTenths()), this);
    setCentralWidget(area_);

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

    const auto showPageNumber = [this] {
        pagePanel_->setText(QStringLiteral("Page %1 of %2").arg(currentPage()).arg(pageCount()));
    };
    connect(area_, &PageArea::changed, this, showPageNumber);
    // Fills the panel once by hand, as no change has been signalled yet.
    showPageNumber();

    // The size and place the window has when it is not maximized. On a free area of 1920 by 1080
    // at the origin the centres are (959, 539) and (325, 289), so it moves to (634, 250).
    resize(652, 579);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    updateCommands();
}

PreviewWindow::~PreviewWindow() {
    leaveWindow(this);
}

// The tool-tip text is the action's caption too, and icon is a bare name: "zoom-fit" becomes
// ":/preview/zoom-fit.svg".
QAction* PreviewWindow::addCommand(const QString& name, const QString& toolTip, const QString& icon,
                                   void (PreviewWindow::*command)()) {
    auto* action = new QAction(QIcon(QStringLiteral(":/preview/%1.svg").arg(icon)), toolTip, this);
    action->setObjectName(name);
    // The hint is the button's tool-tip only: no status tip, which would take the status bar
    // from the progress and page panels while the pointer rests on the button.
    action->setToolTip(toolTip);
    // Commands may throw, and Qt does not support exceptions passing through its signal delivery,
    // so each call goes through framework::guarded().
    connect(action, &QAction::triggered, this,
            [this, command] { framework::guarded([this, command] { (this->*command)(); }); });
    return action;
}

// The pages belong to the window, so paging, zooming and saving go on working without the report.
void PreviewWindow::detachReport() {
    report_ = nullptr;
    updateCommands();
}

// When pages were loaded during the generation, ready_ is still set but the new store is dropped
// on return. The zoom action is checked by hand because another one may have been chosen
// meanwhile.
void PreviewWindow::showGeneratedPages(std::unique_ptr<PageStore> store) {
    ready_ = true;
    if (!loaded_ && store) {
        area_->setZoomMode(PageArea::ZoomMode::Width);
        zoomWidthAction_->setChecked(true);
        replacePages(std::move(store));
    }
    updateCommands();
}

// The assignment destroys the old store, so references obtained from pages() end here.
void PreviewWindow::replacePages(std::unique_ptr<PageStore> store) {
    area_->setPages(store.get());  // before the pages replaced go
    pages_ = std::move(store);
}

// The page count, current page and zoom are asked of the area each time; the window keeps no
// copies that could disagree.
int PreviewWindow::pageCount() const {
    return area_->pageCount();
}

int PreviewWindow::currentPage() const {
    return area_->currentPage();
}

int PreviewWindow::zoom() const {
    return area_->zoom();
}

void PreviewWindow::setZoom(int percent) {
    area_->setZoom(percent);
}

void PreviewWindow::zoomToFit() {
    area_->zoomToFit();
}

void PreviewWindow::zoomTo100() {
    area_->zoomTo100();
}

void PreviewWindow::zoomToWidth() {
    area_->zoomToWidth();
}

// Nothing is checked here: previousPage() on page 1 asks for page 0, and nextPage() on page 5 of 5
// asks for page 6. The range check is left to the area.
void PreviewWindow::showPage(int n) {
    area_->showPage(n);
}

// To be called after ready_, loaded_ or report_ changes. Loaded pages can be printed even before
// the generation has ended, but turn the printer set-up off. closeEvent() clears report_ without
// coming here, so printNow() and printerSetup() test it themselves.
void PreviewWindow::updateCommands() {
    printerSetupAction_->setEnabled(report_ && ready_ && !loaded_);
    printAction_->setEnabled(report_ && (ready_ || loaded_));
}

void PreviewWindow::print() {
    if (!printAction_->isEnabled()) return;
    // The guard around the toolbar command has ended by the time the queued call runs, so it needs
    // its own. Qt drops the call if the window is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { framework::guarded([this] { printNow(); }); }, Qt::QueuedConnection);
}

void PreviewWindow::printNow() {
    if (!report_ || closed_) return;
    ReportSource& report = *report_;
    const std::unique_ptr<QPrinter> printer = makeReportPrinter(report.printerSettings());
    if (!printer) return;  // no printer installed
    // Modal to this window: printing dispatches events, and the user must not load other pages
    // here while pages_ is being printed.
    PrintProgressDialog progress(this);
    progress.show();
    // Loaded pages are scaled to the printer's page. Otherwise the report is generated anew, laid
    // out for this printer, and pages_ is not used.
    if (loaded_)
        printLoadedPages(*pages_, report, *printer, &progress);
    else
        printReport(report, *printer, &progress);
}

void PreviewWindow::printerSetup() {
    if (!report_ || !ready_ || loaded_) return;
    const std::unique_ptr<QPrinter> printer = makeReportPrinter(report_->printerSettings());
    if (!printer) return;  // no printer installed
    // The dialog works on a temporary printer filled from the report, so cancelling it leaves the
    // report's settings as they were.
    preparePrinterSetup(*printer, *report_);
    // The preview may have returned while the dialog was up: the report is asked for again.
    if (execPrinterSetupDialog(*printer, pageCount(), this) && report_) applyPrinterSetup(*printer, *report_);
}

void PreviewWindow::saveReport() {
    if (!ready_ && !loaded_) return;  // nothing is written before the generation has ended
    const QString path = askSaveReportPath(this);
    if (!path.isEmpty()) saveReportTo(path);
}

void PreviewWindow::loadReport() {
    const QString path = askLoadReportPath(this);
    if (!path.isEmpty()) loadReportFrom(path);
}

void PreviewWindow::saveReportTo(const QString& path) {
    if (!ready_ && !loaded_) return;
    saveReportFile(*pages_, path);
}

void PreviewWindow::loadReportFrom(const QString& path) {
    if (!QFileInfo::exists(path)) {
        tellFileDoesNotExist(this);
        return;
    }
    // The file is read completely before any member changes, so an error thrown here leaves the
    // pages shown as they are. Nothing sets loaded_ back to false afterwards.
    auto loaded = std::make_unique<PageStore>(loadReportFile(path));
    loaded_ = true;
    replacePages(std::move(loaded));
    updateCommands();
}

bool PreviewWindow::event(QEvent* event) {
    // The status bar holds the two panels only; no hint or status tip replaces them.
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

// closed_ is what runPreview() polls: closing during the generation cancels it, and closing later
// ends the wait. It is set before closed() is emitted, so receivers already see the window as
// closed.
void PreviewWindow::closeEvent(QCloseEvent* event) {
    // The preview ends: nothing of the report is used from here on.
    closed_ = true;
    report_ = nullptr;
    QMainWindow::closeEvent(event);
    emit closed();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    // The keys reach the window from whichever of its controls has the focus: none of them takes
    // these keys for itself (the page area leaves the page keys to the window).
    bool handled = false;
    framework::guarded([&] { handled = handleKey(event->key(), event->modifiers()); });
    // After Escape the window still exists here, because its deletion waits for the event loop.
    if (handled)
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
}

bool PreviewWindow::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    // Keys of the numeric pad carry KeypadModifier, which would make the comparison with Ctrl
    // alone fail. Ctrl+Shift+Page Up is not Ctrl alone and turns one page.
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

// ---------------------------------------------------------------------------------------------

namespace detail {

// The window's one friend; the functions below reach its private members through it, so a new one
// needs no further friend declaration.
struct PreviewWindowAccess {
    static bool isReady(const PreviewWindow& window) { return window.ready_; }
    static bool showsLoadedPages(const PreviewWindow& window) { return window.loaded_; }
    static PageArea* pageArea(const PreviewWindow& window) { return window.area_; }
};

bool isReady(const PreviewWindow& window) {
    return PreviewWindowAccess::isReady(window);
}

bool showsLoadedPages(const PreviewWindow& window) {
    return PreviewWindowAccess::showsLoadedPages(window);
}

PageArea* pageArea(const PreviewWindow& window) {
    return PreviewWindowAccess::pageArea(window);
}

PageView* pageView(const PreviewWindow& window) {
    return pageArea(window)->pageView();
}

}  // namespace detail

}  // namespace report
