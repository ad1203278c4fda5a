// Closing the main window while a hundred previews wait: the program ends without a question,
// every run destroys its report form, innermost first, and the memory they took comes back.
// The application cannot be brought back from its end, so this is a process of its own.
#include "application.h"
#include "memo.h"
#include "prTeskTr.h"
#include "previewwindow.h"
#include "rlTeskTr.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <QLineEdit>
#include <QPixmapCache>
#include <QTimer>
#include <functional>
#include <memory>

using report::PreviewWindow;

namespace {
// Heap in use, without the pixmap cache, which keeps drawn icons up to its own limit.
size_t heapInUse() {
    QPixmapCache::clear();
    return mallinfo2().uordblks;
}

void whenPreviewCount(int count, std::function<void()> step) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        const QList<PreviewWindow*> windows = PreviewWindow::windows();
        if (windows.size() >= count && windows.back()->isReady()) {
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
                if (liveWhenReturning) liveWhenReturning->push_back(TFormRelTeskTransmissao::liveCount());
            } else {
                last();
            }
        });
    };
    next();
    window->ToolButton1Click();
    if (liveWhenReturning) liveWhenReturning->push_back(TFormRelTeskTransmissao::liveCount());
    EXPECT_EQ(opened, count);
}
}  // namespace

TEST(ClosingTheMainWindow, EndsEveryWaitingPrintAndGivesTheMemoryBack) {
    auto window = std::make_unique<TFormTeskTransmissao>();
    window->memDcr->setPlainText(
        QStringLiteral("Lote 12 da quadra 4, com 360 m², confrontando com a Rua das Flores"));
    window->edtTransm->setText(QStringLiteral("JOSE DA SILVA"));

    // A first round of a hundred previews, closed one by one, so that the font, glyph and layout
    // caches that live as long as the program have their size.
    openNested(window.get(), 100, [] {
        for (PreviewWindow* w : PreviewWindow::windows()) w->close();
    });
    for (PreviewWindow* w : PreviewWindow::windows()) delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(TFormRelTeskTransmissao::liveCount(), 0);
    const size_t before = heapInUse();

    std::vector<int> liveWhenReturning;
    openNested(
        window.get(), 100, [&] { window->close(); }, &liveWhenReturning);  // the close box
    EXPECT_TRUE(framework::Application::instance()->isTerminating());
    ASSERT_EQ(liveWhenReturning.size(), 100u);
    // Innermost first: after each return one report form fewer is left.
    for (size_t i = 0; i < liveWhenReturning.size(); ++i)
        EXPECT_EQ(liveWhenReturning[i], int(99 - i)) << "return " << i;
    EXPECT_EQ(TFormRelTeskTransmissao::liveCount(), 0);
    EXPECT_EQ(PreviewWindow::windows().size(), 100) << "the preview windows stay until the program ends";

    for (PreviewWindow* w : PreviewWindow::windows()) delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const size_t after = heapInUse();
    EXPECT_LE(double(after), double(before) * 1.10) << "before " << before << " after " << after;
    window.reset();
}
