// The title, the run loop with its terminating state, and nested waits.
#include "application_p.h"
#include "test_fixture.h"

#if defined(TESK_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

#include <unistd.h>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <csignal>
#include <string>

using framework::Application;

namespace {

// A text given and the text that comes out, for the tables of cases below.
struct TextCase {
    // Both strings hold UTF-8 and go through QString::fromUtf8 in the tests, so the accented cases
    // depend on the source file staying in that encoding.
    const char* given;
    const char* expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// TextCase. A failing case then shows its input instead of raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << '"' << c.given << '"';
}

class DefaultTitle : public ::testing::TestWithParam<TextCase> {};

// The path is handed straight to the function, so these cases don't depend on the name of the
// running program.
TEST_P(DefaultTitle, IsFileNameUpToFirstFullStopWithTheRestInLowerCase) {
    EXPECT_EQ(framework::detail::defaultTitle(QString::fromUtf8(GetParam().given)),
              QString::fromUtf8(GetParam().expected));
}

// "C:/x/ABC.DEF.EXE" loses its directory, is cut at the first full stop to "ABC", and becomes
// "Abc" once the rest is lowered. The first letter keeps its case and is not raised: "tEsk" gives
// "tesk". A full stop in a directory, as in "/opt/v1.2/PROG", does not cut, and ".hidden" leaves
// nothing before its full stop, so the title is empty.
INSTANTIATE_TEST_SUITE_P(
    Paths, DefaultTitle,
    ::testing::Values(TextCase{"C:/x/ABC.DEF.EXE", "Abc"}, TextCase{"/usr/bin/tesktr", "tesktr"},
                      TextCase{"/usr/bin/TESKTR", "Tesktr"}, TextCase{"/opt/TeskTR", "Tesktr"},
                      TextCase{"TESKTR.exe", "Tesktr"}, TextCase{"/opt/app/tEsk", "tesk"},
                      TextCase{"/opt/v1.2/PROG", "Prog"}, TextCase{"/opt/ÁGUA.EXE", "Água"},
                      TextCase{"/opt/.hidden", ""}));

// The expected text is the name of the test binary itself. Renaming that target breaks this check
// and the title checks on the error boxes.
TEST_F(ApplicationTest, TitleIsTheExecutables) {
    EXPECT_EQ(app().title(), QStringLiteral("test_framework"));
}

class FullStop : public ::testing::TestWithParam<TextCase> {};

TEST_P(FullStop, IsAddedAfterCharactersAboveTheFullStopInWindows1252) {
    EXPECT_EQ(framework::detail::messageWithFullStop(QString::fromUtf8(GetParam().given)),
              QString::fromUtf8(GetParam().expected));
}

// The last character decides, by its code against the full stop's 0x2E. A colon (0x3A), a question
// mark (0x3F), digits and letters lie above it and get a stop; "!" (0x21), ")" (0x29), "," (0x2C),
// "-" (0x2D), blanks, quotes and line ends lie below and get none. The euro sign is 0x80 and the
// ellipsis 0x85 in that code page, so both get one, as does the check mark, which has no code
// there. Empty text stays empty.
INSTANTIATE_TEST_SUITE_P(
    LastCharacters, FullStop,
    ::testing::Values(TextCase{"Arquivo não encontrado", "Arquivo não encontrado."},
                      TextCase{"Erro 42", "Erro 42."}, TextCase{"Não há impressão", "Não há impressão."},
                      TextCase{"Falha ao ler a versão", "Falha ao ler a versão."},
                      TextCase{"Impressora:", "Impressora:."}, TextCase{"Continuar?", "Continuar?."},
                      TextCase{"Pronto.", "Pronto."}, TextCase{"Atenção!", "Atenção!"},
                      TextCase{"Erro (42)", "Erro (42)"}, TextCase{"Nome,", "Nome,"},
                      TextCase{"Nome -", "Nome -"}, TextCase{"Nome ", "Nome "},
                      TextCase{"Arquivo \"a\"", "Arquivo \"a\""}, TextCase{"Arquivo 'a'", "Arquivo 'a'"},
                      TextCase{"Linha\n", "Linha\n"}, TextCase{"Linha\r\n", "Linha\r\n"}, TextCase{"", ""},
                      TextCase{"Valor 10 €", "Valor 10 €."}, TextCase{"Aguarde…", "Aguarde…."},
                      TextCase{"Sem código ✓", "Sem código ✓."}));

TEST_F(ApplicationTest, QuitRequestIsTakenByTheLoopAndRunReturnsZero) {
    // Starts as true so that the later check for false also proves that the callback ran.
    bool terminatingRightAfterRequest = true;
    QTimer::singleShot(0, [&] {
        app().terminate();
        terminatingRightAfterRequest = app().isTerminating();
    });
    EXPECT_EQ(runWithWatchdog(), 0);
    EXPECT_FALSE(terminatingRightAfterRequest);
    EXPECT_TRUE(app().isTerminating());
}

// Each wait is started from a timer callback handled by the loop outside it, so the stack is run
// loop, outer wait, inner wait. Control can only come back in the reverse order, which the list of
// strings records.
TEST_F(ApplicationTest, QuitRequestTakenInNestedWaitsEndsThemInnermostFirstThenTheRunLoop) {
    std::vector<std::string> order;
    QTimer::singleShot(0, [&] {
        order.push_back("outer wait starts");
        QTimer::singleShot(0, [&] {
            order.push_back("inner wait starts");
            QTimer::singleShot(20, [&] {
                order.push_back("quit requested");
                app().terminate();
            });
            // The condition never turns false, so only the quit request can end this wait; the
            // same holds for the outer one.
            Application::waitWhile([] { return true; });
            // The state must already be set when the innermost wait returns, so that code after a
            // wait can tell a quit from a condition that was met.
            order.push_back(app().isTerminating() ? "inner wait returned, terminating"
                                                  : "inner wait returned");
        });
        Application::waitWhile([] { return true; });
        order.push_back("outer wait returned");
    });
    const int exitCode = runWithWatchdog();
    order.push_back("run returned");

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"outer wait starts", "inner wait starts", "quit requested",
                                               "inner wait returned, terminating", "outer wait returned",
                                               "run returned"}));
}

