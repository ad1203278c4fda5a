// Hint timings: up 500 ms after the pointer enters a control, at once from one control to the
// next while a hint is up, gone after 2500 ms.
#include "test_fixture.h"

#include <QElapsedTimer>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <functional>

namespace {

// Processes events until condition() holds; returns the milliseconds that took, or -1 when it still
// does not hold after timeoutMs.
qint64 msUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return -1;
        QTest::qWait(2);
    }
    return timer.elapsed();
}

// Shows window, carrying hint, as the active window; false when it does not become active.
bool showActiveWithHint(QWidget& window, const QString& hint) {
    window.setToolTip(hint);
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

TEST_F(ApplicationTest, HintComesUpHalfASecondAfterThePointerRestsOnTheControl) {
    QWidget window;
    ASSERT_TRUE(showActiveWithHint(window, QStringLiteral("Imprimir")));

    QTest::mouseMove(&window, QPoint(20, 20));
    const qint64 shownAfter = msUntil([] { return QToolTip::isVisible(); });
    ASSERT_GE(shownAfter, 0) << "the hint never came up";
    EXPECT_GE(shownAfter, 350) << "the hint was up too soon";
    EXPECT_LE(shownAfter, 650) << "the hint came up too late";
}

TEST_F(ApplicationTest, HintGoesAwayAfterTwoAndAHalfSeconds) {
    QWidget window;
    ASSERT_TRUE(showActiveWithHint(window, QStringLiteral("Fechar")));

    // What the application sends when the pointer has rested on the control.
    QHelpEvent hint(QEvent::ToolTip, QPoint(10, 10), window.mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(&window, &hint);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Fechar"));

    const qint64 goneAfter = msUntil([] { return !QToolTip::isVisible(); });
    ASSERT_GE(goneAfter, 0) << "the hint never went";
    EXPECT_GE(goneAfter, 2000) << "the hint went too soon";
    EXPECT_LE(goneAfter, 3000) << "the hint stayed too long";
}

}  // namespace
