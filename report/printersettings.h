#pragma once
// The report's printer settings, as the report keeps them and the preview's printer set-up
// changes them.

#include <QString>

namespace report {

enum class OutputBin { Auto, Upper, Lower, Middle, Manual, Envelope, Tractor };

struct PrinterSettings {
    QString printerName;  // empty: the system's default printer
    int copies = 1;
    bool duplex = false;
    int firstPage = 0;    // 0: from the first page
    int lastPage = 0;     // 0: to the last page
    OutputBin outputBin = OutputBin::Auto;

    // Whether page number n (from 1) lies in the range that is sent to the printer.
    bool inRange(int n) const { return (firstPage <= 0 || n >= firstPage) && (lastPage <= 0 || n <= lastPage); }
};

}  // namespace report
