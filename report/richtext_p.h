#pragma once
// Internal: what tests look at beyond the rich-text area's own interface.

#include "richtext.h"

namespace report::detail {

struct RichTextAccess {
    static int linesDrawn(const TQRRichText& rich) { return rich.linesDrawn_; }
};

// How many lines the area's last print drew, empty ones included.
inline int linesDrawn(const TQRRichText& rich) {
    return RichTextAccess::linesDrawn(rich);
}

}  // namespace report::detail
