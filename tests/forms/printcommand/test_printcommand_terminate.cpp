// Closing the main window while a hundred previews wait: the program ends without a question,
// every run destroys its report form, innermost first, and the memory they took comes back.
// The application cannot be brought back from its end, so this is a process of its own.
#include "application.h"
#include "memo.h"
#include "prTeskTr.h"
#include "previewwindow_p.h"
#include "rlTeskTr.h"
#include "rlTeskTr_p.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <QLineEdit>
#include <QPixmapCache>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define TESK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESK_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef TESK_ADDRESS_SANITIZER
// The sanitizer runtime's count of bytes handed out and not yet freed (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using report::PreviewWindow;

namespace {
// Bytes that the allocator has handed out and not got back: a count of what the program holds,
// whatever the machine's load. AddressSanitizer replaces malloc and keeps a count of its own.
int64_t bytesInUse() {
#ifdef TESK_ADDRESS_SANITIZER
    return int64_t(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks + info.hblkhd);  // chunks in the heaps and chunks mapped alone
#endif
}

// The same once the loop has settled: posted events delivered and deferred deletions done.
int64_t settledBytesInUse() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return bytesInUse();
}

void closeEveryPreview() {
    for (PreviewWindow* w : PreviewWindow::windows()) w->close();
}

// Deletes the preview windows that are left once their runs have returned.
void deleteEveryPreview() {
    for (PreviewWindow* w : PreviewWindow::windows()) delete w;
}

void whenPreviewCount(int count, std::function<void()> step) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        const QList<PreviewWindow*> windows = PreviewWindow::windows();
        if (windows.size() >= count && report::detail::isReady(*windows.back())) {
            timer->stop();
            timer->deleteLater();
            step();
        }
    });
    timer->start(5);
}
// Chooses the print command again from inside each preview until count previews are open, then
// runs last; returns when the outermost run has returned.
void openNested(TFormTeskTransmissao* window, int count, std::function<void()> last,
                std::vector<int>* liveWhenReturning = nullptr) {
    int opened = 0;
    std::function<void()> next = [&] {
        whenPreviewCount(opened + 1, [&] {
            ++opened;
            if (opened < count) {
                next();
                window->ToolButton1Click();
                if (liveWhenReturning) liveWhenReturning->push_back(rlTeskTr::detail::liveCount());
            } else {
                last();
            }
        });
    };
    next();
    window->ToolButton1Click();
    if (liveWhenReturning) liveWhenReturning->push_back(rlTeskTr::detail::liveCount());
    EXPECT_EQ(opened, count);
}
}  // namespace

TEST(ClosingTheMainWindow, EndsEveryWaitingPrintAndGivesTheMemoryBack) {
    // No pixmap cache: it keeps drawn icons up to its own limit, and the key of every icon it ever
    // held, even past clear(); each preview window's icons are new ones.
    QPixmapCache::setCacheLimit(0);
    auto window = std::make_unique<TFormTeskTransmissao>();
    window->memDcr->setPlainText(
        QStringLiteral("Lote 12 da quadra 4, com 360 m², confrontando com a Rua das Flores"));
    window->edtTransm->setText(QStringLiteral("JOSE DA SILVA"));

    // Two rounds of a hundred previews, closed one by one, so that the font, glyph and layout
    // caches that live as long as the program have their size. The second measures what one run
    // holds while its preview is open.
    openNested(window.get(), 100, closeEveryPreview);
    deleteEveryPreview();
    ASSERT_EQ(rlTeskTr::detail::liveCount(), 0);
    int64_t allOpen = 0;
    openNested(window.get(), 100, [&] {
        allOpen = settledBytesInUse();
        closeEveryPreview();
    });
    deleteEveryPreview();
    ASSERT_EQ(rlTeskTr::detail::liveCount(), 0);
    const int64_t before = settledBytesInUse();
    const int64_t oneRun = (allOpen - before) / 100;
    ASSERT_GT(oneRun, 0) << "all open " << allOpen << " before " << before;

    std::vector<int> liveWhenReturning;
    openNested(
        window.get(), 100, [&] { window->close(); }, &liveWhenReturning);  // the close box
    EXPECT_TRUE(framework::Application::instance()->isTerminating());
    ASSERT_EQ(liveWhenReturning.size(), 100u);
    // Innermost first: after each return one report form fewer is left.
    for (size_t i = 0; i < liveWhenReturning.size(); ++i)
        EXPECT_EQ(liveWhenReturning[i], int(99 - i)) << "return " << i;
    EXPECT_EQ(rlTeskTr::detail::liveCount(), 0);
    EXPECT_EQ(PreviewWindow::windows().size(), 100) << "the preview windows stay until the program ends";

    deleteEveryPreview();
    const int64_t after = settledBytesInUse();
    // Settled, the count comes back to within a few kilobytes. Less than a fiftieth of one run's
    // memory may stay for all hundred runs together, so that a part of every report form or
    // preview left behind shows.
    EXPECT_LT(after - before, oneRun / 50)
        << "before " << before << " after " << after << " one run " << oneRun;
    window.reset();
}
