#pragma once
// The preview's page area: one page of a page store drawn at a zoom in a scrolling area, the
// zoom modes that follow the area's size, and the page shown. Part of the preview window; the
// window's own header does not show it.

#include "pagestore.h"

#include <QScrollArea>
#include <QWidget>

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

// Scrolls the page of a store that is shown, at a zoom that the zoom mode keeps fitted to the
// area while the area changes size. The store belongs to the caller and must outlive its use
// here (until setPages() is given another).
class PageArea : public QScrollArea {
    Q_OBJECT
public:
    // Fit and Width are applied again whenever the area is resized; Fixed keeps the zoom.
    enum class ZoomMode { Fit, Width, Fixed };

    // Shows page 1 of pages at 100 % in "Zoom to width" mode, without applying the mode yet.
    // paper100 is the page size while pages has none: the paper in screen pixels.
    PageArea(const PageStore* pages, QSize paper100, QWidget* parent = nullptr);

    // Shows page 1 of pages from the top left, in the current zoom mode.
    void setPages(const PageStore* pages);
    // Sets the mode that the next setPages() or resize applies.
    void setZoomMode(ZoomMode mode) { mode_ = mode; }

    int pageCount() const { return pages_ ? pages_->pageCount() : 0; }
    int currentPage() const { return currentPage_; }  // from 1
    int zoom() const { return zoom_; }
    // The current page's size at 100 %: the paper in screen pixels.
    QSize pageSize100() const;
    // The area the zoom rules measure: the page area without its frame and scroll bars.
    QSize areaSize() const { return maximumViewportSize(); }
    PageView* pageView() const { return view_; }

    // A zoom outside 2 to 2000 is ignored; the zoom mode stays.
    void setZoom(int percent);
    void zoomToFit();
    void zoomTo100();
    void zoomToWidth();
    // Shows page n (from 1) from its top left; a number outside the pages is ignored.
    void showPage(int n);

signals:
    // The page shown, the number of pages or the zoom has changed.
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Page Up, Page Down, Home and End turn pages, which is the window's to do: they go on to it
    // instead of scrolling the area.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyZoomMode();
    void showCurrentPage();
    void scrollToTopLeft();

    const PageStore* pages_;
    QSize paper100_;
    PageView* view_;
    int currentPage_ = 1;
    int zoom_ = 100;
    ZoomMode mode_ = ZoomMode::Width;
};

}  // namespace report