TEST_F(ApplicationTest, WaitStartedWhileTerminatingReturnsAtOnce) {
    bool waited = false;
    QTimer::singleShot(0, [&] { app().terminate(); });
    EXPECT_EQ(runWithWatchdog(), 0);
    // The condition assigns and yields true: a single evaluation would leave its mark in waited
    // and ask for more waiting. The wait must therefore look at the terminating state, which
    // outlives the run loop, before it asks the condition.
    Application::waitWhile([&] { return waited = true; });
    EXPECT_FALSE(waited);
}

TEST_F(ApplicationTest, WaitReturnsWhenItsConditionTurnsFalseAndIdlesMeanwhile) {
    bool previewOpen = true;
    int checks = 0;
    // No run loop is active in this test, so the wait itself has to deliver this timer's event
    // before the condition can change.
    QTimer::singleShot(200, [&] { previewOpen = false; });
    QElapsedTimer clock;
    clock.start();
    Application::waitWhile([&] {
        ++checks;
        return previewOpen;
    });
    // The 10 ms below the timer's 200 leave room for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), 190);
    EXPECT_FALSE(app().isTerminating());
    // Blocking between messages, not spinning: a handful of checks in 200 ms.
    EXPECT_LT(checks, 50);
}

TEST_F(ApplicationTest, WaitOnAWindowThatIsDeletedOnCloseReturnsWhenTheUserClosesIt) {
    bool waitReturned = false;
    QTimer::singleShot(0, [&] {
        auto* preview = new QWidget;
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
        // Closing only schedules the deletion. The guarded pointer turns null once the widget is
        // really destroyed, so the wait has to process the deferred deletion too; a plain pointer
        // would stay non-null and dangle.
        const QPointer<QWidget> open = preview;
        // With the preview as context object, the call is dropped if the widget is gone before the
        // timer fires.
        QTimer::singleShot(50, preview, &QWidget::close);
        Application::waitWhile([&] { return !open.isNull(); });
        waitReturned = open.isNull();
        app().terminate();
    });
    EXPECT_EQ(runWithWatchdog(3000), 0);
    EXPECT_TRUE(waitReturned);
}

