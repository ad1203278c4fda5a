#include "label.h"

#include "textmetrics.h"
#include "units.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Lengths closer than this count as equal (tenths or pixels).
constexpr double kEpsilon = 1e-6;
// A line is printed while its bottom lies no lower than the box's bottom plus this, in tenths.
constexpr double kFitTolerance = 1.0;

// Combining marks stacked on one character each stand at least this share of the font's size
// above (or below) the one before, so only so many can reach the page from their character.
constexpr double kMarkRiseEms = 0.1;

int visibleMarks(const FontSpec& font, QSizeF paper) {
    const double em = pointsToTenths(font.pointSize);
    const double reach = std::max(paper.width(), paper.height());
    return em > 0 ? static_cast<int>(std::ceil(reach / (kMarkRiseEms * em))) : 0;
}

bool endsWord(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('-');
}

// Wraps source lines to a box of boxPixels screen pixels, measuring a line's text plus one pixel.
//
// Measuring every line anew for each word it gains would make long lines slow, so a line's
// width is carried on as the sum of its words' widths. That sum differs from the measured
// line only by what the font does across the joins (kerning after a blank or hyphen, never
// as much as kJoinSlack line heights); whenever the sum comes within that much of the box,
// the line is measured as a whole, so every decision is the one that measuring would give.
// No text is measured much beyond the box's width.
class LineFormer {
public:
    // Each line formed goes to lines, its width in tenths to widths.
    LineFormer(const TextMetrics& metrics, double pixelsPerTenth, int boxPixels, std::vector<double>& widths)
        : widths_(widths),
          metrics_(metrics),
          pixelsPerTenth_(pixelsPerTenth),
          box_(boxPixels),
          slack_(kJoinSlack * metrics.lineHeight() * pixelsPerTenth),
          limit_((boxPixels + 1.0) / pixelsPerTenth) {}

    void wrap(const QString& source, QStringList& lines) {
        QString current;
        double currentWidth = 0;  // measured, or a sum of measured parts
        int joins = 0;            // joins summed since the last measuring
        qsizetype lineStart = 0;  // where the current line begins in source
        // Set for a line whose summed width proved wrong (shaping across the joins of some
        // scripts): that line is formed again, measuring it whole for every word.
        bool exact = false;
        qsizetype start = 0;
        const qsizetype n = source.size();
        // Closes the current line; false when it had to be formed again from lineStart.
        const auto closeLine = [&]() {
            if (!exact && joins > 0) {
                currentWidth = measure(current);
                if (!fitsWidth(currentWidth)) {
                    exact = true;
                    start = lineStart;
                    current.clear();
                    return false;
                }
            }
            lines << current;
            widths_.push_back(currentWidth / pixelsPerTenth_);
            current.clear();
            exact = false;
            return true;
        };
        for (;;) {
            while (start < n) {
                const qsizetype wordStart = start;
                qsizetype end = start;
                while (end < n && !endsWord(source.at(end))) ++end;
                if (end < n) ++end;  // the blank or hyphen belongs to the word
                const QString word = source.mid(start, end - start);
                start = end;
                const double wordWidth = widthOfWord(word);
                if (!current.isEmpty()) {
                    const double sum = currentWidth + wordWidth;
                    const double margin = (joins + 1) * slack_;
                    bool fitsToo = false;
                    double width = sum;
                    if (!exact && fitsWidth(sum + margin)) {
                        fitsToo = true;
                        ++joins;
                    } else if (exact || fitsWidth(sum - margin)) {
                        width = measure(current + word);
                        fitsToo = fitsWidth(width);
                        joins = 0;
                    }
                    if (fitsToo) {
                        current += word;
                        currentWidth = width;
                        continue;
                    }
                    if (!closeLine()) continue;
                }
                if (fitsWidth(wordWidth)) {
                    current = word;
                    currentWidth = wordWidth;
                    joins = 0;
                    lineStart = wordStart;
                } else {
                    // The longest leading part that fits; the rest of the word is left off.
                    const QString prefix =
                        word.left(metrics_.fittingLength(word, (box_ - 1.0 + kEpsilon) / pixelsPerTenth_));
                    lines << prefix;
                    widths_.push_back(metrics_.width(prefix));
                    exact = false;
                }
            }
            // A last line formed again goes on from its start, measured whole.
            if (current.isEmpty() || closeLine()) break;
        }
    }

private:
    // At most this many line heights of difference between a joined text and its parts.
    static constexpr double kJoinSlack = 0.5;

