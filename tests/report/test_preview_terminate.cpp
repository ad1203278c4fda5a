// Ending the application while previews are open: each waiting preview returns at once,
// innermost first; the windows stay on screen without their reports (which are released right
// away) and are destroyed with the application object.
#include "application.h"
#include "preview.h"
#include "test_preview_support.h"

#include <gtest/gtest.h>

#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <memory>

using testing_support::FakeReport;
using testing_support::openPreviews;
using testing_support::when;

namespace {
int windowsLeft = 0;
}

TEST(PreviewTermination, EndingTheApplicationEndsEveryPreviewInnermostFirst) {
    std::vector<std::string> returns;
    auto first = std::make_unique<FakeReport>();
    auto second = std::make_unique<FakeReport>();
    second->title = QStringLiteral("Second report");

    when([] { return openPreviews().size() == 1 && report::detail::isReady(*openPreviews().first()); },
         [&] {
             when(
                 [] { return openPreviews().size() == 2 && report::detail::isReady(*openPreviews().last()); },
                 [] { framework::Application::instance()->terminate(); });
             report::runPreview(*second);
             returns.push_back("second");
             second.reset();  // as the print command releases its report form
         });
    report::runPreview(*first);
    returns.push_back("first");
    first.reset();

    EXPECT_TRUE(framework::Application::instance()->isTerminating());
    EXPECT_EQ(returns, (std::vector<std::string>{"second", "first"}));

    const QList<report::PreviewWindow*> windows = openPreviews();
    ASSERT_EQ(windows.size(), 2);
    for (report::PreviewWindow* w : windows) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->report(), nullptr);
        EXPECT_FALSE(w->findChild<QToolButton*>("print")->isEnabled());
        EXPECT_FALSE(w->findChild<QToolButton*>("printerSetup")->isEnabled());
        // Still drawn from its own pages; printing and the set-up would need the report: nothing.
        w->repaint();
        w->print();
        w->printerSetup();
        QCoreApplication::processEvents();
        QObject::connect(w, &QObject::destroyed, [] { --windowsLeft; });
        ++windowsLeft;
    }
    EXPECT_EQ(windows.first()->windowTitle(), QStringLiteral("Relatório de Tesk de Transmissão"));

    // Checked once the application object is gone.
    std::atexit([] {
        if (windowsLeft != 0) {
            std::fprintf(stderr, "%d preview windows outlived the application\n", windowsLeft);
            std::_Exit(1);
        }
    });
}
