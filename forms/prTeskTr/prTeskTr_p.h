#pragma once
// Internal: where the main window and its month list read the time, so that tests can set it.

#include <QDate>
#include <functional>

namespace prTeskTr::detail {

// Where FormCreate reads today's local date: the system's date unless replaced.
std::function<QDate()>& today();

// The clock that times the month lists' keys, in milliseconds that never go back: the system's
// steady clock unless replaced.
std::function<qint64()>& monthListClock();

}  // namespace prTeskTr::detail
