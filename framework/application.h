#pragma once
// The application layer: the application's title, its run loop with the terminating state,
// nested waits that keep every window usable, and the default error handler that shows an
// error escaping any handler in a message box and lets the program go on.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace framework {

// An error with a message meant for the user; the default error handler shows its text.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    static Application* instance();

    // The application's title: the executable's name without folder and without everything from
    // its first full stop on, first character kept, the rest in lower case.
    QString title() const { return title_; }
    static QString defaultTitle(const QString& executablePath);

    // True from the moment the quit request is taken from the queue (or the desktop session ends).
    bool isTerminating() const { return terminating_; }

    // Asks the application to end: posts the quit request. The terminating state is set when a
    // message loop takes it from the queue.
    void terminate();

    // Runs the message loop until the application is terminating. Returns the exit code, 0.
    int run();

    // Dispatches messages one at a time, idling while there are none, until keepWaiting()
    // says false or the application is terminating. Waits nest.
    static void waitWhile(const std::function<bool()>& keepWaiting);

    // The default error handler: shows the error's message, with the full-stop rule, in a modal
    // message box with the application's title and the error icon.
    void handleException(std::exception_ptr error);
    // The message as the default error handler shows it.
    static QString messageWithFullStop(const QString& message);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    QString title_;
    bool terminating_ = false;
};

// Runs action; an error escaping it goes to the default error handler.
void guarded(const std::function<void()>& action);

// The message of any error, as the default handler would show it before the full-stop rule.
QString errorMessage(std::exception_ptr error);

}  // namespace framework
