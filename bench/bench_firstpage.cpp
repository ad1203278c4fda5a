// From the print command to the preview window's first painted page: compose, create and fill the
// report form, open its preview, generate the page and paint it. Floor: Qt's own print preview
// dialog, its page drawn in paintRequested the plain way (the print path's floor), shown until the
// first paint of its page view.
#include "clerkinput.h"
#include "composition.h"
#include "floorpage.h"
#include "label.h"
#include "previewwindow_p.h"
#include "quickrep.h"
#include "richtext.h"
#include "rlTeskTr.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QPaintEvent>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <functional>
#include <memory>

namespace {

using bench::ClerkInput;

// Sees the first paint of a widget that isPage accepts, lets it be done, and tells how long it
// took from the watch's start to the end of that paint; then calls whenPainted.
class FirstPaint : public QObject {
public:
    FirstPaint(std::function<bool(QWidget*)> isPage, std::function<void(QWidget*)> whenPainted)
        : isPage_(std::move(isPage)), whenPainted_(std::move(whenPainted)) {
        qApp->installEventFilter(this);
        timer_.start();
    }
    ~FirstPaint() override { qApp->removeEventFilter(this); }

    bool painted() const { return seconds_ >= 0; }
    double seconds() const { return seconds_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (painted() || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!isPage_(widget)) return false;
        seconds_ = 0;  // from here on this watch lets every event through
        QCoreApplication::sendEvent(widget, event);
        seconds_ = static_cast<double>(timer_.nsecsElapsed()) / 1e9;
        whenPainted_(widget);
        return true;
    }

private:
    std::function<bool(QWidget*)> isPage_;
    std::function<void(QWidget*)> whenPainted_;
    QElapsedTimer timer_;
    double seconds_ = -1;
};

void closeLater(QWidget* window) {
    QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

void FirstPage(benchmark::State& state) {
    const ClerkInput in = ClerkInput::typical();
    for (auto _ : state) {
        FirstPaint watch(
            [](QWidget* w) {
                auto* window = qobject_cast<report::PreviewWindow*>(w->window());
                return window && report::detail::isReady(*window) && w == report::detail::pageView(*window);
            },
            [](QWidget* w) { closeLater(w->window()); });
        {
            // What the print command does: compose, create and fill a form, preview it.
            using namespace composition;
            const QString declaration =
                ComposeDeclaration(in.emQue, in.adquire, in.escritura, in.importancia);
            const auto form = std::make_unique<TFormRelTeskTransmissao>(nullptr);
            form->qrlDcr->setLinesText(in.dcr);
            form->qrlComplem->setLinesText(declaration);
            form->qrlData->setCaption(ComposeDateLine(in.day, in.month, in.year));
            form->qrlTransm->setCaption(ComposeTransmCaption(in.transm));
            form->qrlAdq->setCaption(ComposeAdqCaption(in.adq));
            form->qrlTitular->setCaption(ComposeTitularCaption(in.titular));
            form->QuickRep1->Preview();
        }
        if (!watch.painted()) {
            state.SkipWithError("the preview closed before its page was painted");
            break;
        }
        state.SetIterationTime(watch.seconds());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void FirstPage_Floor(benchmark::State& state) {
    const ClerkInput input = ClerkInput::typical();
    const bench::FloorPage page = bench::FloorPage::fromForm();
    // A program with Qt's preview keeps its printer; at screen resolution the floor's 96 dpi
    // drawing is the page's size.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    for (auto _ : state) {
        bool closed = false;
        std::unique_ptr<QPrintPreviewDialog> dialog;
        FirstPaint watch(
            [&dialog](QWidget* w) {
                return dialog && w->window() == dialog.get() &&
                       qobject_cast<QGraphicsView*>(w->parentWidget());
            },
            [](QWidget* w) { closeLater(w->window()); });
        dialog = std::make_unique<QPrintPreviewDialog>(&printer);
        QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested,
                         [&](QPrinter* p) { bench::drawFloorPage(page, input, *p); });
        QObject::connect(dialog.get(), &QDialog::finished, [&closed] { closed = true; });
        dialog->showMaximized();
        while (!closed && dialog->isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        if (!watch.painted()) {
            state.SkipWithError("the dialog closed before its page was painted");
            break;
        }
        state.SetIterationTime(watch.seconds());
        dialog.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace

BENCHMARK(FirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstPage_Floor)->UseManualTime()->Unit(benchmark::kMillisecond);
