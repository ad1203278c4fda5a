#include "label.h"

#include "band.h"
#include "quickrep.h"
#include "textmetrics.h"
#include "units.h"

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
class LineFormer {
public:
    LineFormer(const TextMetrics& metrics, int boxPixels) : metrics_(metrics), box_(boxPixels) {}

    bool fits(const QString& text) const { return metrics_.width(text) + 1.0 <= box_ + kEpsilon; }

    void wrap(const QString& source, QStringList& lines) const {
        QString current;
        qsizetype start = 0;
        const qsizetype n = source.size();
        while (start < n) {
            qsizetype end = start;
            while (end < n && !endsWord(source.at(end))) ++end;
            if (end < n) ++end;  // the blank or hyphen belongs to the word
            const QString word = source.mid(start, end - start);
            start = end;
            if (!current.isEmpty()) {
                QString candidate = current + word;
                if (fits(candidate)) {
                    current = std::move(candidate);
                    continue;
                }
                lines << current;
                current.clear();
            }
            if (fits(word))
                current = word;
            else
                lines << longestFittingPrefix(word);  // the rest of the word is left off
        }
        if (!current.isEmpty()) lines << current;
    }

private:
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
};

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
    const double scale = zoom / 100.0;  // screen pixels per design pixel
    const TextMetrics metrics = TextMetrics::screen(font_, zoom);
    SizeValues& box = size();

    QString text = caption_;
    text.remove(QLatin1Char('\n'));
    const QStringList sources = text.split(QLatin1Char('\r'));

    QStringList lines;
    if (autoSize_ || !wordWrap_) {
        lines = sources;
    } else {
        const LineFormer former(metrics, tenthsToPixels(box.width * scale));
        for (const QString& source : sources) {
            if (source.isEmpty())
                lines << QString();
            else
                former.wrap(source, lines);
        }
    }
    lines_ = std::move(lines);

    if (autoSize_) {
        double widest = 0;
        for (const QString& line : std::as_const(lines_))
            widest = std::max(widest, metrics.width(line) + 1.0);
        // Whole pixels, rounded up so that the widest line lies inside the box.
        const int oldPixels = tenthsToPixels(box.width * scale);
        const int newPixels = static_cast<int>(std::ceil(widest - kEpsilon));
        const double newWidth = pixelsToTenths(newPixels) / scale;
        if (alignment_ & Qt::AlignRight)
            box.left += box.width - newWidth;
        else if (alignment_ & Qt::AlignHCenter)
            box.left -=
                pixelsToTenths((newPixels - oldPixels) / 2) / scale;  // int division truncates toward 0
        box.width = newWidth;
    }

    if (inReport()) {
        const double minimum = pixelsToTenths(metrics.lineHeight() + 1) / scale;
        if (box.height < minimum - kEpsilon) box.height = minimum;
    }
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
    if (!transparent_) canvas.fill(box, color_);

    const OutputDevice& device = canvas.device();
    const TextMetrics metrics(font_, device.metrics);
    const double h = dotsToTenths(metrics.lineHeight(), device.mapping.dpiY);
    if (h <= 0) return;

    // How far this label's box reaches below its own bottom: nothing until a line needs room,
    // then the band's whole growth.
    double extended = 0;
    bool neededRoom = false;
    const auto fits = [&](double lineTop) {
        return lineTop + h <= box.bottom() + extended + kFitTolerance + kEpsilon;
    };
    const auto extendTo = [&](double growth) {
        if (!transparent_ && growth > extended)
            canvas.fill(QRectF(box.left(), box.bottom() + extended, box.width(), growth - extended), color_);
        extended = std::max(extended, growth);
    };
    const auto canGrow = [&] { return context.growth + h <= context.roomToGrow + kEpsilon; };

    for (qsizetype i = first; i < lines_.size(); ++i) {
        const double top = box.top() + static_cast<double>(i - first) * h;
        while (!fits(top)) {
            if (!autoStretch_) return;  // this line and every later one are left off
            if (!neededRoom) {
                // The first time, another label's growth may already give the room.
                neededRoom = true;
                if (context.growth <= h) {
                    if (!canGrow()) break;
                    context.growth += h;
                }
            } else {
                if (!canGrow()) break;
                context.growth += h;
            }
            extendTo(context.growth);
        }
        if (!fits(top)) {
            unfinished_ = true;  // the band goes on on a new page with this line
            nextLine_ = static_cast<int>(i);
            return;
        }
        madeProgress_ = true;
        const QString& line = lines_.at(i);
        if (line.isEmpty()) continue;  // keeps its place
        const double width = dotsToTenths(metrics.width(line), device.mapping.dpiX);
        double x = box.left();
        if (alignment_ & Qt::AlignRight)
            x = box.right() - width;
        else if (alignment_ & Qt::AlignHCenter)
            x = box.left() + (box.width() - width) / 2;
        canvas.text(QPointF(x, top), line, font_, fontColor_);
    }
}

}  // namespace report
