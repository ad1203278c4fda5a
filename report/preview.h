#pragma once
// The preview of a report: a window of its own in which the generated pages are shown,
// zoomed, paged, printed, saved and loaded.

#include "reportsource.h"

namespace report {

// Opens a new preview window for the report, generates the pages into it and waits, keeping
// every window usable, until that window is closed or the application is ending.
// Returns at once when the report is in the middle of a generation. Errors of the generation
// are thrown to the caller.
void runPreview(ReportSource& report);

}  // namespace report
