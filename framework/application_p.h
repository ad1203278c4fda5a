#pragma once
// Internal: the texts that the application layer makes, shared by its sources and read by its tests.

#include <QString>
#include <exception>

namespace framework::detail {

// The application's title for an executable: its file name without folder and without everything
// from its first full stop on, first character kept, the rest in lower case.
QString defaultTitle(const QString& executablePath);

// The message as the default error handler shows it: a full stop added when the last character's
// code lies above that of the full stop.
QString messageWithFullStop(const QString& message);

// The message of any error, as the default handler would show it before the full-stop rule:
// framework::Error and std::exception give their own text, std::bad_alloc "Out of memory",
// anything else "Unknown error".
QString errorMessage(std::exception_ptr error);

// The text of the last-chance handler's box:
// "Exception <class> in module <file> at <place>." CR LF "<message>." CR LF.
QString applicationErrorText(std::exception_ptr error);

}  // namespace framework::detail
