#pragma once
// Internal: the one way the framework's handlers show their message boxes, so that tests can
// take the title and text instead.

#include <QString>

class QWidget;

namespace framework::detail {

// Shows a modal box for the whole program with the error icon and one OK button, placed over
// owner (on owner's screen) when owner is given. Returns when the user has dismissed it.
void showErrorBox(const QString& title, const QString& text, QWidget* owner);

}  // namespace framework::detail
