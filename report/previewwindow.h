#pragma once
// The report engine's standard preview window: the generated pages shown zoomed and paged,
// printed, saved to a report file or replaced by the pages of one, under a flat toolbar and over
// a status bar with the progress panel and the page panel. The pages themselves are shown by the
// window's page area (pagearea.h); the window holds the commands, their dialogs and the keys.
//
// The window is a top-level window of its own. It refers to its report only until the preview
// call that opened it has returned (detachReport()); from then on it uses nothing of the report.
// A window that is still open when the application object is destroyed goes with it.

#include "pagestore.h"
#include "reportsource.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;

namespace report {

class PageArea;
namespace detail {
struct PreviewWindowAccess;
}

class PreviewWindow : public QMainWindow {
    Q_OBJECT
public:
    // A window for report, generating: page 1 of 0, "Printer setup" and "Print" not usable.
    explicit PreviewWindow(ReportSource& report);
    ~PreviewWindow() override;

    // The preview windows that exist, oldest first.
    static QList<PreviewWindow*> windows();
    // Destroys every preview window that exists, closed or not. Runs by itself when the
    // application object is destroyed.
    static void destroyAll();

    // The report shown, or null once the preview has returned.
    ReportSource* report() const { return report_; }
    // Drops every reference to the report: printing and the printer set-up do nothing from now on.
    void detachReport();

    // The pages of the finished generation: page 1 shown at "Zoom to width", "Printer setup"
    // and "Print" usable. Pages loaded from a report file meanwhile are kept instead.
    void showGeneratedPages(std::unique_ptr<PageStore> store);

    // True once the window has been closed (it is destroyed soon after).
    bool isClosed() const { return closed_; }

    const PageStore& pages() const { return *pages_; }
    int pageCount() const;
    int currentPage() const;  // from 1
    int zoom() const;

    // Zoom commands; a zoom outside 2 to 2000 is ignored.
    void setZoom(int percent);
    void zoomToFit();
    void zoomTo100();
    void zoomToWidth();

    // Shows page n (from 1); a number outside the pages is ignored.
    void showPage(int n);
    void firstPage() { showPage(1); }
    void previousPage() { showPage(currentPage() - 1); }
    void nextPage() { showPage(currentPage() + 1); }
    void lastPage() { showPage(pageCount()); }

    // "Print": the job runs when the application next dispatches messages.
    void print();
    // "Printer setup": the system's print dialog; OK changes the report's printer settings.
    void printerSetup();
    // "Save Report" and "Load Report" with their file dialogs.
    void saveReport();
    void loadReport();
    // The same without the dialogs. Saving before the generation has ended writes nothing;
    // loading a missing file shows "File does not exist" and changes nothing. Errors are thrown.
    void saveReportTo(const QString& path);
    void loadReportFrom(const QString& path);

signals:
    void closed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window; Page Up and Page Down turn the page (with Ctrl: to the first and
    // the last), Home and End go to the first and the last page.
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend struct detail::PreviewWindowAccess;

    QAction* addCommand(const QString& name, const QString& toolTip, const QString& icon,
                        void (PreviewWindow::*command)());
    void replacePages(std::unique_ptr<PageStore> store);
    void printNow();
    void updateCommands();
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    ReportSource* report_;
    std::unique_ptr<PageStore> pages_;
    bool ready_ = false;
    bool loaded_ = false;
    bool closed_ = false;

    PageArea* area_;
    QLabel* progressPanel_;
    QLabel* pagePanel_;
    QActionGroup* zoomGroup_;
    QAction* zoomWidthAction_ = nullptr;
    QAction* printerSetupAction_ = nullptr;
    QAction* printAction_ = nullptr;
};

}  // namespace report
