#pragma once
// Measuring report text, the same for every output device, in tenths of a millimetre. Widths are
// those of the font as the screen makes it (its point size at 96 dpi, to a whole pixel), which is
// what a report's lines are formed with; line heights and the ascent are those of the font at its
// exact point size. Both are measured unhinted at a reference resolution of 720 dots per inch.
// Lines formed with these measures are the same on the screen and on every printer; every device
// draws them at the exact point size, each narrowed where needed to the width it was formed
// with (PageCanvas::text), so that no line reaches beyond its box.

#include "pagestore.h"

#include <QFontMetricsF>
#include <QString>

namespace report {

class TextMetrics {
public:
    static constexpr double kReferenceDpi = 720.0;

    explicit TextMetrics(const FontSpec& font);

    // The advance width of text in tenths of a millimetre. A long text is measured in pieces of
    // whole characters and the pieces' widths summed, so that no width overflows Qt's
    // fixed-point lengths (2^25 dots) however long the text.
    double width(const QString& text) const;
    // As width(), but stops measuring once the pieces measured are wider than limit; the result is
    // then above limit, not the text's width.
    double widthUpTo(const QString& text, double limit) const;

    // The length in UTF-16 units of the longest leading part of text (of its trailing part with
    // fromEnd) that is no wider than limit and ends between two characters. Only parts up to
    // about twice as long as the answer are measured.
    qsizetype fittingLength(const QString& text, double limit, bool fromEnd = false) const;
    // Where the character (with its combining marks) that starts at index i of text ends.
    static qsizetype nextCharacter(const QString& text, qsizetype i);

    const FontSpec& font() const { return spec_; }

    // The full cell height (ascent plus descent) and the ascent of the font at its exact point
    // size, in tenths.
    double lineHeight() const { return lineHeight_; }
    double ascent() const { return ascent_; }

    // For laying out text at the reference resolution: the QFont that widths are measured with and
    // how many tenths one of its units is.
    const QFont& layoutFont() const { return font_.font; }
    double tenthsPerUnit() const { return tenthsPerUnit_; }

private:
    FontSpec spec_;
    ScaledFont font_;
    QFontMetricsF metrics_;
    double tenthsPerUnit_;
    double lineHeight_;
    double ascent_;
};

// The advance of a short text in a font of a whole pixel size, remembered: the same lines
// (a report's fixed headings) are measured again at every generation. Longer texts are measured
// each time.
double advanceOf(const QFontMetricsF& metrics, const FontSpec& font, int pixelSize, const QString& text);

// text with the combining marks that cannot be seen left off: a character keeps at most
// maxMarks of the marks stacked on it.
QString withoutHiddenMarks(const QString& text, int maxMarks);

}  // namespace report
