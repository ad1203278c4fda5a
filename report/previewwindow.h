#pragma once
// The report engine's standard preview window: the generated pages shown zoomed and paged,
// printed, saved to a report file or replaced by the pages of one, under a flat toolbar and over
// a status bar with the progress panel and the page panel.
//
// The window is a top-level window of its own. It refers to its report only until the preview
// call that opened it has returned (detachReport()); from then on it uses nothing of the report.
// A window that is still open when the application object is destroyed goes with it.

#include "pagestore.h"
#include "reportsource.h"

#include <QImage>
#include <QMainWindow>
#include <QScrollArea>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;

namespace report {

// Zoom, in percent of the page's size at 100 % (the paper in screen pixels), for a page area.
int zoomToFitPercent(QSize area, QSize page100);    // the smaller of 95 x area / page either way
int zoomToWidthPercent(QSize area, QSize page100);  // 90 x area width / page width
// Size of the page picture at a zoom: the page's size x zoom / 100, plus 4 pixels of frame.
QSize pagePictureSize(QSize page100, int zoom);

inline constexpr int kMinZoom = 2;
inline constexpr int kMaxZoom = 2000;

// Draws one stored page at a zoom, framed, straight from its stored operations.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setPage(const StoredPage* page, QSize page100, int zoom);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const StoredPage* page_ = nullptr;
    QSize page100_;
    int zoom_ = 100;
};

// The page area: scrolls the page and says when it has been resized.
class PageArea : public QScrollArea {
    Q_OBJECT
public:
    explicit PageArea(QWidget* parent = nullptr);
    // The area the zoom rules measure: the page area without its frame and scroll bars.
    QSize areaSize() const { return maximumViewportSize(); }

signals:
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class PreviewWindow : public QMainWindow {
    Q_OBJECT
public:
    enum class ZoomMode { Fit, Width, Fixed };

    // A window for report, generating: page 1 of 0, "Printer setup" and "Print" not usable.
    explicit PreviewWindow(ReportSource& report);
    ~PreviewWindow() override;

    // The report shown, or null once the preview has returned.
    ReportSource* report() const { return report_; }
    // Drops every reference to the report: printing and the printer set-up do nothing from now on.
    void detachReport();

    // The pages of the finished generation: page 1 shown at "Zoom to width", "Printer setup"
    // and "Print" usable. Pages loaded from a report file meanwhile are kept instead.
    void showGeneratedPages(std::unique_ptr<PageStore> store);

    // The preview windows that exist, oldest first.
    static QList<PreviewWindow*> windows();

    // True once the window has been closed (it is destroyed soon after).
    bool isClosed() const { return closed_; }
    bool isReady() const { return ready_; }
    bool showsLoadedPages() const { return loaded_; }

    const PageStore& pages() const { return *pages_; }
    int pageCount() const { return pages_->pageCount(); }
    int currentPage() const { return currentPage_; }  // from 1
    int zoom() const { return zoom_; }
    ZoomMode zoomMode() const { return mode_; }
    // The page's size at 100 %: the paper in screen pixels.
    QSize pageSize100() const;
    PageArea* pageArea() const { return area_; }
    PageView* pageView() const { return view_; }

    // Zoom commands; a zoom outside 2 to 2000 is ignored.
    void setZoom(int percent);
    void zoomToFit();
    void zoomTo100();
    void zoomToWidth();

    // Shows page n (from 1); a number outside the pages is ignored.
    void showPage(int n);
    void firstPage() { showPage(1); }
    void previousPage() { showPage(currentPage_ - 1); }
    void nextPage() { showPage(currentPage_ + 1); }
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addCommand(const QString& name, const QString& toolTip, const QString& icon,
                        void (PreviewWindow::*command)());
    void printNow();
    void applyZoomMode();
    void showCurrentPage();
    void updateCommands();
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    ReportSource* report_;
    std::unique_ptr<PageStore> pages_;
    QSize paper100_;
    bool ready_ = false;
    bool loaded_ = false;
    bool closed_ = false;
    int currentPage_ = 1;
    int zoom_ = 100;
    ZoomMode mode_ = ZoomMode::Width;

    PageArea* area_;
    PageView* view_;
    QLabel* progressPanel_;
    QLabel* pagePanel_;
    QActionGroup* zoomGroup_;
    QAction* zoomWidthAction_ = nullptr;
    QAction* printerSetupAction_ = nullptr;
    QAction* printAction_ = nullptr;
};

}  // namespace report
