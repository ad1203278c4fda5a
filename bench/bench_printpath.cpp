// The print path without windows (compose, create and fill the report form, generate its page)
// against the same texts and emblem drawn with plain QPainter and QTextLayout onto a recording.
#include "clerkinput.h"
#include "floorpage.h"
#include "recordingdevice.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

using bench::ClerkInput;

int textRuns(const report::StoredPage& page) {
    int runs = 0;
    for (const report::DrawOp& op : page.ops())
        runs += op.kind == report::DrawOp::Kind::Text && !op.text.isEmpty();
    return runs;
}

void PrintPath(benchmark::State& state, ClerkInput (*make)()) {
    const ClerkInput input = make();
    report::PageStore store;
    for (auto _ : state) {
        bench::printPath(input, store);
        benchmark::DoNotOptimize(store.page(0).ops().data());
    }
    state.counters["runs"] = textRuns(store.page(0));
    state.counters["ops"] = static_cast<double>(store.page(0).ops().size());
}

void PrintPath_Floor(benchmark::State& state, ClerkInput (*make)()) {
    const ClerkInput input = make();
    const bench::FloorPage page = bench::FloorPage::fromForm();
    bench::RecordingDevice device(page.sizeDots, 96);
    for (auto _ : state) {
        bench::drawFloorPage(page, input, device);
        benchmark::DoNotOptimize(device.ops().data());
    }
    state.counters["runs"] = device.count(bench::RecordedOp::Kind::Text);
    state.counters["ops"] = static_cast<double>(device.ops().size());
}

// The typical form with years no one would type, pasted into the unlimited year field.
ClerkInput withAMillionAccents() {
    ClerkInput input = ClerkInput::typical();
    input.year = QStringLiteral("2024") + QString(1000000, QChar(0x0301));
    return input;
}

ClerkInput withTenMegabytesOfCjk() {
    ClerkInput input = ClerkInput::typical();
    input.year = QString(10 * 1024 * 1024, QChar(0x4E2D));
    return input;
}

// The page that the print path made, drawn as the preview draws it at each repaint.
void PrintPath_FirstPaint(benchmark::State& state, ClerkInput (*make)()) {
    report::PageStore store;
    bench::printPath(make(), store);
    const report::StoredPage& page = store.page(0);
    for (auto _ : state) {
        const QImage image = page.toImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}

}  // namespace

BENCHMARK_CAPTURE(PrintPath, hostileAccents, &withAMillionAccents)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrintPath, hostileCjk, &withTenMegabytesOfCjk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrintPath_FirstPaint, typical, &ClerkInput::typical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrintPath_FirstPaint, hostileAccents, &withAMillionAccents)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrintPath_FirstPaint, hostileCjk, &withTenMegabytesOfCjk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrintPath, typical, &ClerkInput::typical)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PrintPath_Floor, typical, &ClerkInput::typical)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PrintPath, longest, &ClerkInput::longest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PrintPath_Floor, longest, &ClerkInput::longest)->Unit(benchmark::kMicrosecond);
