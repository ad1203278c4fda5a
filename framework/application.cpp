#include "application.h"
#include "application_p.h"
#include "fontpreload.h"
#include "lazyicon.h"
#include "messagebox_p.h"

#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QWidget>
#include <new>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#endif

// Error records the address it is constructed from, so its constructor must stay a call.
#if defined(__GNUC__)
#define ORIGIN_NOINLINE __attribute__((noinline))
#define CALLER_ADDRESS() __builtin_return_address(0)
#elif defined(_MSC_VER)
#include <intrin.h>
#define ORIGIN_NOINLINE __declspec(noinline)
#define CALLER_ADDRESS() _ReturnAddress()
#else
#define ORIGIN_NOINLINE
#define CALLER_ADDRESS() nullptr
#endif

namespace framework {

namespace {

const QEvent::Type kQuitRequest = static_cast<QEvent::Type>(QEvent::registerEventType());

constexpr int kHintHideDelayMs = 2500;  // how long a hint stays up
constexpr char16_t kFullStop = u'.';

detail::MessageBoxHook& messageBoxHook() {
    static detail::MessageBoxHook hook;
    return hook;
}

// The application's style: the platform's own, with two changes. Hints come up after a pause,
// and at once when the pointer moves on to the next control while a hint is still up. The
// pictures of the tool bars' and menu bars' overflow buttons are made when first drawn (see
// lazyicon.h).
class ApplicationStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        // The overflow buttons ask without a style option; the widget may be gone when drawn.
        const QPointer<QStyle> base = baseStyle();
        const QPointer<const QWidget> asking = widget;
        return QIcon(new LazyIconEngine([base, asking, which] {
            return base ? base->standardIcon(which, nullptr, asking.data()) : QIcon();
        }));
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        switch (hint) {
            case SH_ToolTip_WakeUpDelay:
                return kHintShowDelayMs;
            case SH_ToolTip_FallAsleepDelay:
                return kHintHideDelayMs;
            default:
                return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

QString currentTitle() {
    if (const Application* app = Application::instance()) return app->title();
    return detail::defaultTitle(QCoreApplication::applicationFilePath());
}

// Whether c's code in Windows-1252 lies above that of the full stop. Every character outside
// ASCII has a code of 0x80 or more there (Latin-1's upper half keeps its codes, the typographic
// marks such as the euro sign or the ellipsis take 0x80-0x9F); a character that has no code
// there at all would be replaced by "?", which lies above too.
bool codeAboveFullStop(QChar c) {
    return c.unicode() > kFullStop;
}

void showDefaultError(std::exception_ptr error) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
    const QString text = detail::messageWithFullStop(detail::errorMessage(error));

    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    detail::showErrorBox(currentTitle(), text, active);
    if (active) active->activateWindow();
    if (focus) focus->setFocus(Qt::OtherFocusReason);
}

#ifdef Q_OS_UNIX
// SIGTERM and SIGHUP are how the session's end reaches a program here. The handler only writes
// the signal's number into a socket pair; the user-interface thread reads it from its loop.
int endSignalSockets[2] = {-1, -1};
QSocketNotifier* endSignalNotifier = nullptr;
struct sigaction savedTerm {
}, savedHup{};

extern "C" void onEndSignal(int signal) {
    const int savedErrno = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(endSignalSockets[0], &number, 1);
    errno = savedErrno;
}
#endif

}  // namespace

ORIGIN_NOINLINE Error::Error(const QString& message)
    : std::runtime_error(message.toStdString()), origin_(CALLER_ADDRESS()) {}

// The font configuration's reading starts before the application object connects to the display.
Application::Application(int& argc, char** argv)
    : Application(argc, argv, std::make_unique<detail::FontConfigurationPreload>()) {}

Application::Application(int& argc, char** argv, std::unique_ptr<detail::FontConfigurationPreload> fonts)
    : QApplication(argc, argv) {
    fonts->finish();
    title_ = detail::defaultTitle(applicationFilePath());
    // The title is not made the display name: Qt would add it to every window's caption.
    // Only the main window's close (or the end of the desktop session) ends the program.
    setQuitOnLastWindowClosed(false);
    // When the desktop session asks whether it may end, nothing of ours refuses: no handler of
    // commitDataRequest cancels it. Its end comes as QEvent::Quit (see event()).
    setStyle(new ApplicationStyle);
    watchEndSignals();
}

Application::~Application() {
    unwatchEndSignals();
}

void Application::watchEndSignals() {
#ifdef Q_OS_UNIX
    if (endSignalNotifier) return;  // another application object watches already
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, endSignalSockets) != 0) return;
    ::fcntl(endSignalSockets[0], F_SETFL, O_NONBLOCK);  // a flood of signals must not block the handler
    ::fcntl(endSignalSockets[1], F_SETFL, O_NONBLOCK);
    endSignalNotifier = new QSocketNotifier(endSignalSockets[1], QSocketNotifier::Read, this);
    connect(endSignalNotifier, &QSocketNotifier::activated, this, [this] {
        char numbers[16];
        while (::read(endSignalSockets[1], numbers, sizeof numbers) > 0) {
        }
        sessionEnds();
    });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A signal that the program was started to ignore (nohup) stays ignored.
    sigaction(SIGTERM, nullptr, &savedTerm);
    sigaction(SIGHUP, nullptr, &savedHup);
    if (savedTerm.sa_handler != SIG_IGN) sigaction(SIGTERM, &action, nullptr);
    if (savedHup.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
#endif
}

