// Test main for suites that run under the application layer's own application object (nested
// waits, the default error handler, the terminating state): headless, and no printer unless a test
// starts its own print scheduler.
#include "application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The machine's printers stay out of the tests: a socket where no scheduler listens.
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER")) qputenv("CUPS_SERVER", "/nonexistent/tesk-no-cups.sock");
    ::testing::InitGoogleTest(&argc, argv);
    framework::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
