// The default error handler (an error escaping a handler is shown and the program goes on) and
// the last-chance handler for a main window that cannot be made.
#include "application_p.h"
#include "messagebox_p.h"
#include "test_fixture.h"

#include <dlfcn.h>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <new>

using framework::Application;

namespace {

// One kind of error: name labels it in failure output, raise throws it, and shown is the UTF-8
// text expected in the box.
struct ErrorCase {
    const char* name;
    std::function<void()> raise;
    const char* shown;
};
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

// Messages follow the full stop rule, so "Impressora indisponível" gains one and an empty message
// stays empty. An allocation failure and a thrown value that is no exception class have fixed
// texts instead.
const ErrorCase errorCases[] = {
    {"framework::Error", [] { throw framework::Error(QStringLiteral("Formulário não encontrado")); },
     "Formulário não encontrado."},
    {"std::runtime_error", [] { throw std::runtime_error("Impressora indisponível"); },
     "Impressora indisponível."},
    {"std::bad_alloc", [] { throw std::bad_alloc(); }, "Out of memory."},
    {"int", [] { throw 42; }, "Unknown error."},
    {"empty message", [] { throw framework::Error(QString()); }, ""},
};

// An object whose handling of a posted event raises an error.
class FailingReceiver : public QObject {
public:
    explicit FailingReceiver(std::function<void()> raise) : raise_(std::move(raise)) {}
    // The error leaves through event() with no guarded() call around it, so it has to be caught
    // where the application delivers events. Other event types take the normal path and raise
    // nothing.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) raise_();
        return QObject::event(event);
    }

private:
    std::function<void()> raise_;
};

class ErrorInHandler : public ApplicationTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorInHandler, ReachesTheDefaultHandlerAndTheLoopGoesOn) {
    FailingReceiver receiver(GetParam().raise);
    bool laterMessageHandled = false;
    // Posting from inside the loop makes the loop deliver the event. The queue takes ownership of
    // it, hence the heap allocation.
    QTimer::singleShot(0, [&] { QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User)); });
    // Handled after the failing event: it shows that the loop still delivers messages, and it ends
    // the run.
    QTimer::singleShot(50, [&] {
        laterMessageHandled = true;
        app().terminate();
    });

    EXPECT_EQ(runWithWatchdog(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("test_framework"));
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(GetParam().shown));
    EXPECT_TRUE(laterMessageHandled);
}

TEST_P(ErrorInHandler, RaisedInAGuardedSlotEndsTheActionOnly) {
    QTimer timer;
    timer.setSingleShot(true);
    bool restOfActionRan = false;
    bool slotWentOn = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The error abandons the rest of this callable only. guarded() returns normally after
        // showing it, so the slot carries on with the statement that follows.
        framework::guarded([&] {
            GetParam().raise();
            restOfActionRan = true;
        });
        slotWentOn = true;
        app().terminate();
    });
    timer.start(0);

    EXPECT_EQ(runWithWatchdog(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(GetParam().shown));
    EXPECT_FALSE(restOfActionRan);
    EXPECT_TRUE(slotWentOn);
}

// Both parameterised tests run over the whole table, so a new entry is checked on the path through
// the event loop and on the one through guarded().
INSTANTIATE_TEST_SUITE_P(Errors, ErrorInHandler, ::testing::ValuesIn(errorCases));

