#pragma once
// Internal: what the preview window's tests and benchmarks look at beyond the window's own
// interface: whether its pages are there, whether they were loaded, and its page area.

#include "pagearea.h"
#include "previewwindow.h"

namespace report::detail {

// True once the generation has ended and its pages are shown (or kept for loaded ones).
bool isReady(const PreviewWindow& window);
// True once pages loaded from a report file are shown.
bool showsLoadedPages(const PreviewWindow& window);
PageArea* pageArea(const PreviewWindow& window);
PageView* pageView(const PreviewWindow& window);

}  // namespace report::detail
