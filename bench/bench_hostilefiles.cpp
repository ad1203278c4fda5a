// Report files made to hurt, against the typical form's: the time from loading the file to its
// first page drawn as the preview draws it at "Zoom to width" on a 1280-pixel screen, or to the
// refusal of a file whose page would take too long to draw.
#include "clerkinput.h"
#include "reportfile.h"
#include "reportfile_p.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

namespace {

// The part of the page area that a first paint covers, and the page's scale at zoom to width.
constexpr QSize kExposed(1180, 900);
constexpr double kZoomToWidth = 0.9 * 1280 / 794;

report::DrawOp fill(const QRect& rect) {
    report::DrawOp op;
    op.kind = report::DrawOp::Kind::Fill;
    op.rect = rect;
    op.color = Qt::black;
    return op;
}

report::DrawOp text(QPoint baseline, double points) {
    report::DrawOp op;
    op.kind = report::DrawOp::Kind::Text;
    op.from = baseline;
    op.text = QStringLiteral("Transmissão de bens imóveis");
    op.font.pointSize = points;
    op.color = Qt::black;
    return op;
}

QByteArray pageOf(int count, const std::function<report::DrawOp(int)>& make) {
    report::PageStore store(QStringLiteral("hostile"));
    report::StoredPage& page = store.newPage(QSize(794, 1123), 96, 96);
    for (int i = 0; i < count; ++i) page.add(make(i));
    return report::encodeReportFile(store);
}

// The file's bytes with every 4-byte run from replaced by to, and the checksum made again: a page
// that the writer would refuse, written as a hostile program would.
QByteArray moved(const QByteArray& file, const QByteArray& from, const QByteArray& to) {
    QByteArray body = file.mid(report::detail::kReportFileHeaderSize);
    for (qsizetype at = body.indexOf(from); at >= 0; at = body.indexOf(from, at + to.size()))
        body.replace(at, from.size(), to);
    QByteArray result = file.left(12);
    char checksum[4];
    qToLittleEndian<quint32>(report::detail::reportFileChecksum(body), checksum);
    result.append(checksum, 4);
    return result + body;
}

struct HostileFiles {
    QTemporaryDir dir;
    QString typical = dir.filePath(QStringLiteral("typical.QRP"));
    QString smallFills = dir.filePath(QStringLiteral("small-fills.QRP"));
    QString fillsOffThePage = dir.filePath(QStringLiteral("off-the-page.QRP"));
    QString hugeTexts = dir.filePath(QStringLiteral("huge-texts.QRP"));
    QString pageSizedFills = dir.filePath(QStringLiteral("page-sized-fills.QRP"));

    HostileFiles() {
        report::PageStore store;
        bench::printPath(bench::ClerkInput::typical(), store);
        report::saveReportFile(store, typical);
        write(smallFills,
              pageOf(1000000, [](int i) { return fill(QRect(i % 790, (i / 790) % 1120, 3, 3)); }));
        write(fillsOffThePage, pageOf(1000000, [](int) { return fill(QRect(5000, 0, 794, 1123)); }));
        // Written off the page in a 10-point font, then moved onto it in a 1,000-point one.
        const QByteArray texts =
            pageOf(10000, [](int i) { return text(QPoint(5000, 100 + i % 1000), 10); });
        QByteArray ten(8, '\0'), thousand(8, '\0');
        qToLittleEndian<double>(10.0, ten.data());
        qToLittleEndian<double>(1000.0, thousand.data());
        write(hugeTexts,
              moved(moved(texts, QByteArray("\x88\x13\0\0", 4), QByteArray("\0\0\0\0", 4)), ten, thousand));
        write(pageSizedFills, moved(pageOf(1000000, [](int) { return fill(QRect(5000, 0, 794, 1123)); }),
                                    QByteArray("\x88\x13\0\0", 4), QByteArray("\0\0\0\0", 4)));
    }

    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    }
};

HostileFiles& files() {
    static HostileFiles f;
    return f;
}

void LoadAndFirstPaint(benchmark::State& state, QString HostileFiles::*file) {
    const QString path = files().*file;
    QImage exposed(kExposed, QImage::Format_RGB32);
    double paintMs = 0;
    bool refused = false;
    for (auto _ : state) {
        try {
            const report::PageStore loaded = report::loadReportFile(path);
            QElapsedTimer paint;
            paint.start();
            exposed.fill(Qt::gray);
            QPainter painter(&exposed);
            painter.setClipRect(QRect(QPoint(0, 0), kExposed));
            loaded.page(0).replay(painter, kZoomToWidth, kZoomToWidth);
            painter.end();
            paintMs += static_cast<double>(paint.nsecsElapsed()) / 1e6;
        } catch (const report::ReportFileError&) {
            refused = true;
        }
        benchmark::DoNotOptimize(exposed.constBits());
    }
    state.counters["refused"] = refused;
    state.counters["paint_ms"] = benchmark::Counter(paintMs, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK_CAPTURE(LoadAndFirstPaint, typical, &HostileFiles::typical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadAndFirstPaint, millionSmallFills, &HostileFiles::smallFills)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadAndFirstPaint, millionFillsOffThePage, &HostileFiles::fillsOffThePage)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadAndFirstPaint, tenThousandHugeTexts, &HostileFiles::hugeTexts)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadAndFirstPaint, millionPageSizedFills, &HostileFiles::pageSizedFills)
    ->Unit(benchmark::kMillisecond);
