// Replaying the stored page of the transfer form onto an A4 image at 96 dpi and onto Qt's PDF
// output at 600 dpi, against the same operations drawn with plain QPainter calls.
#include "clerkinput.h"
#include "floorpage.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr int kPdfDpi = 600;

const report::StoredPage& typicalPage() {
    static const report::PageStore store = [] {
        report::PageStore s;
        bench::printPath(bench::ClerkInput::typical(), s);
        return s;
    }();
    return store.page(0);
}

QImage whitePage(const report::StoredPage& page) {
    QImage image(page.sizeDots(), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(page.dpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(page.dpiY() / 0.0254));
    image.fill(Qt::white);
    return image;
}

// Draws onto a PDF document of one A4 page at 600 dpi held in memory; returns its size.
template <class Draw>
qint64 pdfPage(Draw draw) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(kPdfDpi);
    QPainter painter(&writer);
    draw(painter);
    painter.end();
    return buffer.size();
}

// One drawing each; the benchmarks repeat them and bench/instructions.py counts their instructions.
[[gnu::noinline]] QImage replayOntoImage(const report::StoredPage& page) {
    QImage image = whitePage(page);
    QPainter painter(&image);
    page.replay(painter);
    return image;
}

[[gnu::noinline]] QImage drawOntoImage(const bench::PlainOps& ops, const report::StoredPage& page) {
    QImage image = whitePage(page);
    QPainter painter(&image);
    ops.draw(painter);
    return image;
}

[[gnu::noinline]] qint64 replayOntoPdf(const report::StoredPage& page) {
    const double scale = kPdfDpi / page.dpiX();
    return pdfPage([&](QPainter& painter) { page.replay(painter, scale, scale); });
}

[[gnu::noinline]] qint64 drawOntoPdf(const bench::PlainOps& ops) {
    return pdfPage([&](QPainter& painter) { ops.draw(painter); });
}

void Replay_Image96(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(replayOntoImage(typicalPage()).constBits());
}

void Replay_Image96_Floor(benchmark::State& state) {
    const bench::PlainOps ops(typicalPage(), 1.0);
    for (auto _ : state) benchmark::DoNotOptimize(drawOntoImage(ops, typicalPage()).constBits());
}

void Replay_Pdf600(benchmark::State& state) {
    qint64 bytes = 0;
    for (auto _ : state) bytes = replayOntoPdf(typicalPage());
    state.counters["bytes"] = static_cast<double>(bytes);
}

void Replay_Pdf600_Floor(benchmark::State& state) {
    const bench::PlainOps ops(typicalPage(), kPdfDpi / typicalPage().dpiX());
    qint64 bytes = 0;
    for (auto _ : state) bytes = drawOntoPdf(ops);
    state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(Replay_Image96)->Unit(benchmark::kMicrosecond);
BENCHMARK(Replay_Image96_Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(Replay_Pdf600)->Unit(benchmark::kMicrosecond);
BENCHMARK(Replay_Pdf600_Floor)->Unit(benchmark::kMicrosecond);
