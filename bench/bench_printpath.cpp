// The print path without windows (compose, create and fill the report form, generate its page)
// against the same texts and emblem drawn with plain QPainter and QTextLayout onto a recording.
#include "clerkinput.h"
#include "floorpage.h"
#include "recordingdevice.h"

#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_CAPTURE(PrintPath, typical, &ClerkInput::typical)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PrintPath_Floor, typical, &ClerkInput::typical)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PrintPath, longest, &ClerkInput::longest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PrintPath_Floor, longest, &ClerkInput::longest)->Unit(benchmark::kMicrosecond);
