#pragma once
// The application layer: the application's title, its run loop with the terminating state,
// nested waits that keep every window usable, and the default error handler that shows an
// error escaping any handler in a message box and lets the program go on.

#include "host.h"

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QWidget;

namespace framework {

// How long the pointer rests on a control before its hint shows, in milliseconds.
inline constexpr int kHintShowDelayMs = 500;

namespace detail {
class FontConfigurationPreload;
}

class Application : public QApplication {
    Q_OBJECT
public:
    // Sets the default title (also as the display name that message boxes show), keeps the
    // last closed window from ending the loop, consents when the desktop session ends (and
    // takes SIGTERM and SIGHUP for its end, where the system has them), and
    // sets the hint timings: up after kHintShowDelayMs, gone after 2500 ms, at once from hint to
    // hint. The system's font configuration is read on a second thread meanwhile.
    Application(int& argc, char** argv);
    ~Application() override;

    // The application object, or null when the running one is a plain QApplication.
    static Application* instance();

    // The application's title: the executable's name without folder and without everything from
    // its first full stop on, first character kept, the rest in lower case.
    QString title() const { return title_; }

    // True from the moment the quit request is taken from the queue (or the desktop session ends,
    // which SIGTERM and SIGHUP also tell).
    bool isTerminating() const { return terminating_; }

    // Asks the application to end: posts the quit request. The terminating state is set when a
    // message loop takes it from the queue.
    void terminate();

    // Runs the message loop until the application is terminating. Returns the exit code, 0.
    // Shows no window itself.
    int run();

    // Dispatches messages one at a time, idling while there are none, until keepWaiting()
    // says false or the application is terminating. Waits nest: each returns only after the
    // waits started inside it have returned.
    static void waitWhile(const std::function<bool()>& keepWaiting);

    // The default error handler: shows the error's message, with the full-stop rule, in a modal
    // message box with the application's title and the error icon.
    void handleException(std::exception_ptr error);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    Application(int& argc, char** argv, std::unique_ptr<detail::FontConfigurationPreload> fonts);
    void sessionEnds();
    void watchEndSignals();
    void unwatchEndSignals();

    QString title_;
    bool terminating_ = false;
};

// Shows the main window as the program was asked to start it: on Windows, maximized or minimized
// when the start-up information asks for it; otherwise, and elsewhere, in its normal state.
void showMainWindow(QWidget* window);

// The last-chance handler for a main window that cannot be made: shows an ownerless, modal
// "Application Error" box naming the error's class, module and place, and its message.
// Returns the exit code, 1.
int showApplicationError(std::exception_ptr error);

}  // namespace framework
