#pragma once
// Internal: the one way the framework's handlers show their message boxes, so that tests can
// take the title and text instead.

#include <QString>
#include <functional>

class QWidget;

namespace framework::detail {

// Instead of showing a message box, the default error handler and the last-chance handler pass
// its title and text to hook. An empty hook restores the boxes.
using MessageBoxHook = std::function<void(const QString& title, const QString& text)>;
void setMessageBoxHook(MessageBoxHook hook);

// Shows a modal box for the whole program with the error icon and one OK button, placed over
// owner (on owner's screen) when owner is given. Returns when the user has dismissed it.
void showErrorBox(const QString& title, const QString& text, QWidget* owner);

}  // namespace framework::detail
