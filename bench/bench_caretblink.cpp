// What showing and editing the main window's year field costs: a year of four digits against one
// of 200,000. Each operation is followed by the painting that it asks for, as the event loop would
// do it before the next event.
#include "prTeskTr.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// The main window shown and active, the year field focused and holding a pasted year of the
// given length, the caret at its end.
class YearField {
public:
    explicit YearField(int digits) {
        window_.show();
        window_.activateWindow();
        active_ = QTest::qWaitForWindowActive(&window_);
        year = window_.edtAno;
        year->setFocus(Qt::OtherFocusReason);
        // Pasted, as the clerk would bring a long year in.
        QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(QString(digits, QLatin1Char('9')));
        QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    }

    bool ready(benchmark::State& state) const {
        if (!active_) state.SkipWithError("the window never became active");
        return active_;
    }

    // Paints what the last operation left to paint.
    static void paint() { QApplication::processEvents(); }

    QLineEdit* year = nullptr;

private:
    TFormTeskTransmissao window_;
    bool active_ = false;
};

// One blink: the field repaints the caret's rectangle, as the blink asks it to.
void CaretBlinkInYear(benchmark::State& state) {
    YearField field(int(state.range(0)));
    if (!field.ready(state)) return;
    const QRect caret = field.year->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    for (auto _ : state) field.year->repaint(caret);
    state.counters["digits"] = double(field.year->text().size());
}
BENCHMARK(CaretBlinkInYear)->Arg(4)->Arg(200000)->Unit(benchmark::kMicrosecond);

// A digit typed at the end and taken away again with Backspace: two edits.
void TypeAndEraseAtEnd(benchmark::State& state) {
    YearField field(int(state.range(0)));
    if (!field.ready(state)) return;
    for (auto _ : state) {
        QTest::keyClick(field.year, Qt::Key_1);
        YearField::paint();
        QTest::keyClick(field.year, Qt::Key_Backspace);
        YearField::paint();
    }
    state.counters["digits"] = double(field.year->text().size());
}
BENCHMARK(TypeAndEraseAtEnd)->Arg(4)->Arg(200000)->Unit(benchmark::kMicrosecond);

// A digit typed at the start and taken away again with Delete.
void TypeAndEraseAtStart(benchmark::State& state) {
    YearField field(int(state.range(0)));
    if (!field.ready(state)) return;
    QTest::keyClick(field.year, Qt::Key_Home);
    YearField::paint();
    for (auto _ : state) {
        QTest::keyClick(field.year, Qt::Key_1);
        YearField::paint();
        QTest::keyClick(field.year, Qt::Key_Left);
        QTest::keyClick(field.year, Qt::Key_Delete);
        YearField::paint();
    }
    state.counters["digits"] = double(field.year->text().size());
}
BENCHMARK(TypeAndEraseAtStart)->Arg(4)->Arg(200000)->Unit(benchmark::kMicrosecond);

// The caret moved by key there and by key back, the field painted after each move.
void moveThereAndBack(benchmark::State& state, Qt::Key there, Qt::Key back) {
    YearField field(int(state.range(0)));
    if (!field.ready(state)) return;
    for (auto _ : state) {
        QTest::keyClick(field.year, there);
        YearField::paint();
        QTest::keyClick(field.year, back);
        YearField::paint();
    }
}

// The caret to the start and back to the end: two moves, each across the whole year.
void HomeAndEnd(benchmark::State& state) {
    moveThereAndBack(state, Qt::Key_Home, Qt::Key_End);
}
BENCHMARK(HomeAndEnd)->Arg(4)->Arg(200000)->Unit(benchmark::kMicrosecond);

// The caret one place left and back right, at the end of the year.
void LeftAndRight(benchmark::State& state) {
    moveThereAndBack(state, Qt::Key_Left, Qt::Key_Right);
}
BENCHMARK(LeftAndRight)->Arg(4)->Arg(200000)->Unit(benchmark::kMicrosecond);

// A click into the middle of the field, the year scrolled to its end.
void ClickInYear(benchmark::State& state) {
    YearField field(int(state.range(0)));
    if (!field.ready(state)) return;
    const QPoint middle = field.year->rect().center();
    for (auto _ : state) {
        QTest::mouseClick(field.year, Qt::LeftButton, Qt::NoModifier, middle);
        YearField::paint();
    }
}
BENCHMARK(ClickInYear)->Arg(4)->Arg(200000)->Unit(benchmark::kMicrosecond);

// A selection made with the mouse: pressed near the right edge, dragged to the left edge.
void SelectWithMouse(benchmark::State& state) {
    YearField field(int(state.range(0)));
    if (!field.ready(state)) return;
    const QRect box = field.year->rect();
    const QPoint from(box.right() - 6, box.center().y());
    const QPoint to(box.left() + 6, box.center().y());
    for (auto _ : state) {
        QTest::mousePress(field.year, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(field.year, to);
        YearField::paint();
        QTest::mouseRelease(field.year, Qt::LeftButton, Qt::NoModifier, to);
        YearField::paint();
    }
}
BENCHMARK(SelectWithMouse)->Arg(4)->Arg(200000)->Unit(benchmark::kMicrosecond);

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
