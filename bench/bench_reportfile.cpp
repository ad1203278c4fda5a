// Saving and loading the report file of the transfer form's page, against writing and reading
// the same bytes with a plain QFile. The program saves through QSaveFile (a temporary file, synced
// to disk, then renamed over the old one); writing the same bytes the same way shows what of the
// difference is that safety rather than the encoding.
#include "clerkinput.h"
#include "reportfile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

struct ReportFiles {
    QTemporaryDir dir;
    report::PageStore store;
    QByteArray bytes;
    QString saved;  // written by the program's own save
    QString plain;  // written with QFile

    ReportFiles()
        : saved(dir.filePath(QStringLiteral("tesk.QRP"))), plain(dir.filePath(QStringLiteral("plain.QRP"))) {
        bench::printPath(bench::ClerkInput::typical(), store);
        bytes = report::encodeReportFile(store);
        report::saveReportFile(store, saved);
        QFile file(plain);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    }
};

ReportFiles& files() {
    static ReportFiles f;
    return f;
}

// One saving or loading each; the benchmarks repeat them and bench/instructions.py counts their
// instructions. The program's own are report::saveReportFile and report::loadReportFile.
[[gnu::noinline]] bool saveWithQFile(const ReportFiles& f) {
    QFile file(f.plain);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(f.bytes) == f.bytes.size();
}

[[gnu::noinline]] bool saveWithQSaveFile(const ReportFiles& f) {
    QSaveFile file(f.plain);
    return file.open(QIODevice::WriteOnly) && file.write(f.bytes) == f.bytes.size() && file.commit();
}

[[gnu::noinline]] QByteArray loadWithQFile(const ReportFiles& f) {
    QFile file(f.plain);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SaveReportFile(benchmark::State& state) {
    ReportFiles& f = files();
    for (auto _ : state) report::saveReportFile(f.store, f.saved);
    state.counters["bytes"] = static_cast<double>(f.bytes.size());
}

void SaveReportFile_Floor(benchmark::State& state) {
    ReportFiles& f = files();
    for (auto _ : state)
        if (!saveWithQFile(f)) state.SkipWithError("cannot write");
    state.counters["bytes"] = static_cast<double>(f.bytes.size());
}

void SaveReportFile_Floor_QSaveFile(benchmark::State& state) {
    ReportFiles& f = files();
    for (auto _ : state)
        if (!saveWithQSaveFile(f)) state.SkipWithError("cannot write");
    state.counters["bytes"] = static_cast<double>(f.bytes.size());
}

void LoadReportFile(benchmark::State& state) {
    ReportFiles& f = files();
    for (auto _ : state) {
        const report::PageStore loaded = report::loadReportFile(f.saved);
        benchmark::DoNotOptimize(loaded.pages().data());
    }
}

void LoadReportFile_Floor(benchmark::State& state) {
    ReportFiles& f = files();
    for (auto _ : state) {
        const QByteArray data = loadWithQFile(f);
        if (data.size() != f.bytes.size()) state.SkipWithError("cannot read");
        benchmark::DoNotOptimize(data.constData());
    }
}

}  // namespace

BENCHMARK(SaveReportFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveReportFile_Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveReportFile_Floor_QSaveFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadReportFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadReportFile_Floor)->Unit(benchmark::kMicrosecond);
