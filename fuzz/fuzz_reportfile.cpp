// libFuzzer target for the report-file reader: any bytes must give a page store or a
// ReportFileError, never a crash, a hang or a huge allocation. A store that is read must come
// back unchanged when written and read again.
#include "reportfile_p.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The header of a file whose body is the given bytes, with the right checksum, so that the
// checksum is no barrier between the fuzzer and the body's reader.
QByteArray withHeader(QByteArrayView body) {
    static const QByteArray prefix =
        report::encodeReportFile(report::PageStore()).left(12);  // magic, version
    QByteArray file = prefix;
    const quint32 crc = report::detail::reportFileChecksum(body);
    char le[4] = {char(crc & 0xff), char((crc >> 8) & 0xff), char((crc >> 16) & 0xff),
                  char((crc >> 24) & 0xff)};
    file.append(le, 4);
    file.append(body.data(), body.size());
    return file;
}

void readAndCheck(QByteArrayView data) {
    report::PageStore store;
    try {
        store = report::decodeReportFile(data);
    } catch (const report::ReportFileError&) {
        return;
    }
    const report::PageStore again = report::decodeReportFile(report::encodeReportFile(store));
    if (again.title() != store.title() || !(again.pages() == store.pages())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    readAndCheck(input);
    // The same bytes once as a whole file and once as the body behind a sound header.
    if (size >= static_cast<size_t>(report::detail::kReportFileHeaderSize))
        readAndCheck(withHeader(input.sliced(report::detail::kReportFileHeaderSize)));
    else
        readAndCheck(withHeader(input));
    return 0;
}