TEST_F(ApplicationTest, SessionEndSetsTheTerminatingStateAndEndsTheLoop) {
    QTimer::singleShot(0, [] {
        // What the platform sends when the desktop session ends.
        QEvent quit(QEvent::Quit);
        // sendEvent delivers before it returns and takes no ownership, which is why the event may
        // live on the stack. postEvent would need one from the heap.
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    });
    EXPECT_EQ(runWithWatchdog(), 0);
    EXPECT_TRUE(app().isTerminating());
}

TEST_F(ApplicationTest, ClosingTheLastWindowDoesNotEndTheLoop) {
    QWidget window;
    bool terminatingAfterClose = true;
    QTimer::singleShot(0, [&] {
        window.show();
        window.close();
    });
    // Qt by default quits when the last window closes. The pause gives such a quit time to show
    // before the state is read; only then does the test end the loop itself.
    QTimer::singleShot(200, [&] {
        terminatingAfterClose = app().isTerminating();
        app().terminate();
    });
    EXPECT_EQ(runWithWatchdog(), 0);
    EXPECT_FALSE(terminatingAfterClose);
}

}  // namespace

#if defined(TESK_HAVE_FONTCONFIG)
// The font configuration is read while the application object is made: when the first text is
// measured, fontconfig has it at hand. Read again from nothing, it takes far longer.
TEST_F(ApplicationTest, TheFontConfigurationIsReadByTheTimeTheApplicationExists) {
    // This first call must be timed before FcFini, which throws the loaded configuration away and
    // forces the second FcInit to read it again.
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(FcInit());
    const qint64 atHand = timer.nsecsElapsed();

    FcFini();
    timer.restart();
    ASSERT_TRUE(FcInit());
    const qint64 fromNothing = timer.nsecsElapsed();
    // The factor of 5 keeps timing noise out: 1,000 ns at hand passes only if the fresh read takes
    // more than 5,000 ns.
    EXPECT_LT(atHand * 5, fromNothing) << atHand << " ns at hand, " << fromNothing << " ns from nothing";
}
#endif

// SIGTERM and SIGHUP are the session's end: the loop returns with 0 instead of the process dying.
class EndSignal : public ApplicationTest, public ::testing::WithParamInterface<int> {};

// The default action of both signals is to kill the process, so without a handler the whole test
// program would die here rather than report a failed check.
TEST_P(EndSignal, EndsTheLoopAsTheSessionsEndDoes) {
    bool terminatingInHandler = true;
    QTimer::singleShot(0, [&] {
        ::kill(::getpid(), GetParam());
        terminatingInHandler = app().isTerminating();  // not yet: the loop takes it
    });
    EXPECT_EQ(runWithWatchdog(), 0);
    EXPECT_FALSE(terminatingInHandler);
    EXPECT_TRUE(app().isTerminating());
}

INSTANTIATE_TEST_SUITE_P(TermAndHup, EndSignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must differ between the instances.
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGHUP");
                         });

// A program started to ignore the hang-up (nohup) goes on ignoring it; the application object
// leaves the signal's handling as it found it when it goes.
TEST(EndSignalIgnored, AnIgnoredHangUpStaysIgnored) {
    struct sigaction before {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Ignoring has to be in force before the application object is made, because what is tested is
    // how that object treats a setting it finds. The earlier setting is kept in before and put
    // back at the end for the tests that follow.
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &before), 0);
    {
        int argc = 1;
        char name[] = "test_framework";
        char* argv[] = {name, nullptr};
        framework::Application app(argc, argv);
        struct sigaction now {};
        // A null new action makes sigaction only report the current one.
        sigaction(SIGHUP, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        struct sigaction term {};
        sigaction(SIGTERM, nullptr, &term);
        EXPECT_NE(term.sa_handler, SIG_IGN);
        EXPECT_NE(term.sa_handler, SIG_DFL);  // the session's end is still taken
        ::kill(::getpid(), SIGHUP);
        // Gives a hang-up that was wrongly taken the chance to be acted on; without it the next
        // check could pass too early.
        QCoreApplication::processEvents();
        EXPECT_FALSE(app.isTerminating());
    }
    // Read after the inner block, when the application object has been destroyed, to see what it
    // left behind.
    struct sigaction after {};
    sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    sigaction(SIGHUP, &before, nullptr);
}