    // The width of text in screen pixels; anything wider than the box by more than a pixel
    // is measured only as far as that.
    double measure(const QString& text) const { return metrics_.widthUpTo(text, limit_) * pixelsPerTenth_; }
    bool fitsWidth(double textWidth) const { return textWidth + 1.0 <= box_ + kEpsilon; }
    bool fits(const QString& text) const { return fitsWidth(measure(text)); }

    double widthOfWord(const QString& word) {
        const auto known = wordWidths_.constFind(word);
        if (known != wordWidths_.constEnd()) return *known;
        const double width = measure(word);
        wordWidths_.insert(word, width);
        return width;
    }

    std::vector<double>& widths_;
    const TextMetrics& metrics_;
    double pixelsPerTenth_;
    int box_;
    double slack_;
    double limit_;  // tenths
    QHash<QString, double> wordWidths_;
};

// Calls line(text) for each source line of the caption: its LFs dropped, split at its CRs.
// A run of empty source lines is handed over at once, as empty(count).
template <class Line, class Empty>
void forEachSourceLine(const QString& caption, Line line, Empty empty) {
    const qsizetype n = caption.size();
    qsizetype emptyRun = 0;
    for (qsizetype start = 0;; ++start) {
        qsizetype end = start;
        bool hasText = false;
        for (; end < n && caption.at(end) != QLatin1Char('\r'); ++end)
            hasText = hasText || caption.at(end) != QLatin1Char('\n');
        if (hasText) {
            if (emptyRun > 0) empty(emptyRun);
            emptyRun = 0;
            QString source = caption.mid(start, end - start);
            source.remove(QLatin1Char('\n'));
            line(source);
        } else {
            ++emptyRun;
        }
        if (end >= n) break;
        start = end;
    }
    if (emptyRun > 0) empty(emptyRun);
}

}  // namespace

TQRLabel::TQRLabel(QObject* parent) : TQRPrintable(parent) {
    formLines();
}

void TQRLabel::setCaption(const QString& caption) {
    caption_ = caption;
    formLines();
}

void TQRLabel::setFont(const FontSpec& font) {
    font_ = font;
    formLines();
}

void TQRLabel::formLines() {
    const ReportSettings report = reportSettings();
    const double zoom = report.zoom;
    const QSizeF paper = report.paper;
    const double scale = zoom / 100.0;  // screen pixels per design pixel
    const FormedFrom from{caption_,  font_,     size().left, size().width, zoom,
                          autoSize_, wordWrap_, alignment_,  paper};
    if (!formedFrom_ || !(*formedFrom_ == from)) formLines(zoom, paper);

    if (report.inReport) {
        const double minimum = metrics().lineHeight() + pixelsToTenths(1) / scale;
        if (size().height < minimum - kEpsilon) size().height = minimum;
    }
}

void TQRLabel::formLines(double zoom, QSizeF paper) {
    const double scale = zoom / 100.0;
    const double pixelsPerTenth = dotsPerTenth(kDesignDpi) * scale;
    const TextMetrics& metrics = this->metrics();
    SizeValues& box = size();
    const int maxMarks = visibleMarks(font_, paper);

    QStringList lines;
    std::vector<double> widths;
    lines.reserve(caption_.count(QLatin1Char('\r')) + 1);
    widths.reserve(static_cast<size_t>(lines.capacity()));
    const auto addEmpty = [&](qsizetype count) {
        lines.resize(lines.size() + count);
        widths.resize(widths.size() + static_cast<size_t>(count), 0.0);
    };
    if (autoSize_ || !wordWrap_) {
        // A line wider than this has its box reach past the page's edges whatever its alignment:
        // it is measured no further.
        const double limit = widestPossible(paper);
        forEachSourceLine(
            caption_,
            [&](const QString& source) {
                lines << withoutHiddenMarks(source, maxMarks);
                widths.push_back(metrics.widthUpTo(lines.back(), limit));
            },
            addEmpty);
    } else {
        LineFormer former(metrics, pixelsPerTenth, tenthsToPixels(box.width * scale), widths);
        forEachSourceLine(
            caption_,
            [&](const QString& source) { former.wrap(withoutHiddenMarks(source, maxMarks), lines); },
            addEmpty);
    }
    lines_ = std::move(lines);
    lineWidths_ = std::move(widths);

    if (autoSize_) {
        // A box as wide as the widest line measured, at most as wide as any line is measured.
        const double widest =
            std::min(widestPossible(paper),
                     lineWidths_.empty() ? 0.0 : *std::max_element(lineWidths_.begin(), lineWidths_.end()));
        // Whole pixels, rounded up so that the widest line lies inside the box.
        const int oldPixels = tenthsToPixels(box.width * scale);
        const int newPixels = static_cast<int>(std::ceil(widest * pixelsPerTenth + 1.0 - kEpsilon));
        const double newWidth = pixelsToTenths(newPixels) / scale;
        if (alignment_ & Qt::AlignRight)
            box.left += box.width - newWidth;
        else if (alignment_ & Qt::AlignHCenter)
            box.left -=
                pixelsToTenths((newPixels - oldPixels) / 2) / scale;  // int division truncates toward 0
        box.width = newWidth;
    }

    formedFrom_ =
        FormedFrom{caption_, font_, box.left, box.width, zoom, autoSize_, wordWrap_, alignment_, paper};
}

