#pragma once
// Internal: the report file's checksum, header size and writing helper, for tests and the fuzzer.

#include "reportfile.h"

#include <QByteArrayView>
#include <QFileDevice>

namespace report::detail {

// The checksum that the file's header carries over the rest of the file (CRC-32, as zlib's).
quint32 reportFileChecksum(QByteArrayView data);
// Writes all of data, offering what a short write left again, so that a failure carries the
// system's reason in file.errorString(). False when it fails.
bool writeCompletely(QFileDevice& file, QByteArrayView data);
// Size of the fixed header: magic number, version, checksum.
inline constexpr qsizetype kReportFileHeaderSize = 16;

}  // namespace report::detail
