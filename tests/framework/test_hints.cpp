// Hint timings: up 500 ms after the pointer enters a control, at once from one control to the
// next while a hint is up, gone after 2500 ms.
#include "test_fixture.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>

namespace {

TEST_F(ApplicationTest, HintComesUpHalfASecondAfterThePointerRestsOnTheControl) {
    QWidget window;
    window.setToolTip(QStringLiteral("Imprimir"));
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::mouseMove(&window, QPoint(20, 20));
    QTest::qWait(350);
    EXPECT_FALSE(QToolTip::isVisible());
    QTest::qWait(300);
    EXPECT_TRUE(QToolTip::isVisible());
}

TEST_F(ApplicationTest, HintGoesAwayAfterTwoAndAHalfSeconds) {
    QWidget window;
    window.setToolTip(QStringLiteral("Fechar"));
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // What the application sends when the pointer has rested on the control.
    QHelpEvent hint(QEvent::ToolTip, QPoint(10, 10), window.mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(&window, &hint);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Fechar"));

    QTest::qWait(2000);
    EXPECT_TRUE(QToolTip::isVisible());
    QTest::qWait(1000);
    EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace
