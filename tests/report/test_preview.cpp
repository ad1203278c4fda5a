// The preview as the user meets it: the window that runPreview opens, its zoom, paging, keys and
// panels, the nesting of previews, cancelled and failing generations, and the report file
// commands with their dialogs and messages.
#include "application.h"
#include "preview.h"
#include "previewwindow_p.h"
#include "printing.h"
#include "reportfile.h"
#include "test_preview_support.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

using report::PreviewWindow;
using testing_support::FakeReport;
using testing_support::MessageBoxCatcher;
using testing_support::openPreviews;
using testing_support::previewWith;
using testing_support::when;

namespace {

const QSize kA4Portrait100(794, 1123);  // 210 x 297 mm at 96 pixels per inch

// The name is the object name of a label in the window, and it has to exist, because the result is
// used without a null check.
QString panel(const PreviewWindow& w, const char* name) {
    return w.findChild<QLabel*>(name)->text();
}
QToolButton* button(const PreviewWindow& w, const char* name) {
    return w.findChild<QToolButton*>(name);
}

// Resizes the window and waits until its page area has been laid out at the new size.
void resizeAndWait(PreviewWindow& w, QSize size) {
    w.resize(size);
    const report::PageArea* area = report::detail::pageArea(w);
    // A resize reaches the layout through the event loop, so a zoom read straight after resize()
    // could still belong to the old size. Both the window and the page area must have arrived. A
    // failed ASSERT here leaves this helper but not the test that called it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.size() == size && area->width() == size.width(); }, 10000))
        << "the window did not take " << size.width() << "x" << size.height();
}

// Waits until every message posted so far to the window (a queued command, say) has been handled.
void drainPosted(PreviewWindow& w) {
    // Posted events for one receiver are delivered in the order they were posted, at equal
    // priority. Once this queued call has run, commands queued earlier for the window have run
    // too, which lets a test claim that nothing happened.
    bool reached = false;
    QMetaObject::invokeMethod(
        &w, [&] { reached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached; }, 10000));
}

void destroyClosedWindows() {
    // Objects released with deleteLater wait for the event loop, and a test body runs outside of
    // one. Passing a null receiver delivers the pending deletions of all objects at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Goes through the top-level widgets of the application and not through openPreviews, so it also
// finds a window that is hidden but not yet destroyed.
bool anyPreviewWindowExists() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<PreviewWindow*>(w)) return true;
    return false;
}

// A report of three pages: no two of its bands fit on one page.
FakeReport threePages() {
    // A band of 2000 tenths is 200 mm high; two would need 400 mm and A4 has 297. With its default
    // bands the fake report puts all three on one portrait page.
    FakeReport fake;
    fake.bandHeights = {2000, 2000, 2000};
    return fake;
}

}  // namespace

// The fit column is 95 % of the smaller of the two ratios, the width column 90 % of the width
// ratio. For an area of 1000 by 800 the ratios are 1000 / 794 = 1.259 and 800 / 1123 = 0.712,
// which gives 67.7, so 68, and 113.4, so 113.
TEST(PreviewZoom, ZoomValuesForAnArea) {
    const struct {
        QSize area, page;
        int fit, width;
        QSize pictureAtWidth;
    } cases[] = {
        {{1000, 800}, kA4Portrait100, 68, 113, {901, 1273}},
        {{794, 1123}, kA4Portrait100, 95, 90, {719, 1015}},
        {{1920, 1000}, kA4Portrait100, 85, 218, {1735, 2452}},
        {{300, 2000}, kA4Portrait100, 36, 34, {274, 386}},
        {{1123, 794}, {1123, 794}, 95, 90, {1015, 719}},
        {{5, 1000}, {100, 100}, 5, 4, {8, 8}},  // 4.5 % rounds to the even 4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height());
        EXPECT_EQ(report::zoomToFitPercent(c.area, c.page), c.fit);
        EXPECT_EQ(report::zoomToWidthPercent(c.area, c.page), c.width);
        // The picture is the scaled page, rounded, plus 4 pixels each way. At 113 % the width 794
        // becomes 897.2, so 897 + 4 = 901, and the height 1123 becomes 1269 + 4 = 1273.
        EXPECT_EQ(report::pagePictureSize(c.page, c.width), c.pictureAtWidth);
    }
}

TEST(Preview, OpensMaximizedOnItsOwnWithThePageAtZoomToWidth) {
    FakeReport fake;
    // The expectations sit in a callback, and if that were never called the test would pass
    // without checking a thing. The flag is tested after the preview has ended.
    bool seen = false;
    previewWith(fake, [&](PreviewWindow& w) {
        seen = true;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Relatório de Tesk de Transmissão"));
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.parentWidget(), nullptr);
        EXPECT_FALSE(w.isModal());
        EXPECT_EQ(panel(w, "pagePanel"), QStringLiteral("Page 1 of 1"));
        EXPECT_EQ(panel(w, "progressPanel"), QStringLiteral("0%"));
        EXPECT_EQ(w.findChild<QLabel*>("progressPanel")->width(), 40);
        EXPECT_TRUE(w.findChild<QLabel*>("progressPanel")->alignment() & Qt::AlignRight);
        const QLabel* pagePanel = w.findChild<QLabel*>("pagePanel");
        // The panel is already wide enough for a two-digit count while it shows a single page, so
        // longer reports do not cut the text off.
        EXPECT_GE(pagePanel->width(),
                  pagePanel->fontMetrics().horizontalAdvance(QStringLiteral("Page 10 of 10")));

        EXPECT_TRUE(button(w, "zoomToWidth")->isChecked());
        EXPECT_FALSE(button(w, "zoomToFit")->isChecked());
        EXPECT_FALSE(button(w, "zoom100")->isChecked());
        EXPECT_TRUE(button(w, "printerSetup")->isEnabled());
        EXPECT_TRUE(button(w, "print")->isEnabled());

        const QSize area = report::detail::pageArea(w)->areaSize();
        // A guard against an area that has not been laid out yet, for which the zoom comparison
        // below would say little.
        ASSERT_GT(area.width(), 100);
        EXPECT_EQ(w.zoom(), report::zoomToWidthPercent(area, kA4Portrait100));
        EXPECT_EQ(report::detail::pageView(w)->size(), report::pagePictureSize(kA4Portrait100, w.zoom()));

        // The page carries the report: the first band's fill inside it, white paper in the margin.
        const QImage shown = report::detail::pageView(w)->grab().toImage();
        // Converts a place on the paper, in tenths of a millimetre, to a pixel of the grabbed
        // picture: 254 tenths are 96 pixels at 100 %, and the added pixel allows for the frame. At
        // 100 % x = 1000 gives 377.95, so 378 + 1 = 379.
        const auto at = [&](double xTenths, double yTenths) {
            return shown.pixelColor(qRound(xTenths * 96 / 254 * w.zoom() / 100) + 1,
                                    qRound(yTenths * 96 / 254 * w.zoom() / 100) + 1);
        };
        EXPECT_EQ(at(1000, 600), QColor(250, 250, 235));
        EXPECT_EQ(at(100, 1000), QColor(Qt::white));
        EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black)) << "the page has no frame";

        // A part drawn by itself, as when the page is scrolled or uncovered, is that part of the
        // whole page: across the frame, inside the first band's fill, across its edge.
        const QSize pictureSize = report::detail::pageView(w)->size();
        // The three parts are the top left corner with the frame, a piece from the middle and the
        // bottom right corner. Painting that starts from the clip rectangle instead of the page
        // origin would shift their contents.
        for (const QRect part : {QRect(0, 0, 40, 30), QRect(100, 150, 250, 120),
                                 QRect(pictureSize.width() - 30, pictureSize.height() - 20, 30, 20)}) {
            // QImage's == also compares the format, and a grab of a part may come in another one
            // than the full grab, so it is converted first.
            const QImage alone =
                report::detail::pageView(w)->grab(part).toImage().convertToFormat(shown.format());
            EXPECT_EQ(alone, shown.copy(part)) << part.x() << "," << part.y();
        }
    });
    EXPECT_TRUE(seen);
}

TEST(Preview, ToolbarOffersTheCommandsInOrderWithEnglishHints) {
    FakeReport fake;
    previewWith(fake, [&](PreviewWindow& w) {
        const QToolBar* toolbar = w.findChild<QToolBar*>();
        ASSERT_NE(toolbar, nullptr);
        // Hints are collected in toolbar order. An action with an icon contributes its tool-tip,
        // one without contributes its caption, which is why the list ends with "&Close".
        // Separators are counted apart, so their positions are not checked here.
        QStringList hints;
        int separators = 0;
        for (QAction* a : toolbar->actions()) {
            if (a->isSeparator()) {
                ++separators;
                continue;
            }
            hints << (a->icon().isNull() ? a->text() : a->toolTip());
            if (!a->icon().isNull()) {
                // An icon object can be non-null and still yield no image, for instance when its
                // file cannot be read; asking for a 24 pixel pixmap brings that out.
                EXPECT_FALSE(a->icon().pixmap(24).isNull()) << a->toolTip().toStdString();
            }
        }
        EXPECT_EQ(hints, (QStringList{QStringLiteral("Zoom to fit"), QStringLiteral("100%"),
                                      QStringLiteral("Zoom to width"), QStringLiteral("First page"),
                                      QStringLiteral("Previous page"), QStringLiteral("Next page"),
                                      QStringLiteral("Last page"), QStringLiteral("Printer setup"),
                                      QStringLiteral("Print"), QStringLiteral("Save Report"),
                                      QStringLiteral("Load Report"), QStringLiteral("&Close")}));
        EXPECT_EQ(separators, 4);
        EXPECT_EQ(button(w, "close")->toolButtonStyle(), Qt::ToolButtonTextOnly);
        EXPECT_TRUE(button(w, "print")->autoRaise());
    });
}

TEST(Preview, WhileGeneratingThePanelSaysPage1Of0AndPrintingWaits) {
    FakeReport fake;
    int checked = 0;
    // The hook runs inside the generation, which is the one time this state can be seen. It looks
    // at the first band alone, when no page is finished, hence the count of 0.
    fake.beforeBand = [&](int band) {
        if (band != 0) return;
        const QList<PreviewWindow*> windows = openPreviews();
        ASSERT_EQ(windows.size(), 1);
        const PreviewWindow& w = *windows.first();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.windowTitle(), fake.title);
        EXPECT_EQ(panel(w, "pagePanel"), QStringLiteral("Page 1 of 0"));
        EXPECT_FALSE(button(w, "print")->isEnabled());
        EXPECT_FALSE(button(w, "printerSetup")->isEnabled());
        // Reached only if the assertion on the window count held, because ASSERT leaves the lambda
        // and not the test. The comparison with 1 after the preview catches that as well as a hook
        // that never ran.
        ++checked;
    };
    previewWith(fake, [](PreviewWindow&) {});
    EXPECT_EQ(checked, 1);
}

// Page buttons and keys, the keys sent to the page area as the user's focus would: the window
// sees them before the scroll area does.
TEST(Preview, PageButtonsAndKeysTurnThePages) {
    enum Input { Button, Key };
    // Each row uses either buttonName or key with modifiers; the unused fields are null or 0. The
    // rows with modifiers show that Ctrl has to be the sole modifier to jump to the first or last
    // page: Ctrl+PageDown goes from 1 to 3, while Ctrl+Shift+PageDown goes to 2 like the plain
    // key.
    const struct {
        int pages;
        int start;
        Input input;
        const char* buttonName;
        int key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    } cases[] = {
        {1, 1, Button, "firstPage", 0, {}, 1},
        {1, 1, Button, "previousPage", 0, {}, 1},
        {1, 1, Button, "nextPage", 0, {}, 1},
        {1, 1, Button, "lastPage", 0, {}, 1},
        {1, 1, Key, nullptr, Qt::Key_PageDown, {}, 1},
        {1, 1, Key, nullptr, Qt::Key_PageUp, {}, 1},
        {1, 1, Key, nullptr, Qt::Key_End, {}, 1},
        {1, 1, Key, nullptr, Qt::Key_Home, {}, 1},
        {3, 1, Button, "nextPage", 0, {}, 2},
        {3, 3, Button, "nextPage", 0, {}, 3},
        {3, 2, Button, "previousPage", 0, {}, 1},
        {3, 1, Button, "previousPage", 0, {}, 1},
        {3, 1, Button, "lastPage", 0, {}, 3},
        {3, 3, Button, "firstPage", 0, {}, 1},
        {3, 1, Key, nullptr, Qt::Key_PageDown, {}, 2},
        {3, 1, Key, nullptr, Qt::Key_PageDown, Qt::ControlModifier, 3},
        {3, 1, Key, nullptr, Qt::Key_PageDown, Qt::ShiftModifier, 2},
        {3, 1, Key, nullptr, Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {3, 3, Key, nullptr, Qt::Key_PageUp, {}, 2},
        {3, 3, Key, nullptr, Qt::Key_PageUp, Qt::ControlModifier, 1},
        {3, 3, Key, nullptr, Qt::Key_PageUp, Qt::ControlModifier | Qt::AltModifier, 2},
        {3, 2, Key, nullptr, Qt::Key_Home, {}, 1},
        {3, 2, Key, nullptr, Qt::Key_End, {}, 3},
        {3, 2, Key, nullptr, Qt::Key_Home, Qt::ControlModifier, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pages << " pages, from page " << c.start << ", "
                     << (c.buttonName ? c.buttonName : "key ") << c.key << " mod " << c.modifiers.toInt());
        FakeReport fake = c.pages == 1 ? FakeReport() : threePages();
        previewWith(fake, [&](PreviewWindow& w) {
            ASSERT_EQ(w.pageCount(), c.pages);
            // The starting page has to be chosen before the scroll bar is moved, because showing a
            // new page scrolls back to its top.
            w.showPage(c.start);
            QScrollBar* vertical = report::detail::pageArea(w)->verticalScrollBar();
            // Scrolls to the middle so that a return to the top is visible as a change. On a page
            // that is already at the top the later check for 0 would prove nothing.
            vertical->setValue(vertical->maximum() / 2);
            ASSERT_GT(vertical->value(), 0) << "the page at zoom to width is higher than the area";
            // At the first or last page some inputs leave the page as it is; the scroll position
            // is then not checked.
            const bool turns = c.expected != c.start;
            if (c.input == Button)
                button(w, c.buttonName)->click();
            else
                QTest::keyClick(report::detail::pageArea(w)->viewport(), static_cast<Qt::Key>(c.key),
                                c.modifiers);
            EXPECT_EQ(w.currentPage(), c.expected);
            EXPECT_EQ(panel(w, "pagePanel"), QStringLiteral("Page %1 of %2").arg(c.expected).arg(c.pages));
            if (turns) {
                EXPECT_EQ(vertical->value(), 0) << "a new page is shown from its top";
            }
            // The texts prove that the page shown is the right one and not just the number in the
            // panel. In the three-page report page n holds "Band n" alone; in the single-page one
            // all three bands share page 1.
            EXPECT_EQ(w.pages().page(c.expected - 1).texts(),
                      QStringList{QStringLiteral("Band %1").arg(c.pages == 1 ? 1 : c.expected)}
                          << (c.pages == 1 ? QStringList{QStringLiteral("Band 2"), QStringLiteral("Band 3")}
                                           : QStringList{}));
        });
    }
}

TEST(Preview, EscapeClosesTheWindowAndEndsThePreview) {
    FakeReport fake;
    // A QPointer becomes null when its object is destroyed, so it can be asked about the window
    // after the preview has returned; a plain pointer could not.
    QPointer<PreviewWindow> window;
    previewWith(fake, [&](PreviewWindow& w) {
        window = &w;
        QTest::keyClick(report::detail::pageArea(w)->viewport(), Qt::Key_Escape);
        // The window is closed at this point but still exists, since its deletion is deferred.
        // Without that, this call from inside the callback would touch a destroyed object.
        EXPECT_TRUE(w.isClosed());
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(openPreviews().isEmpty());
    destroyClosedWindows();
    EXPECT_TRUE(window.isNull()) << "a closed preview window is destroyed";
}

TEST(Preview, TheCloseButtonClosesTheWindow) {
    FakeReport fake;
    previewWith(fake, [&](PreviewWindow& w) {
        button(w, "close")->click();
        EXPECT_TRUE(w.isClosed());
    });
    EXPECT_TRUE(openPreviews().isEmpty());
}

// The caption's "&" gives "&Close" its access key: Alt+C closes the window, from wherever the
// keyboard focus is in it.
TEST(Preview, AltCClosesTheWindow) {
    FakeReport fake;
    previewWith(fake, [&](PreviewWindow& w) {
        // Access keys act in the active window, so the key must not be sent before the activation
        // has gone through.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(button(w, "close")->text(), QStringLiteral("&Close"));
        // The window may be destroyed while the wait below handles events. The condition accepts a
        // null pointer as closed and so does not ask a window that has gone.
        QPointer<PreviewWindow> window = &w;
        QTest::keyClick(report::detail::pageArea(w)->viewport(), Qt::Key_C, Qt::AltModifier);
        // The access key presses the button as a click seen on the screen: a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window || window->isClosed(); }, 10000));
    });
    EXPECT_TRUE(openPreviews().isEmpty());
}

// While the pointer rests on a toolbar button its hint is a tool-tip; the status bar keeps
// "0%" and "Page 1 of 1" on view.
TEST(Preview, TheStatusBarPanelsStayWhileAButtonIsHovered) {
    FakeReport fake;
    previewWith(fake, [&](PreviewWindow& w) {
        auto* statusBar = w.findChild<QStatusBar*>();
        ASSERT_NE(statusBar, nullptr);
        for (QToolButton* b : w.findChild<QToolBar*>()->findChildren<QToolButton*>()) {
            // A button without an action has no hint to test, and the calls below use the action
            // unchecked.
            if (!b->defaultAction()) continue;
            SCOPED_TRACE(b->objectName().toStdString());
            QTest::mouseMove(b);
            // The pointer move, the action's hover signal and the enter event are all tried,
            // because a status tip could be set off by any of them. A temporary message would show
            // in currentMessage, and QStatusBar hides its ordinary widgets as long as one is
            // shown.
            b->defaultAction()->hover();
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), b->mapToGlobal(QPointF(2, 2)));
            QApplication::sendEvent(b, &enter);
            EXPECT_EQ(statusBar->currentMessage(), QString());
            EXPECT_TRUE(w.findChild<QLabel*>("progressPanel")->isVisible());
            EXPECT_TRUE(w.findChild<QLabel*>("pagePanel")->isVisible());
            EXPECT_EQ(panel(w, "progressPanel"), QStringLiteral("0%"));
            EXPECT_EQ(panel(w, "pagePanel"), QStringLiteral("Page 1 of 1"));
            EXPECT_FALSE(b->toolTip().isEmpty());
        }
    });
}

TEST(Preview, ZoomModesStayInForceWhenTheAreaChanges) {
    FakeReport fake;
    previewWith(fake, [&](PreviewWindow& w) {
        // The preview opens maximized, and the sizes set below are meant for a normal window.
        w.showNormal();
        resizeAndWait(w, QSize(900, 700));
        // Lambdas and not values, because the area and the zoom change with each resize and must
        // be read anew for each comparison.
        const auto area = [&] { return report::detail::pageArea(w)->areaSize(); };
        const auto picture = [&] { return report::pagePictureSize(kA4Portrait100, w.zoom()); };

        button(w, "zoomToFit")->click();
        EXPECT_TRUE(button(w, "zoomToFit")->isChecked());
        EXPECT_FALSE(button(w, "zoomToWidth")->isChecked());
        EXPECT_EQ(w.zoom(), report::zoomToFitPercent(area(), kA4Portrait100));
        EXPECT_EQ(report::detail::pageView(w)->size(), picture());
        // Smaller than the area either way: centred.
        const QRect placed = report::detail::pageView(w)->geometry();
        const QSize viewport = report::detail::pageArea(w)->viewport()->size();
        // QRect::right() is left + width - 1, so the free space on the right is the viewport width
        // - right - 1. With a viewport of 100 and a picture of 80 at 10, right is 89 and the space
        // 10. One pixel of difference is allowed for an odd remainder.
        EXPECT_LE(std::abs(placed.left() - (viewport.width() - placed.right() - 1)), 1);
        EXPECT_LE(std::abs(placed.top() - (viewport.height() - placed.bottom() - 1)), 1);
        EXPECT_GT(placed.left(), 0);
        // Kept so that the check after the resize can show that the zoom really moved. If both
        // sizes gave the same percentage, a mode that had been dropped would go unnoticed.
        const int fitBefore = w.zoom();
        resizeAndWait(w, QSize(700, 1000));
        EXPECT_EQ(w.zoom(), report::zoomToFitPercent(area(), kA4Portrait100));
        EXPECT_NE(w.zoom(), fitBefore);

        button(w, "zoom100")->click();
        EXPECT_EQ(w.zoom(), 100);
        EXPECT_EQ(report::detail::pageView(w)->size(), QSize(798, 1127));
        // A scrolled position serves as a trace: applying a zoom again would scroll to the top
        // left, so a value above 0 after the resize shows that none was applied.
        report::detail::pageArea(w)->verticalScrollBar()->setValue(200);
        resizeAndWait(w, QSize(1000, 650));
        EXPECT_EQ(w.zoom(), 100) << "after 100% nothing is applied again";
        EXPECT_GT(report::detail::pageArea(w)->verticalScrollBar()->value(), 0)
            << "the page was scrolled back";

        button(w, "zoomToWidth")->click();
        EXPECT_EQ(w.zoom(), report::zoomToWidthPercent(area(), kA4Portrait100));
        EXPECT_EQ(report::detail::pageArea(w)->verticalScrollBar()->value(), 0)
            << "a zoom change scrolls to the top left";
        resizeAndWait(w, QSize(800, 650));
        EXPECT_EQ(w.zoom(), report::zoomToWidthPercent(area(), kA4Portrait100));
    });
}

TEST(Preview, ZoomsOutsideTwoTo2000PercentAreIgnored) {
    FakeReport fake;
    previewWith(fake, [&](PreviewWindow& w) {
        // The order of the rows matters, as each starts from the zoom the previous one left. 50 is
        // accepted and has to outlast 1, 0 and -100; after 2 is accepted, 2001 must leave 2 and
        // not be cut down to 2000.
        const struct {
            int asked, kept;
        } cases[] = {{50, 50}, {1, 50}, {0, 50}, {-100, 50}, {2, 2}, {2001, 2}, {2000, 2000}, {100000, 2000}};
        for (const auto& c : cases) {
            w.setZoom(c.asked);
            EXPECT_EQ(w.zoom(), c.kept) << "asked " << c.asked;
            EXPECT_EQ(report::detail::pageView(w)->size(), report::pagePictureSize(kA4Portrait100, c.kept));
        }
        w.repaint();  // a page of 15884 by 22464 pixels is drawn, clipped to the window
    });
}

// The print command chosen again while a preview waits: the later preview runs inside the
// earlier one's wait, and the earlier returns only after the later has, even when its own
// window was closed first.
TEST(Preview, NestedPreviewsReturnInnermostFirst) {
    FakeReport first, second;
    second.title = QStringLiteral("Second report");
    second.bandHeights = {2000, 2000};
    std::vector<std::string> returns;
    bool firstClosedWhileSecondOpen = false;

    // The steps are set up before runPreview(first) at the end, because that call does not return
    // while its window is open. They run from the event loop inside its wait, once the first
    // window is ready.
    when([] { return openPreviews().size() == 1 && report::detail::isReady(*openPreviews().first()); },
         [&] {
             PreviewWindow* firstWindow = openPreviews().first();
             // Likewise registered before runPreview(second) below, which blocks in turn. This
             // inner step therefore runs two waits deep, with both previews on the call stack.
             when(
                 [] { return openPreviews().size() == 2 && report::detail::isReady(*openPreviews().last()); },
                 [&, firstWindow] {
                     PreviewWindow* secondWindow = openPreviews().last();
                     EXPECT_NE(secondWindow, firstWindow);
                     EXPECT_EQ(secondWindow->windowTitle(), QStringLiteral("Second report"));
                     EXPECT_EQ(secondWindow->pageCount(), 2);
                     EXPECT_EQ(firstWindow->pageCount(), 1);
                     firstWindow->close();
                     // The delay gives the first preview time to return wrongly after its window
                     // has closed. The timer is tied to secondWindow, and that pointer is captured
                     // by value because the enclosing function has ended when the timer fires.
                     QTimer::singleShot(100, secondWindow, [&, secondWindow] {
                         // Both conditions must hold together: one window is left, so the first
                         // did close, and returns is still empty, so neither runPreview call has
                         // come back.
                         firstClosedWhileSecondOpen = returns.empty() && openPreviews().size() == 1;
                         secondWindow->close();
                     });
                 });
             report::runPreview(second);
             returns.push_back("second");
         });
    report::runPreview(first);
    returns.push_back("first");

    EXPECT_TRUE(firstClosedWhileSecondOpen) << "the first preview returned before the second";
    EXPECT_EQ(returns, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(openPreviews().isEmpty());
}

TEST(Preview, AReportInTheMiddleOfAGenerationIsNotPreviewedAgain) {
    FakeReport fake;
    int windowsDuringSecondCall = -1;
    fake.beforeBand = [&](int band) {
        if (band != 1) return;
        // Calls the preview again from within the report's own generation. It has to return at
        // once, without a second window or a second run; waiting here would hold up the very
        // generation it waits for.
        report::runPreview(fake);
        windowsDuringSecondCall = static_cast<int>(openPreviews().size());
    };
    previewWith(fake, [](PreviewWindow&) {});
    // The variable starts at -1, so a hook that never got past the nested call is told apart from
    // one that saw no window.
    EXPECT_EQ(windowsDuringSecondCall, 1);
    EXPECT_EQ(fake.generations, 1);
}

TEST(Preview, ClosingTheWindowDuringTheGenerationCancelsIt) {
    FakeReport fake;
    // Round brackets choose the vector constructor with count and value, giving 20 bands of 2000
    // tenths and so one page for each band.
    fake.bandHeights = std::vector<double>(20, 2000);  // twenty pages
    std::vector<int> bands;
    fake.beforeBand = [&](int band) {
        bands.push_back(band);
        // The zero timer does not close the window here but the next time events are handled, so
        // the generation must process events between bands for the close to arrive while it runs.
        if (band == 0) QTimer::singleShot(0, openPreviews().first(), &QWidget::close);  // the user's click
        // Stretches the work: all twenty bands would take at least 600 ms, which leaves room for
        // the close to come in before the last one.
        QThread::msleep(30);
    };
    report::runPreview(fake);
    EXPECT_EQ(fake.cancelledGenerations, 1);
    // The number at which it stops depends on when events are handled, so the test asks for fewer
    // than twenty and not for an exact count.
    EXPECT_LT(bands.size(), 20u);
    EXPECT_TRUE(openPreviews().isEmpty());
    destroyClosedWindows();
    EXPECT_FALSE(anyPreviewWindowExists());
}

TEST(Preview, AGenerationErrorLeavesThePreviewAndReachesTheCaller) {
    {
        FakeReport fake;
        fake.failure = QStringLiteral("Generation failed");
        try {
            report::runPreview(fake);
            // ADD_FAILURE goes on after reporting, where FAIL would return and skip the checks on
            // windows left behind.
            ADD_FAILURE() << "the error did not reach the caller";
        } catch (const framework::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Generation failed"));
        }
        for (PreviewWindow* w : openPreviews()) ADD_FAILURE() << "a window was left open: " << w;
    }  // the report goes, as the print command releases it
    destroyClosedWindows();
    // The report is gone by now, so a window that still referred to it would be used here after
    // its report's lifetime. The wait allows for a destruction that takes another turn of the
    // event loop.
    EXPECT_TRUE(QTest::qWaitFor([] { return !anyPreviewWindowExists(); }, 10000));
}

// No printer is installed in this suite (its scheduler socket leads nowhere).
TEST(Preview, WithNoPrinterPrintingAndTheSetUpDoNothing) {
    FakeReport fake;
    previewWith(fake, [&](PreviewWindow& w) {
        button(w, "print")->click();
        button(w, "printerSetup")->click();
        // The absence of a print job can be claimed only after the queue has been worked off.
        // Checked straight after the click, the generation count would be 1 in any case.
        drainPosted(w);  // the print job, queued by the click, has run
        EXPECT_FALSE(w.isClosed());
        EXPECT_EQ(fake.generations, 1) << "nothing was generated for a printer";
        // Looks for a visible top-level widget besides the preview itself, which covers set-up
        // dialogs and message boxes alike.
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(top->isVisible() && top != &w)
                << "a window came up: " << top->metaObject()->className();
        EXPECT_EQ(panel(w, "pagePanel"), QStringLiteral("Page 1 of 1"));
    });
}

TEST(Preview, SaveReportWritesThePagesThroughItsDialog) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("preview-save"));
    FakeReport fake;
    // In landscape the page is 210 mm high and the three bands no longer fit on one. The report
    // makes two pages, with "Band 3" alone on the second, so the saved file can be checked for
    // more than its first page.
    fake.setOrientation(QPageLayout::Landscape);
    bool dialogSeen = false;
    previewWith(fake, [&](PreviewWindow& w) {
        // The handler is registered before the click, since the click does not return until the
        // dialog has been closed.
        testing_support::onDialog<QFileDialog>([&](QFileDialog& dialog) {
            dialogSeen = true;
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save report"));
            // The filter of the save dialog has no space before the bracket, while that of the
            // load dialog has one. The two texts are compared exactly.
            EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Report file(*.QRP)")});
            EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("QRP"));
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            dialog.setDirectory(dir);
            // The name is given without an extension on purpose: the default suffix has to turn it
            // into saved.QRP, the name read back below.
            dialog.selectFile(QStringLiteral("saved"));
            // QFileDialog::accept is protected but public in QDialog, so the call goes through the
            // base class. It is virtual, and the file dialog's own version still runs.
            static_cast<QDialog&>(dialog).accept();
        });
        button(w, "saveReport")->click();
        EXPECT_FALSE(w.isClosed());
    });
    ASSERT_TRUE(dialogSeen);
    const report::PageStore saved = report::loadReportFile(dir + QStringLiteral("/saved.QRP"));
    ASSERT_EQ(saved.pageCount(), 2);
    EXPECT_EQ(saved.page(1).texts(), QStringList{QStringLiteral("Band 3")});
}

TEST(Preview, NothingIsSavedBeforeTheGenerationHasEnded) {
    const QString path =
        testing_support::testOutputDir(QStringLiteral("preview-early-save")) + QStringLiteral("/x.QRP");
    FakeReport fake;
    fake.beforeBand = [&](int band) {
        // Saves by path and so without a dialog, from the second band, when the window is open but
        // the pages are not complete. The request has to be dropped; the check afterwards relies
        // on no x.QRP being in the directory beforehand.
        if (band == 1) openPreviews().first()->saveReportTo(path);
    };
    previewWith(fake, [](PreviewWindow&) {});
    EXPECT_FALSE(QFile::exists(path));
}

TEST(Preview, LoadReportReplacesThePagesShown) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("preview-load"));
    const QString path = dir + QStringLiteral("/three.QRP");
    {
        FakeReport three = threePages();
        report::PageStore store(QStringLiteral("Three pages"));
        // The file is made without a window by generating straight into a store. The last argument
        // is the question whether to cancel, answered with no each time.
        three.generate(store, report::OutputDevice::screen(three.paperSizeTenths()), [] { return false; });
        report::saveReportFile(store, path);
    }
    FakeReport fake;
    bool dialogSeen = false;
    previewWith(fake, [&](PreviewWindow& w) {
        w.showPage(1);
        testing_support::onDialog<QFileDialog>([&](QFileDialog& dialog) {
            dialogSeen = true;
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Load report"));
            EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Report file (*.QRP)")});
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
            dialog.setDirectory(dir);
            dialog.selectFile(QStringLiteral("three.QRP"));
            static_cast<QDialog&>(dialog).accept();
        });
        button(w, "loadReport")->click();
        ASSERT_TRUE(dialogSeen);
        EXPECT_EQ(w.pageCount(), 3);
        EXPECT_EQ(w.currentPage(), 1);
        EXPECT_EQ(panel(w, "pagePanel"), QStringLiteral("Page 1 of 3"));
        EXPECT_EQ(w.pages().page(0).texts(), QStringList{QStringLiteral("Band 1")});
        // Loaded pages have no report behind them that could be laid out again for another printer
        // set-up, but they can still be printed. The unchanged generation count below belongs to
        // the same rule.
        EXPECT_FALSE(button(w, "printerSetup")->isEnabled());
        EXPECT_TRUE(button(w, "print")->isEnabled());
        button(w, "lastPage")->click();
        EXPECT_EQ(panel(w, "pagePanel"), QStringLiteral("Page 3 of 3"));
        EXPECT_EQ(fake.generations, 1) << "loaded pages are not generated";
    });
}

TEST(Preview, LoadingAMissingFileSaysSoAndChangesNothing) {
    FakeReport fake;
    previewWith(fake, [&](PreviewWindow& w) {
        // The catcher has to exist before the command runs, since it collects the message boxes
        // that come up during its lifetime.
        MessageBoxCatcher catcher;
        w.loadReportFrom(QStringLiteral("/nonexistent/folder/report.QRP"));
        ASSERT_EQ(catcher.boxes().size(), 1u);
        EXPECT_EQ(catcher.boxes()[0].text, QStringLiteral("File does not exist"));
        EXPECT_EQ(catcher.boxes()[0].title, framework::Application::instance()->title());
        // A missing file is told as a plain message without an icon, unlike the critical box that
        // a damaged file brings up in the next test.
        EXPECT_EQ(catcher.boxes()[0].icon, QMessageBox::NoIcon);
        EXPECT_EQ(panel(w, "pagePanel"), QStringLiteral("Page 1 of 1"));
        // A load that fails must not switch the window to loaded pages, because that would disable
        // the printer set-up.
        EXPECT_FALSE(report::detail::showsLoadedPages(w));
        EXPECT_TRUE(button(w, "printerSetup")->isEnabled());
    });
}

// An error in a command of the window goes to the default error handler; the window stays.
TEST(Preview, ACommandErrorIsShownAndTheWindowStays) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("preview-command-error"));
    const QString damaged = dir + QStringLiteral("/damaged.QRP");
    {
        FakeReport other;
        report::PageStore store;
        other.generate(store, report::OutputDevice::screen(other.paperSizeTenths()), [] { return false; });
        QByteArray bytes = report::encodeReportFile(store);
        // Cutting the last 10 bytes leaves a file that starts correctly but ends too soon, so the
        // error comes while reading and not because the file is absent.
        bytes.chop(10);
        // The QFile closes at the end of this block, which writes out its buffer before the
        // preview loads the file.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    FakeReport fake;
    previewWith(fake, [&](PreviewWindow& w) {
        // A copy and not a reference, since a reference into the window's pages would be compared
        // with itself, or dangle, if the load replaced them.
        const report::StoredPage shownBefore = w.pages().page(0);
        MessageBoxCatcher catcher;
        testing_support::onDialog<QFileDialog>([&](QFileDialog& dialog) {
            dialog.setDirectory(dir);
            dialog.selectFile(QStringLiteral("damaged.QRP"));
            static_cast<QDialog&>(dialog).accept();
        });
        button(w, "loadReport")->click();
        // The box may come up only after the click has returned. Draining the queue afterwards
        // gives a second box for the same error the chance to appear before the count is taken.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.boxes().empty(); }, 10000));
        drainPosted(w);
        ASSERT_EQ(catcher.boxes().size(), 1u);
        EXPECT_EQ(catcher.boxes()[0].icon, QMessageBox::Critical);
        EXPECT_EQ(catcher.boxes()[0].title, framework::Application::instance()->title());
        EXPECT_TRUE(catcher.boxes()[0].text.contains(QStringLiteral("damaged")))
            << catcher.boxes()[0].text.toStdString();
        EXPECT_FALSE(w.isClosed());
        // The old page must still be there unchanged, so the damaged file has to be read
        // completely before the pages shown are replaced.
        EXPECT_EQ(w.pages().page(0), shownBefore);
        EXPECT_TRUE(button(w, "printerSetup")->isEnabled());
    });
}
