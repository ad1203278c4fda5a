#pragma once
// What the application layer offers the code that runs on it, the report engine above all,
// without the application object itself: the error type meant for the user, whether the
// application is ending, the guard that hands an escaping error to the default error handler,
// nested waits, and the title that message boxes carry. Each works, in its plain form, where
// the running application is not the application layer's own (a QApplication, or none).

#include <QString>
#include <functional>
#include <stdexcept>

namespace framework {

// An error with a message meant for the user; the default error handler shows its text.
// It remembers where it was raised, for the last-chance handler's message.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
    // The code address from which the error was constructed (the throwing function).
    const void* origin() const { return origin_; }

private:
    const void* origin_ = nullptr;
};

// True once the application is terminating (see Application::isTerminating()); false while no
// application of the application layer runs.
bool isEnding();

// Runs action; an error escaping it goes to the default error handler.
void guarded(const std::function<void()>& action);

// Dispatches messages until keepWaiting() says false or the application is ending; waits nest
// (see Application::waitWhile()).
void waitWhile(const std::function<bool()>& keepWaiting);

// The application's title (Application::title()), or the display name of a plain application.
QString applicationTitle();

}  // namespace framework