const TextMetrics& TQRLabel::metrics() {
    if (!metrics_ || !(metrics_->font() == font_)) metrics_.emplace(font_);
    return *metrics_;
}

double TQRLabel::widestPossible(QSizeF paper) const {
    return (alignment_ & Qt::AlignHCenter ? 2.0 : 1.0) * paper.width();
}

void TQRLabel::prepare() {
    nextLine_ = 0;
    unfinished_ = false;
    formLines();
}

void TQRLabel::print(BandPrintContext& context) {
    const bool continuing = context.continuation && unfinished_;
    if (!continuing) formLines();
    const int first = continuing ? nextLine_ : 0;
    unfinished_ = false;
    madeProgress_ = false;
    nextLine_ = 0;

    PageCanvas& canvas = context.canvas;
    const QRectF box = context.placed(size());

    // The same line height on every device, so that every device prints the same lines.
    const TextMetrics& metrics = this->metrics();
    const double h = metrics.lineHeight();
    if (h <= 0) {
        if (!transparent_) canvas.fill(box, color_);
        return;
    }

    // First how many lines go on this page and how far the box reaches below its own bottom:
    // nothing until a line needs room, then the band's whole growth.
    double extended = 0;
    bool neededRoom = false;
    const auto fits = [&](double lineTop) {
        return lineTop + h <= box.bottom() + extended + kFitTolerance + kEpsilon;
    };
    const auto grow = [&] {
        if (context.growth + h > context.roomToGrow + kEpsilon) return false;
        context.growth += h;
        return true;
    };
    qsizetype end = first;
    for (; end < lines_.size(); ++end) {
        const double top = box.top() + static_cast<double>(end - first) * h;
        if (fits(top)) continue;
        if (!autoStretch_) break;  // this line and every later one are left off
        bool room = true;
        if (!neededRoom) {
            // The first time, another label's growth of more than a line gives the room.
            neededRoom = true;
            if (context.growth <= h) room = grow();
            extended = context.growth;
        }
        while (room && !fits(top)) {
            room = grow();
            extended = context.growth;
        }
        if (!room) {
            unfinished_ = true;  // the band goes on on a new page with this line
            nextLine_ = static_cast<int>(end);
            break;
        }
    }
    madeProgress_ = end > first;

    if (!transparent_)
        canvas.fill(QRectF(box.left(), box.top(), box.width(), box.height() + extended), color_);
    const double limit = widestPossible(reportSettings().paper);
    for (qsizetype i = first; i < end; ++i) {
        QString line = lines_.at(i);
        if (line.isEmpty()) continue;  // keeps its place
        const double baseline = box.top() + static_cast<double>(i - first) * h + metrics.ascent();
        double width = lineWidths_.at(static_cast<size_t>(i));
        double x = box.left();
        if (width > limit && alignment_ & Qt::AlignRight) {
            // Measured no further than the page is wide: what shows is the end of the line,
            // from the character that crosses the page's left edge.
            const qsizetype shown = metrics.fittingLength(line, box.right(), true);
            qsizetype startAt = line.size() - shown;
            while (startAt > 0 && (line.at(startAt - 1).isLowSurrogate() || line.at(startAt - 1).isMark()))
                --startAt;
            if (startAt > 0) --startAt;
            line = line.mid(startAt);
            width = metrics.width(line);
            x = box.right() - width;
        } else if (width <= limit && alignment_ & (Qt::AlignRight | Qt::AlignHCenter)) {
            x = alignment_ & Qt::AlignRight ? box.right() - width : box.left() + (box.width() - width) / 2;
        }
        canvas.text(QPointF(x, baseline), line, metrics, width, fontColor_);
    }
}

}  // namespace report
