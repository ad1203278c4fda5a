#pragma once
// The dialogs with which the preview window saves its pages to a report file and loads them
// from one, and the message for a file to load that does not exist.

#include <QString>

class QWidget;

namespace report {

// The "Save report" file dialog over parent: the name chosen, with the report file's suffix
// added when none was typed, or an empty string when it was cancelled.
QString askSaveReportPath(QWidget* parent);

// The "Load report" file dialog over parent: the name chosen, which may name a file that does
// not exist, or an empty string when it was cancelled.
QString askLoadReportPath(QWidget* parent);

// "File does not exist", in a box with the application's title, over parent.
void tellFileDoesNotExist(QWidget* parent);

}  // namespace report