void Application::unwatchEndSignals() {
#ifdef Q_OS_UNIX
    if (!endSignalNotifier || endSignalNotifier->parent() != this) return;
    sigaction(SIGTERM, &savedTerm, nullptr);
    sigaction(SIGHUP, &savedHup, nullptr);
    delete endSignalNotifier;
    endSignalNotifier = nullptr;
    for (int& fd : endSignalSockets) {
        ::close(fd);
        fd = -1;
    }
#endif
}

void Application::sessionEnds() {
    if (!terminating_) {
        terminating_ = true;
        exit(0);  // every running loop returns, the innermost first
    }
}

Application* Application::instance() {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

void Application::terminate() {
    postEvent(this, new QEvent(kQuitRequest));
}

int Application::run() {
    // exec() also returns when a nested loop took the quit request; by then terminating_ is set.
    while (!terminating_) exec();
    return 0;
}

void showMainWindow(QWidget* window) {
#if defined(Q_OS_WIN)
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW) {
        switch (startup.wShowWindow) {
            case SW_SHOWMAXIMIZED:
                window->showMaximized();
                return;
            case SW_SHOWMINNOACTIVE:
                // A window shown minimized the first time is not activated.
                window->showMinimized();
                return;
            default:
                break;
        }
    }
#endif
    window->show();
}

void Application::waitWhile(const std::function<bool()>& keepWaiting) {
    const Application* app = instance();
    while (!(app && app->isTerminating()) && keepWaiting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

void Application::handleException(std::exception_ptr error) {
    showDefaultError(error);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Hints stay up for a fixed time, whatever their length.
    if (event->type() == QEvent::ToolTip && receiver->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(receiver);
        if (widget->toolTipDuration() < 0) widget->setToolTipDuration(kHintHideDelayMs);
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
        return false;
    }
}

bool Application::event(QEvent* event) {
    // Our own quit request, or the system's (the desktop session ends).
    if (event->type() == kQuitRequest || event->type() == QEvent::Quit) {
        sessionEnds();
        event->accept();
        return true;
    }
    return QApplication::event(event);
}

void guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        if (Application* app = Application::instance())
            app->handleException(std::current_exception());
        else
            showDefaultError(std::current_exception());
    }
}

bool isEnding() {
    const Application* app = Application::instance();
    return app && app->isTerminating();
}

void waitWhile(const std::function<bool()>& keepWaiting) {
    Application::waitWhile(keepWaiting);
}

QString applicationTitle() {
    if (const Application* app = Application::instance()) return app->title();
    return QGuiApplication::applicationDisplayName();
}

namespace detail {

QString defaultTitle(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype stop = name.indexOf(kFullStop);
    if (stop >= 0) name.truncate(stop);
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

QString messageWithFullStop(const QString& message) {
    if (!message.isEmpty() && codeAboveFullStop(message.back())) return message + QChar(kFullStop);
    return message;
}

QString errorMessage(std::exception_ptr error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void setMessageBoxHook(MessageBoxHook hook) {
    messageBoxHook() = std::move(hook);
}

void showErrorBox(const QString& title, const QString& text, QWidget* owner) {
    if (const MessageBoxHook& hook = messageBoxHook()) {
        hook(title, text);
        return;
    }
    // On the heap: the owner might go while the box is up, and take the box with it.
    const QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
    delete box.data();
}

}  // namespace detail

}  // namespace framework
