/*
 * Shows one page of a page store in a scrolling area. A change of page, zoom or store goes through
 * showCurrentPage(), which hands the view a pointer to the stored page, its size at 100 % and the
 * zoom; the view resizes itself and replays the page's operations when Qt paints it. The store
 * keeps owning the pages, so the view needs a new pointer before its next paint once the store's
 * pages have moved or gone.
 */
#include "pagearea.h"

#include "units.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace report {

// The tighter direction decides: a page of 794 x 1123 in an area of 1000 x 800 gives min(119.6,
// 67.7), so 68. An empty page gives 100 instead of a division by zero.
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
    // Two corners beside the shadow stay unpainted, so Qt must still fill in the background there.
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
    // The 4 extra pixels are one of frame on either side and two of shadow.
    const int w = picture.width() - 4, h = picture.height() - 4;
    // A black frame around the page and a shadow below and to the right of it.
    painter.fillRect(0, 0, w + 2, 1, Qt::black);
    painter.fillRect(0, h + 1, w + 2, 1, Qt::black);
    painter.fillRect(0, 0, 1, h + 2, Qt::black);
    painter.fillRect(w + 1, 0, 1, h + 2, Qt::black);
    painter.fillRect(w + 2, 2, 2, h + 2, Qt::darkGray);
    painter.fillRect(2, h + 2, w + 2, 2, Qt::darkGray);

    // Screen pixels per page dot at the zoom.
    const double scaleX = dotsAtResolution(zoom_ / 100.0, page_->dpiX(), kDesignDpi);
    // Each direction has its own resolution. At 150 % a page of 600 dpi gets 1.5 x 96 / 600 =
    // 0.24.
    const double scaleY = dotsAtResolution(zoom_ / 100.0, page_->dpiY(), kDesignDpi);
    // The page is drawn from its stored operations, clipped to what needs drawing; a picture of it
    // kept per zoom would cost a screenful of memory (7 MB at the width of a 1280-pixel screen)
    // to save a replay of about 2 ms.
    const QRect exposed = event->rect() & QRect(1, 1, w, h);
    painter.fillRect(exposed, Qt::white);
    // Set before the translation, because exposed is in widget coordinates; replay() skips
    // operations outside this clip.
    painter.setClipRect(exposed);
    painter.translate(1, 1);
    page_->replay(painter, scaleX, scaleY);
}

// ---------------------------------------------------------------------------------------------

PageArea::PageArea(const PageStore* pages, QSize paper100, QWidget* parent)
    : QScrollArea(parent), pages_(pages), paper100_(paper100), view_(new PageView) {
    setObjectName(QStringLiteral("pageArea"));
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    setWidget(view_);
    showCurrentPage();
}

void PageArea::setPages(const PageStore* pages) {
    view_->setPage(nullptr, {}, zoom_);  // nothing keeps drawing from the pages replaced
    pages_ = pages;
    // Reset before a page is looked up: the old number may lie beyond the new store's end, where
    // page() throws.
    currentPage_ = 1;
    showCurrentPage();
    scrollToTopLeft();
    applyZoomMode();
}

QSize PageArea::pageSize100() const {
    if (pageCount() == 0) return paper100_;
    const StoredPage& page = pages_->page(currentPage_ - 1);
    return QSize(roundHalfEven(dotsAtResolution(page.sizeDots().width(), page.dpiX(), kDesignDpi)),
                 roundHalfEven(dotsAtResolution(page.sizeDots().height(), page.dpiY(), kDesignDpi)));
}

void PageArea::setZoom(int percent) {
    if (percent < kMinZoom || percent > kMaxZoom) return;
    zoom_ = percent;
    showCurrentPage();
    scrollToTopLeft();
}

void PageArea::applyZoomMode() {
    int percent = zoom_;
    if (mode_ == ZoomMode::Fit) percent = zoomToFitPercent(areaSize(), pageSize100());
    if (mode_ == ZoomMode::Width) percent = zoomToWidthPercent(areaSize(), pageSize100());
    // An unchanged zoom is left alone, so a resize that does not alter it keeps the scroll
    // position.
    if (percent != zoom_) setZoom(percent);
}

void PageArea::zoomToFit() {
    mode_ = ZoomMode::Fit;
    setZoom(zoomToFitPercent(areaSize(), pageSize100()));
}

void PageArea::zoomTo100() {
    // The mode is set first: resizing the view can show or hide scroll bars and so cause a
    // resizeEvent(), which under the old mode would fit the zoom again.
    mode_ = ZoomMode::Fixed;
    setZoom(100);
}

void PageArea::zoomToWidth() {
    mode_ = ZoomMode::Width;
    setZoom(zoomToWidthPercent(areaSize(), pageSize100()));
}

void PageArea::showPage(int n) {
    if (n < 1 || n > pageCount()) return;
    currentPage_ = n;
    showCurrentPage();
    scrollToTopLeft();
}

void PageArea::showCurrentPage() {
    const StoredPage* page = pageCount() > 0 ? &pages_->page(currentPage_ - 1) : nullptr;
    view_->setPage(page, pageSize100(), zoom_);
    emit changed();
}

void PageArea::scrollToTopLeft() {
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void PageArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (mode_ != ZoomMode::Fixed) applyZoomMode();
}

void PageArea::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // Qt passes an ignored key event on to the parent widget.
            event->ignore();
            return;
        default:
            QScrollArea::keyPressEvent(event);
    }
}

}  // namespace report
