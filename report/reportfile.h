#pragma once
// The report file: the generated pages of a preview saved to disk and read back unchanged.
//
// A report file holds the page store's title and every page with its size, its resolution and
// its drawing operations, pictures included, so that a loaded page draws exactly as it did
// when it was saved. The reader trusts nothing in the file: a file that is not a report file,
// that is damaged, truncated or unreasonably large is refused with a ReportFileError and
// nothing is kept of it.

#include "host.h"
#include "pagestore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace report {

class ReportFileError : public framework::Error {
public:
    enum class Reason {
        NotFound,       // the file does not exist
        NotReportFile,  // the file does not start as a report file
        NewerVersion,   // written by a later version of the format
        Damaged,        // truncated, or a value out of its range, or the checksum does not match
        TooLarge,       // the file exceeds what the reader accepts
        TooComplex,     // a page would take too long to draw
        NotAFile,       // a device, a pipe, a folder: not a regular file
        CannotStore,    // the pages hold what a report file cannot keep; nothing is written
        ReadFailed,     // the system could not read it
        WriteFailed,    // the system could not write it
    };
    ReportFileError(Reason reason, const QString& message) : framework::Error(message), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// The file name suffix that the preview's file dialogs offer.
inline constexpr char kReportFileSuffix[] = "QRP";

// The largest report file that is read, in bytes.
inline constexpr qint64 kMaxReportFileSize = 256 * 1024 * 1024;

// The title and pages of store in the report-file format. Refuses, with CannotStore, a store
// that the reader would not take back: a page beyond the reader's limits (draw cost included)
// or a file larger than kMaxReportFileSize.
QByteArray encodeReportFile(const PageStore& store);

// Reads a report file held in memory. Throws ReportFileError.
PageStore decodeReportFile(QByteArrayView data);

// Writes store to path through a temporary file that replaces path only once it is complete:
// a failed write leaves whatever was at path before. A link is followed: the file it names is
// replaced, keeping its permissions, and the link stays. A path that names (or links to) a
// device, a pipe or a folder is refused with NotAFile. Throws ReportFileError with the reason.
void saveReportFile(const PageStore& store, const QString& path);

// Reads the report file at path. Only a regular file is opened, and without waiting, so that a
// pipe cannot hold the program; its header is checked before the rest is read. Throws
// ReportFileError (NotFound: "File does not exist").
PageStore loadReportFile(const QString& path);

}  // namespace report
