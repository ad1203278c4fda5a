// With two monitors, the error box comes up on the monitor of the window that was active.
// Run with the offscreen platform configured for two screens (two_screens.json).
#include "messagebox_p.h"
#include "test_fixture.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace {

TEST_F(ApplicationTest, ErrorBoxComesUpOnTheActiveWindowsScreen) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    QScreen* right = screens.at(1);
    ASSERT_NE(QGuiApplication::primaryScreen(), right);

    framework::detail::setMessageBoxHook({});
    QWidget window;
    window.resize(300, 200);
    window.move(right->geometry().center() - QPoint(150, 100));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(window.screen(), right);

    QRect boxGeometry;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        boxGeometry = box->frameGeometry();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(20);
    framework::guarded([] { throw framework::Error(QStringLiteral("Falha na impressora")); });

    ASSERT_FALSE(boxGeometry.isNull());
    EXPECT_TRUE(right->geometry().contains(boxGeometry)) << boxGeometry.x() << "," << boxGeometry.y();
}

}  // namespace