TEST_F(ApplicationTest, DefaultHandlerReleasesMouseAndKeyboardCapture) {
    QWidget window;
    window.show();
    window.grabMouse();
    window.grabKeyboard();
    // Makes sure that the capture was really taken; otherwise the null checks below would prove
    // nothing.
    ASSERT_EQ(QWidget::mouseGrabber(), &window);

    framework::guarded([] { throw framework::Error(QStringLiteral("Falha")); });

    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST(PlainApplication, GuardedErrorIsShownWithTheExecutablesTitle) {
    // QApplication keeps references to argc and argv, so these locals must be declared before it
    // and outlive it.
    int argc = 1;
    char name[] = "test_framework";
    char* argv[] = {name, nullptr};
    // A plain QApplication, not the framework's own class: guarded() must find the title and show
    // the error without the latter.
    QApplication app(argc, argv);
    std::vector<ShownBox> boxes;
    framework::detail::setMessageBoxHook([&](const QString& title, const QString& text) {
        boxes.push_back({title, text});
    });

    framework::guarded([] { throw std::runtime_error("Sem aplicação"); });

    // The hook holds a reference to the local vector and must be removed before that goes out of
    // scope, or a later error would write to a dead object.
    framework::detail::setMessageBoxHook({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("test_framework"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Sem aplicação."));
}

// What the error box looked like while it was up, and whether the main window took a click then.
struct BoxSeen {
    // Must be asserted before the other fields are trusted: owner, for one, is null by default,
    // which is also what the test of the ownerless box expects.
    bool found = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    bool okButton = false;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::TextFormat textFormat = Qt::AutoText;
    QWidget* owner = nullptr;
    QScreen* screen = nullptr;
};

// Inspects the first modal box that comes up, runs whileUp, then presses its OK button.
void inspectNextBox(BoxSeen& seen, std::function<void()> whileUp = {}) {
    // The call that shows the box blocks until it is closed, so the inspection has to run from a
    // timer served by the box's own event loop. The caller's seen must outlive the polling, while
    // whileUp is copied because this function returns long before it is used.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &seen, whileUp] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box may already count as modal before it is visible; the next tick, 20 ms later,
        // tries again.
        if (!box || !box->isVisible()) return;
        // Stopped before whileUp runs, since that may process events and let the timer fire a
        // second time. Deletion is deferred because the timer is still emitting its signal.
        poll->stop();
        poll->deleteLater();
        seen.found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttonCount = int(box->buttons().size());
        seen.okButton = box->button(QMessageBox::Ok) != nullptr;
        seen.modality = box->windowModality();
        seen.textFormat = box->textFormat();
        seen.owner = box->parentWidget();
        seen.screen = box->screen();
        if (whileUp) whileUp();
        // Comes last: the click closes the box and lets the blocked call return, after which the
        // box may no longer exist.
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
    });
    poll->start(20);
}

class MainWindowStandIn : public QWidget {
public:
    MainWindowStandIn() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        resize(300, 200);
    }
    void clickButton() {
        // The click goes to the native window, where Qt applies modal blocking, and not to the
        // button widget, which would receive it even under a modal box. The position therefore has
        // to be mapped to window coordinates. The window must have been shown, as windowHandle()
        // is null until it has a native window.
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, button->mapTo(this, button->rect().center()));
    }
    // These initialisers run before the constructor's body, so the widgets exist when the layout
    // takes them. The layout makes them children of the window, which then deletes them.
    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
    QPushButton* button = new QPushButton(QStringLiteral("Imprimir"));
    int clicks = 0;
};

TEST_F(ApplicationTest, ErrorBoxIsModalForTheProgramAndGivesActivationAndFocusBack) {
    // Removes the hook so that a real box comes up, not just a record of one.
    framework::detail::setMessageBoxHook({});
    MainWindowStandIn window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The second field is used because the first could get the focus merely by being first in the
    // tab order.
    window.second->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window.second);

    BoxSeen seen;
    // Minus one tells "the callback never ran" apart from the expected zero clicks.
    int clicksWhileUp = -1;
    inspectNextBox(seen, [&] {
        window.clickButton();
        clicksWhileUp = window.clicks;
    });
    framework::guarded([] { throw framework::Error(QStringLiteral("Campo <b>inválido</b>")); });

    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, QStringLiteral("test_framework"));
    EXPECT_EQ(seen.text, QStringLiteral("Campo <b>inválido</b>."));
    // As plain text, the tags in the message appear literally and are not turned into bold type.
    EXPECT_EQ(seen.textFormat, Qt::PlainText);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttonCount, 1);
    EXPECT_TRUE(seen.okButton);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    EXPECT_EQ(clicksWhileUp, 0);

    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), window.second);
    // The same click now counts, which shows that the zero before came from the modal box and not
    // from a wrong position.
    window.clickButton();
    EXPECT_EQ(window.clicks, 1);
}

// Must stay a function of its own: if it were inlined, the throw would lie in the test's body and
// the address range checked below would not contain it.
[[gnu::noinline]] void failToMakeMainWindow() {
    throw framework::Error(QStringLiteral("Descrição do formulário não encontrada"));
}

