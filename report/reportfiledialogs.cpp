/*
 * Runs the dialogs modally on the stack and hands back plain paths; no report file is opened, read
 * or written here. Both path questions end in one helper, so cancelling either gives the same
 * empty string, which the caller must check for.
 */
#include "reportfiledialogs.h"

#include "host.h"
#include "reportfile.h"

#include <QFileDialog>
#include <QMessageBox>

namespace report {

namespace {

QString chosenPath(QFileDialog& dialog) {
    // The selection counts only once exec() has returned Accepted, so it is read after that test.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString askSaveReportPath(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Save report"));
    dialog.setObjectName(QStringLiteral("saveReportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Report file(*.QRP)"));
    // Added only to a name without a suffix: "sales" becomes "sales.QRP", "sales.txt" stays.
    dialog.setDefaultSuffix(QString::fromLatin1(kReportFileSuffix));
    return chosenPath(dialog);
}

QString askLoadReportPath(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Load report"));
    dialog.setObjectName(QStringLiteral("loadReportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a missing file is taken, so that it can be told that it does not exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Report file (*.QRP)"));
    return chosenPath(dialog);
}

void tellFileDoesNotExist(QWidget* parent) {
    QMessageBox box(QMessageBox::NoIcon, framework::applicationTitle(), QStringLiteral("File does not exist"),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("fileDoesNotExist"));
    // Blocks until the user closes the box.
    box.exec();
}

}  // namespace report
