// SIGTERM or SIGHUP while previews are open: taken as the end of the desktop session. Each
// waiting preview returns, innermost first, and the process ends normally, with exit code 0
// (ctest sees this process's own status). The application cannot come back from its end, so
// every case is a process of its own.
#include "application.h"
#include "preview.h"
#include "test_preview_support.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <memory>
#include <string>

using testing_support::FakeReport;
using testing_support::openPreviews;
using testing_support::when;

class SessionEndSignal : public ::testing::TestWithParam<int> {};

TEST_P(SessionEndSignal, EndsEveryWaitingPreviewInnermostFirst) {
    std::vector<std::string> returns;
    auto first = std::make_unique<FakeReport>();
    auto second = std::make_unique<FakeReport>();
    const int signal = GetParam();

    when([] { return openPreviews().size() == 1 && report::detail::isReady(*openPreviews().first()); },
         [&] {
             when(
                 [] { return openPreviews().size() == 2 && report::detail::isReady(*openPreviews().last()); },
                 [signal] { ::kill(::getpid(), signal); });
             report::runPreview(*second);
             returns.push_back("second");
             second.reset();
         });
    report::runPreview(*first);
    returns.push_back("first");
    first.reset();

    EXPECT_TRUE(framework::Application::instance()->isTerminating());
    EXPECT_EQ(returns, (std::vector<std::string>{"second", "first"}));
    for (report::PreviewWindow* w : openPreviews()) EXPECT_EQ(w->report(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(TermAndHup, SessionEndSignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGHUP");
                         });
