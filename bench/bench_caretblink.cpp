// What one blink of the caret costs in the main window's year field: the field repaints the
// caret's rectangle, as the blink asks it to. A year of four digits against one of 200,000.
#include "prTeskTr.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

void CaretBlinkInYear(benchmark::State& state) {
    TFormTeskTransmissao window;
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        state.SkipWithError("the window never became active");
        return;
    }
    QLineEdit* year = window.edtAno;
    year->setFocus(Qt::OtherFocusReason);
    // Pasted, as the clerk would bring a long year in.
    QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(QString(int(state.range(0)), QLatin1Char('9')));
    QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    const QRect caret = year->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    for (auto _ : state) year->repaint(caret);
    state.counters["digits"] = double(year->text().size());
}
BENCHMARK(CaretBlinkInYear)->Arg(4)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
