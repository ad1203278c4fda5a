// The application's style makes the overflow buttons' pictures of tool bars and menu bars when they
// are first drawn, not when the bars are built; drawn, they are the platform style's own.
#include "lazyicon_p.h"
#include "test_fixture.h"

#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// The image-format plugins (and Qt's SVG module) this process has loaded.
QStringList loadedImagePlugins() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("(cannot read /proc/self/maps)")};
    QStringList plugins;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/") || line.contains("libQt6Svg"))
            plugins << QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1));
    plugins.removeDuplicates();
    return plugins;
}

QImage asImage(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

#if defined(Q_OS_LINUX)
// Each test runs in a process of its own, so nothing before it has loaded a plugin.
TEST_F(ApplicationTest, BuildingAndShowingAWindowWithToolAndMenuBarsLoadsNoImagePlugin) {
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&Arquivo"));
    QToolBar* bar = window.addToolBar(QStringLiteral("bar"));
    bar->addAction(QStringLiteral("Imprimir"));
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.repaint();
    EXPECT_EQ(loadedImagePlugins().join(u' ').toStdString(), "");

    // The check sees a plugin once one is loaded: the overflow picture, made at last, loads them.
    const QIcon overflow = app().style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    EXPECT_FALSE(overflow.pixmap(16).isNull());
    EXPECT_FALSE(loadedImagePlugins().isEmpty());
}
#endif

TEST_F(ApplicationTest, OverflowPicturesAreThePlatformStylesOwnWhenDrawn) {
    const auto* ours = qobject_cast<const QProxyStyle*>(app().style());
    ASSERT_NE(ours, nullptr);
    std::unique_ptr<QStyle> platform(QStyleFactory::create(ours->baseStyle()->name()));
    ASSERT_NE(platform, nullptr);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon lazy = app().style()->standardIcon(which);
        const QIcon theirs = platform->standardIcon(which);
        ASSERT_FALSE(theirs.isNull()) << which;
        EXPECT_FALSE(lazy.isNull()) << which;
        EXPECT_EQ(lazy.availableSizes(), theirs.availableSizes()) << which;
        for (const int size : {8, 16, 32})
            EXPECT_EQ(asImage(lazy.pixmap(size)), asImage(theirs.pixmap(size))) << which << " at " << size;
    }
    // Every other picture is the platform style's, made at once.
    const QIcon trash = app().style()->standardIcon(QStyle::SP_TrashIcon);
    EXPECT_EQ(asImage(trash.pixmap(16)), asImage(platform->standardIcon(QStyle::SP_TrashIcon).pixmap(16)));
}

TEST_F(ApplicationTest, LazyIconIsMadeOnceOnFirstUseAndSharedByItsCopies) {
    int made = 0;
    auto* engine = new framework::detail::InspectableLazyIconEngine([&made] {
        ++made;
        QPixmap red(8, 8);
        red.fill(Qt::red);
        return QIcon(red);
    });
    const QIcon icon(engine);
    const QIcon copy = icon;
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(engine->isMade());
    EXPECT_EQ(copy.pixmap(8).toImage().pixelColor(4, 4), QColor(Qt::red));
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(8, 8)});
    QImage painted(8, 8, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::white);
    QPainter painter(&painted);
    icon.paint(&painter, QRect(0, 0, 8, 8));
    painter.end();
    EXPECT_EQ(painted.pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(made, 1);

    const QIcon nothing(new framework::LazyIconEngine([] { return QIcon(); }));
    EXPECT_TRUE(nothing.isNull());
    EXPECT_TRUE(nothing.pixmap(16).isNull());
}

}  // namespace