TEST_F(ApplicationTest, LastChanceTextNamesClassModuleAndPlaceOfTheError) {
    std::exception_ptr error;
    try {
        failToMakeMainWindow();
    } catch (...) {
        error = std::current_exception();
    }

    EXPECT_EQ(framework::showApplicationError(error), 1);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Application Error"));
    // The class appears without its namespace, as "Error". The place is exactly eight upper-case
    // hexadecimal digits, and both lines end in a carriage return and line feed.
    const QRegularExpression format(
        QStringLiteral("^Exception Error in module test_framework at ([0-9A-F]{8})\\.\r\n"
                       "Descrição do formulário não encontrada\\.\r\n$"));
    const QRegularExpressionMatch match = format.match(boxes[0].text);
    ASSERT_TRUE(match.hasMatch()) << boxes[0].text.toStdString();

    // The place lies in the function that raised the error, counted from the executable's start.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&failToMakeMainWindow), &info), 0);
    // The load address can change from run to run, so the module's base is subtracted. With a base
    // of 0x555555554000 and the function at 0x555555561230, the start is 0xD230, and a reported
    // place of 0000D270 passes.
    const quintptr functionStart =
        reinterpret_cast<quintptr>(&failToMakeMainWindow) - reinterpret_cast<quintptr>(info.dli_fbase);
    const quintptr place = match.captured(1).toULongLong(nullptr, 16);
    EXPECT_GT(place, functionStart);
    // Assumes that the throw lies within the function's first 512 bytes; in the example, below
    // 0xD430. A much longer function would need a wider bound.
    EXPECT_LT(place, functionStart + 512);
}

struct LastChanceCase {
    const char* name;
    std::function<void()> raise;
    const char* text;
};
void PrintTo(const LastChanceCase& c, std::ostream* os) {
    *os << c.name;
}

class LastChance : public ApplicationTest, public ::testing::WithParamInterface<LastChanceCase> {};

// This rule is plainer than the one for ordinary error boxes: "!" and ")" get a full stop here
// too, and only text that already ends in one, or is empty, is left alone.
TEST_P(LastChance, TextEndsTheMessageWithAFullStopUnlessItHasOne) {
    std::exception_ptr error;
    try {
        GetParam().raise();
    } catch (...) {
        error = std::current_exception();
    }
    EXPECT_EQ(framework::detail::applicationErrorText(error), QString::fromUtf8(GetParam().text));
}

// The standard exceptions and the thrown int come with no known place, so the address is eight
// zeros. An empty message still keeps its line, which gives two line ends in a row, and a thrown
// int is named by its type.
INSTANTIATE_TEST_SUITE_P(
    Errors, LastChance,
    ::testing::Values(
        LastChanceCase{"exclamation", [] { throw std::runtime_error("Sem recursos!"); },
                       "Exception runtime_error in module test_framework at 00000000.\r\nSem recursos!.\r\n"},
        LastChanceCase{"closing parenthesis", [] { throw std::runtime_error("Erro (42)"); },
                       "Exception runtime_error in module test_framework at 00000000.\r\nErro (42).\r\n"},
        LastChanceCase{"full stop", [] { throw std::logic_error("Falhou."); },
                       "Exception logic_error in module test_framework at 00000000.\r\nFalhou.\r\n"},
        LastChanceCase{"empty", [] { throw std::runtime_error(""); },
                       "Exception runtime_error in module test_framework at 00000000.\r\n\r\n"},
        LastChanceCase{"out of memory", [] { throw std::bad_alloc(); },
                       "Exception bad_alloc in module test_framework at 00000000.\r\nOut of memory.\r\n"},
        LastChanceCase{"not an exception class", [] { throw 42; },
                       "Exception int in module test_framework at 00000000.\r\nUnknown error.\r\n"}));

TEST_F(ApplicationTest, LastChanceBoxIsOwnerlessModalAndReturnsExitCodeOne) {
    framework::detail::setMessageBoxHook({});
    BoxSeen seen;
    // Has to be set up before the blocking call below. No run loop is started in this test, so the
    // box's own loop serves the polling timer.
    inspectNextBox(seen);

    const int exitCode =
        framework::showApplicationError(std::make_exception_ptr(std::runtime_error("Recurso ausente")));

    EXPECT_EQ(exitCode, 1);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, QStringLiteral("Application Error"));
    EXPECT_EQ(seen.text,
              QStringLiteral(
                  "Exception runtime_error in module test_framework at 00000000.\r\nRecurso ausente.\r\n"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttonCount, 1);
    EXPECT_TRUE(seen.okButton);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    // This box is for a main window that could not be made, so there is nothing that could own it.
    EXPECT_EQ(seen.owner, nullptr);
}

}  // namespace
