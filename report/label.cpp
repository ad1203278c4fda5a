#include "label.h"

#include "band.h"
#include "quickrep.h"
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

bool endsWord(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('-');
}

// Wraps source lines to a box of boxPixels, measuring a line's text plus one pixel.
//
// Measuring every line anew for each word it gains would make long lines slow, so a line's
// width is carried on as the sum of its words' widths. That sum differs from the measured
// line only by what the font does across the joins (kerning after a blank or hyphen, never
// as much as kJoinSlack line heights); whenever the sum comes within that much of the box,
// the line is measured as a whole, so every decision is the one that measuring would give.
class LineFormer {
public:
    LineFormer(const TextMetrics& metrics, int boxPixels)
        : metrics_(metrics), box_(boxPixels), slack_(kJoinSlack * metrics.lineHeight()) {}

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
            if (!exact && joins > 0 && !fits(current)) {
                exact = true;
                start = lineStart;
                current.clear();
                return false;
            }
            lines << current;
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
                        width = metrics_.width(current + word);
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
                    lines << longestFittingPrefix(word);  // the rest of the word is left off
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

    bool fitsWidth(double textWidth) const { return textWidth + 1.0 <= box_ + kEpsilon; }
    bool fits(const QString& text) const { return fitsWidth(metrics_.width(text)); }

    double widthOfWord(const QString& word) {
        const auto known = wordWidths_.constFind(word);
        if (known != wordWidths_.constEnd()) return *known;
        const double width = metrics_.width(word);
        wordWidths_.insert(word, width);
        return width;
    }

    // A prefix of word that ends inside a surrogate pair is shortened by one.
    static qsizetype whole(const QString& word, qsizetype length) {
        return length > 0 && length < word.size() && word.at(length - 1).isHighSurrogate() ? length - 1
                                                                                           : length;
    }

    // The longest leading part of word that fits: grown by doubling, then halved down, so
    // that no text much longer than the answer is ever measured.
    QString longestFittingPrefix(const QString& word) const {
        qsizetype good = 0;
        qsizetype bad = word.size();
        for (qsizetype probe = 1; probe < bad; probe *= 2) {
            if (!fits(word.left(whole(word, probe)))) {
                bad = probe;
                break;
            }
            good = probe;
        }
        while (bad - good > 1) {
            const qsizetype middle = good + (bad - good) / 2;
            if (fits(word.left(whole(word, middle))))
                good = middle;
            else
                bad = middle;
        }
        return word.left(whole(word, good));
    }

    const TextMetrics& metrics_;
    int box_;
    double slack_;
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

double TQRLabel::zoom() const {
    const auto* band = qobject_cast<const TQRBand*>(parent());
    const auto* report = band ? qobject_cast<const TQuickRep*>(band->parent()) : nullptr;
    return report && report->zoom() > 0 ? report->zoom() : 100.0;
}

bool TQRLabel::inReport() const {
    const auto* band = qobject_cast<const TQRBand*>(parent());
    return band && qobject_cast<const TQuickRep*>(band->parent());
}

void TQRLabel::formLines() {
    const double zoom = this->zoom();
    const FormedFrom from{caption_, font_, size(), zoom, autoSize_, wordWrap_, alignment_, inReport()};
    if (formedFrom_ && *formedFrom_ == from) return;  // the same lines again

    const double scale = zoom / 100.0;  // screen pixels per design pixel
    const TextMetrics metrics = TextMetrics::screen(font_, zoom);
    SizeValues& box = size();

    QStringList lines;
    lines.reserve(caption_.count(QLatin1Char('\r')) + 1);
    const auto addEmpty = [&lines](qsizetype count) { lines.resize(lines.size() + count); };
    if (autoSize_ || !wordWrap_) {
        forEachSourceLine(
            caption_, [&lines](const QString& source) { lines << source; }, addEmpty);
    } else {
        LineFormer former(metrics, tenthsToPixels(box.width * scale));
        forEachSourceLine(
            caption_, [&](const QString& source) { former.wrap(source, lines); }, addEmpty);
    }
    lines_ = std::move(lines);

    if (autoSize_) {
        double widest = 0;
        for (const QString& line : std::as_const(lines_))
            if (!line.isEmpty()) widest = std::max(widest, metrics.width(line));
        // Whole pixels, rounded up so that the widest line lies inside the box.
        const int oldPixels = tenthsToPixels(box.width * scale);
        const int newPixels = static_cast<int>(std::ceil(widest + 1.0 - kEpsilon));
        const double newWidth = pixelsToTenths(newPixels) / scale;
        if (alignment_ & Qt::AlignRight)
            box.left += box.width - newWidth;
        else if (alignment_ & Qt::AlignHCenter)
            box.left -=
                pixelsToTenths((newPixels - oldPixels) / 2) / scale;  // int division truncates toward 0
        box.width = newWidth;
    }

    if (from.inReport) {
        const double minimum = pixelsToTenths(metrics.lineHeight() + 1) / scale;
        if (box.height < minimum - kEpsilon) box.height = minimum;
    }
    formedFrom_ = FormedFrom{caption_, font_, box, zoom, autoSize_, wordWrap_, alignment_, from.inReport};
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

    const OutputDevice& device = canvas.device();
    const TextMetrics metrics(font_, device.metrics);
    const double h = dotsToTenths(metrics.lineHeight(), device.mapping.dpiY);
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
    for (qsizetype i = first; i < end; ++i) {
        const QString& line = lines_.at(i);
        if (line.isEmpty()) continue;  // keeps its place
        const double top = box.top() + static_cast<double>(i - first) * h;
        double x = box.left();
        if (alignment_ & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double width = dotsToTenths(metrics.width(line), device.mapping.dpiX);
            x = alignment_ & Qt::AlignRight ? box.right() - width : box.left() + (box.width() - width) / 2;
        }
        canvas.text(QPointF(x, top), line, font_, fontColor_);
    }
}

}  // namespace report
