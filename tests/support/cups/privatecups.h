#pragma once
// A private CUPS scheduler for printing tests, with one cups-pdf queue as the default printer:
// what is printed to it ends up as PDF files in a folder of the test's own. Nothing of the
// machine's own CUPS is used or changed.
//
// libcups reads CUPS_SERVER once, when a process first talks to a scheduler: start the private
// one before anything in the process asks for printers (QPrinterInfo, QPrinter, a print dialog).
// The scheduler stops, and its folder goes, when the object is destroyed.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PrivateCups {
public:
    // Starts the scheduler and points CUPS_SERVER of this process at it. Check isRunning().
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool isRunning() const { return running_; }
    // Why it did not start.
    QString error() const { return error_; }

    QString serverSocket() const { return socket_; }
    QString printerName() const { return printer_; }
    QString pdfDirectory() const { return pdfDir_; }

    // Waits until the queue is idle and at least count PDFs are complete in the PDF folder;
    // returns their paths in the order they were written (empty after timeoutMs).
    QStringList waitForPdfs(int count, int timeoutMs = 60000) const;
    // The jobs that the queue has had, oldest first, as the scheduler tells them.
    struct Job {
        int id = 0;
        QString title;
        int state = 0;  // the IPP job-state: 3 pending ... 7 canceled, 8 aborted, 9 completed
    };
    QList<Job> jobs() const;
    // Waits until the queue has no job that is still to be printed (timeoutMs at most).
    bool waitUntilIdle(int timeoutMs = 60000) const;
    // Removes the PDFs printed so far.
    void clearPdfs() const;

private:
    QTemporaryDir dir_;
    bool running_ = false;
    QString error_;
    QString socket_;
    QString printer_;
    QString pdfDir_;
};
