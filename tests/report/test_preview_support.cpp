/*
 * Draws a small banded report and drives preview windows from timers while a test is blocked
 * inside runPreview. One layout calculation feeds both the drawing and the positions tests expect,
 * so the two agree as long as orientation and band heights stay unchanged between them. The window
 * helpers rest on a polling timer that must be armed before the blocking call, since only the
 * event loop running inside that call can fire it.
 */
#include "test_preview_support.h"

#include "textmetrics.h"

#include "host.h"
#include "pagecanvas.h"
#include "preview.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <memory>

namespace testing_support {

QSizeF FakeReport::paperSizeTenths() const {
    return pageOrientation == QPageLayout::Portrait ? QSizeF(2100, 2970) : QSizeF(2970, 2100);
}

// Default bands in landscape: the limit is 2100 - 100 = 2000, so bands start at 100 and 804; after
// the second, y is 1979, and 709 does not fit in the remaining 21, so the third goes to page 1 at
// 100. In portrait the limit is 2870 and all three fit.
std::vector<std::pair<int, double>> FakeReport::layout() const {
    const double bottomLimit = paperSizeTenths().height() - kTopMargin;
    std::vector<std::pair<int, double>> result;
    int page = -1;
    double y = 0;
    for (double height : bandHeights) {
        // A band taller than a whole page still gets placed, at the top of a new page, and runs
        // past the limit.
        if (page < 0 || bottomLimit - y < height) {
            ++page;
            y = kTopMargin;
        }
        result.emplace_back(page, y);
        y += height;
    }
    return result;
}

std::pair<int, QPointF> FakeReport::textPlace(int band) const {
    const auto [page, top] = layout().at(static_cast<size_t>(band));
    return {page, QPointF(kLeftMargin + 100, top + 150)};
}

QImage FakeReport::pictureImage() {
    QImage image(16, 12, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 16, y * 20, (x + y) % 2 ? 255 : 0));
    return image;
}

bool FakeReport::generate(report::PageStore& store, const report::OutputDevice& device,
                          const std::function<bool()>& cancelled) {
    ++generations;
    lastMapping = device.mapping;
    generating_ = true;
    // Clears the flag on every way out: success, cancellation or a throw from here on.
    const std::unique_ptr<bool, void (*)(bool*)> done(&generating_, [](bool* g) { *g = false; });
    if (failure) throw framework::Error(*failure);
    int pageIndex = -1;
    report::StoredPage* current = nullptr;
    // Worked out once, so a beforeBand that changes the orientation does not move the bands of
    // this run.
    const auto places = layout();
    for (size_t band = 0; band < bandHeights.size(); ++band) {
        // Asked before each band, so a cancel raised while the last band is drawn goes unnoticed
        // and the run returns true. Pages already begun stay in the store.
        if (cancelled()) {
            ++cancelledGenerations;
            return false;
        }
        if (beforeBand) beforeBand(static_cast<int>(band));
        const auto [page, top] = places[band];
        if (page != pageIndex) {
            current = &store.newPage(device.pageSizeDots, device.mapping.dpiX, device.mapping.dpiY);
            pageIndex = page;
        }
        report::PageCanvas canvas(*current, device);
        const double height = bandHeights[band];
        canvas.fill(QRectF(kLeftMargin, top, 1701, height), QColor(250, 250, 235));
        const report::TextMetrics metrics(font);
        const QString text = QStringLiteral("Band %1").arg(band + 1);
        // textPlace gives the top of the line box; adding the ascent turns it into the baseline.
        canvas.text(textPlace(static_cast<int>(band)).second + QPointF(0, metrics.ascent()), text, metrics,
                    metrics.width(text), Qt::black);
        canvas.line(QPointF(kLeftMargin, top + height - 20), QPointF(kLeftMargin + 1701, top + height - 20),
                    Qt::black);
        if (band == 1) canvas.picture(QRectF(kLeftMargin + 300, top + 300, 400, 300), pictureImage());
    }
    return true;
}

QList<report::PreviewWindow*> openPreviews() {
    QList<report::PreviewWindow*> result;
    for (report::PreviewWindow* w : report::PreviewWindow::windows())
        if (!w->isClosed()) result << w;
    return result;
}

void when(std::function<bool()> condition, std::function<void()> action, int timeoutMs) {
    auto* timer = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, started, condition, action, timeoutMs] {
        if (condition()) {
            // Retired before the action, which may run a nested event loop in which a live timer
            // would fire again. Deferred deletion keeps this running lambda and its captures
            // alive.
            timer->deleteLater();
            timer->stop();
            action();
        } else if (started->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "timed out waiting in the preview; closing every window";
            // Closing the windows lets a blocked runPreview return instead of hanging the test.
            for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        }
    });
    timer->start(5);
}

void previewWith(report::ReportSource& report, const std::function<void(report::PreviewWindow&)>& whileOpen) {
    // Lets nested calls tell their own window from those already open; these pointers are only
    // compared.
    const QList<report::PreviewWindow*> before = openPreviews();
    when(
        [before] {
            for (report::PreviewWindow* w : openPreviews())
                if (!before.contains(w) && report::detail::isReady(*w)) return true;
            return false;
        },
        [before, whileOpen] {
            for (report::PreviewWindow* w : openPreviews()) {
                if (before.contains(w)) continue;
                // whileOpen may close or destroy the window, so it is checked before being touched
                // again.
                QPointer<report::PreviewWindow> window(w);
                whileOpen(*w);
                if (window && !window->isClosed()) window->close();
                return;
            }
        });
    report::runPreview(report);
}

MessageBoxCatcher::MessageBoxCatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // A box already dismissed can still be listed; skipping hidden ones avoids recording
            // it twice.
            if (!box || !box->isVisible()) continue;
            boxes_.push_back({box->windowTitle(), box->text(), box->icon()});
            box->done(QMessageBox::Ok);
        }
    });
    timer_.start(5);
}

QString testOutputDir(const QString& name) {
    QString base = qEnvironmentVariable("TESK_TEST_OUTPUT");
    if (base.isEmpty()) base = QDir::tempPath() + QStringLiteral("/tesk-test-output");
    const QString path = base + QLatin1Char('/') + name;
    // Results of an earlier run must not satisfy a test, so a second call with the same name also
    // deletes the first call's files.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

}  // namespace testing_support
