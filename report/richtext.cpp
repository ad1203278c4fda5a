#include "richtext.h"

#include "textmetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <vector>

namespace report {

namespace {

const QColor kTextColor = Qt::black;  // the window-text colour

// A long paragraph is laid out from a leading share only: this many characters for each line
// still wanted at first, doubled until the share is known to be large enough.
constexpr qsizetype kCharsPerLineAtFirst = 256;
// The share is large enough when its layout runs this many lines past the ones wanted: the
// lines wanted, and the word that follows them, then end before the cut, so the cut cannot
// change them. One line past would do; the second leaves room for the line-breaking rules,
// which look at characters after a break.
constexpr int kLinesPastWanted = 2;
// No line is taken to hold more characters than this (a line of ordinary 10-point text holds
// about a hundred), so no more than this many characters for each line wanted are laid out.
// Only runs of characters that take no room (blanks, zero-width marks) come near it.
constexpr qsizetype kMaxCharsPerLine = 4096;
// What one print may lay out in all beyond the first share of each paragraph, in characters
// for each line the area holds. Once it is spent, the area counts as full.
constexpr qsizetype kBudgetPerLine = 4 * kMaxCharsPerLine;

// Reads a text line by line: a line runs up to the next CR, the next LF or the end; after it
// one CR and then one LF are skipped. A break at the very end starts no further line.
class LineReader {
public:
    explicit LineReader(const QString& text) : text_(text) {}

    bool next(QString* line) {
        if (pos_ >= text_.size()) return false;
        if (nextCr_ < pos_) nextCr_ = find(u'\r');
        if (nextLf_ < pos_) nextLf_ = find(u'\n');
        const qsizetype end = std::min(nextCr_, nextLf_);
        *line = text_.mid(pos_, end - pos_);
        pos_ = end;
        if (pos_ < text_.size() && text_.at(pos_) == u'\r') ++pos_;
        if (pos_ < text_.size() && text_.at(pos_) == u'\n') ++pos_;
        return true;
    }

private:
    qsizetype find(char16_t c) const {
        const qsizetype at = text_.indexOf(QChar(c), pos_);
        return at < 0 ? text_.size() : at;
    }

    const QString& text_;
    qsizetype pos_ = 0;
    qsizetype nextCr_ = -1;  // positions of the next breaks, looked up again once passed
    qsizetype nextLf_ = -1;
};

struct LaidLine {
    qsizetype start = 0;
    qsizetype length = 0;
    double x = 0;      // from the area's left edge, in the layout font's units
    double width = 0;  // the line's advance, its blanks at the end included
};

struct Layouter {
    QFont font;
    QTextOption option;
    double width = 0;
    qsizetype budget = 0;

    std::vector<LaidLine> layOut(const QString& text, int count) const {
        std::vector<LaidLine> lines;
        QTextLayout layout(text, font);
        layout.setTextOption(option);
        layout.beginLayout();
        while (static_cast<int>(lines.size()) < count) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            // Its advance with the blanks that end it, which the line's own width leaves out.
            const double advance =
                line.cursorToX(line.textStart() + line.textLength()) - line.cursorToX(line.textStart());
            lines.push_back({line.textStart(), line.textLength(), line.naturalTextRect().x(), advance});
        }
        layout.endLayout();
        return lines;
    }

    // The first lines of a paragraph, at most `wanted`, as they come out when the whole
    // paragraph is laid out; however long the paragraph, only about what they hold is laid out.
    // *full is set when the budget ran out before that was certain.
    std::vector<LaidLine> firstLines(const QString& paragraph, int wanted, bool* full) {
        if (paragraph.isEmpty()) return {LaidLine{}};
        const qsizetype cap = std::min(paragraph.size(), wanted * kMaxCharsPerLine);
        qsizetype share = std::min(cap, (wanted + kLinesPastWanted + 1) * kCharsPerLineAtFirst);
        for (;;) {
            if (share < paragraph.size() && paragraph.at(share - 1).isHighSurrogate()) ++share;
            const bool whole = share >= paragraph.size();
            std::vector<LaidLine> lines =
                layOut(whole ? paragraph : paragraph.left(share), whole ? wanted : wanted + kLinesPastWanted);
            const bool certain = whole || static_cast<int>(lines.size()) == wanted + kLinesPastWanted;
            const qsizetype next = std::min(cap, 2 * share);
            if (!certain && share < cap && next > budget) *full = true;
            if (certain || share >= cap || *full) {
                lines.resize(std::min(lines.size(), static_cast<size_t>(wanted)));
                return lines;
            }
            budget -= next;
            share = next;
        }
    }
};

}  // namespace

QStringList TQRRichText::paragraphs() const {
    QStringList result;
    LineReader reader(text_);
    QString line;
    while (reader.next(&line)) result << line;
    return result;
}

void TQRRichText::setFont(const FontSpec& font) {
    font_ = font;
    font_.pointSize = std::max(1.0, std::round(font.pointSize));
}

void TQRRichText::print(BandPrintContext& context) {
    linesDrawn_ = 0;
    PageCanvas& canvas = context.canvas;
    const QRectF area = context.placed(size());
    // Laid out once with measures that are the same on every device, so that the preview and
    // every printer show the same lines.
    const TextMetrics metrics(font_);
    const double lineHeight = metrics.lineHeight();
    if (text_.isEmpty() || area.height() <= 0 || lineHeight <= 0) return;
    // Lines stand one under the other from the top; a line that would cross the bottom edge is
    // left off, and so is everything after it.
    const int capacity = static_cast<int>(std::floor(area.height() / lineHeight + 1e-9));

    Layouter layouter;
    layouter.font = metrics.layoutFont();
    layouter.option = QTextOption(alignment_ & Qt::AlignHorizontal_Mask);
    layouter.option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layouter.option.setUseDesignMetrics(true);
    layouter.width = std::max(0.0, area.width()) / metrics.tenthsPerUnit();
    layouter.budget = capacity * kBudgetPerLine;

    LineReader reader(text_);
    QString paragraph;
    bool full = false;
    while (!full && linesDrawn_ < capacity && reader.next(&paragraph)) {
        for (const LaidLine& line : layouter.firstLines(paragraph, capacity - linesDrawn_, &full)) {
            QString text = paragraph.mid(line.start, line.length);
            if (text.endsWith(QChar::LineSeparator) || text.endsWith(QChar::ParagraphSeparator)) text.chop(1);
            const QPointF baseline(area.left() + line.x * metrics.tenthsPerUnit(),
                                   area.top() + linesDrawn_ * lineHeight + metrics.ascent());
            canvas.text(baseline, text, metrics, line.width * metrics.tenthsPerUnit(), kTextColor);
            ++linesDrawn_;
        }
    }
}

}  // namespace report
