#include "textmetrics.h"

#include "units.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace report {

namespace {

// A piece of a long text holds at first this many UTF-16 units, doubled for each further piece.
constexpr qsizetype kFirstPiece = 256;
// No glyph is taken to be wider than this many ems when bounding a piece's width.
constexpr double kWidestGlyphEms = 4.0;
// Qt's lengths are 26.6 fixed-point numbers: a piece is kept under half their range.
constexpr double kMaxPieceDots = double(1 << 24);

bool isMark(char32_t c) {
    if (c < 0x0300) return false;  // no mark comes before the combining diacritics
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            return false;
    }
}

// Where a piece of text from `from` of at most `length` units ends: between two characters,
// before the marks that follow a character where that is not far back.
qsizetype pieceEnd(const QString& text, qsizetype from, qsizetype length) {
    const qsizetype end = from + length;
    if (end >= text.size()) return text.size();
    qsizetype at = end;
    const qsizetype farthestBack = end - length / 4;
    while (at > farthestBack && (text.at(at).isLowSurrogate() || isMark(text.at(at).unicode()))) --at;
    if (at > farthestBack) return at;
    // A run of marks longer than the piece: cut between two of them.
    return text.at(end).isLowSurrogate() ? end - 1 : end;
}

// What advanceOf() remembers at most, and of which texts.
constexpr qsizetype kRememberedTexts = 4096;
constexpr qsizetype kRememberedLength = 512;

struct AdvanceKey {
    FontSpec font;
    int pixelSize;
    QString text;
    bool operator==(const AdvanceKey&) const = default;
};

size_t qHash(const AdvanceKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.font.family, key.font.bold, key.font.italic, key.pixelSize, key.text);
}

}  // namespace

double advanceOf(const QFontMetricsF& metrics, const FontSpec& font, int pixelSize, const QString& text) {
    if (text.size() > kRememberedLength) return metrics.horizontalAdvance(text);
    // One table for each thread: measuring needs no lock.
    thread_local QHash<AdvanceKey, double> remembered;
    AdvanceKey key{font, pixelSize, text};
    key.font.pointSize = 0;  // the pixel size stands for it
    const auto known = remembered.constFind(key);
    if (known != remembered.constEnd()) return *known;
    if (remembered.size() >= kRememberedTexts) remembered.clear();
    const double advance = metrics.horizontalAdvance(text);
    remembered.insert(std::move(key), advance);
    return advance;
}

namespace {

// The size in pixels that the screen gives a font of p points: p * 96 / 72, to a whole pixel.
int screenPixelSize(const FontSpec& font) {
    return std::max(1, qRound(pointsToDots(font.pointSize, kDesignDpi)));
}

// The cell of the font at its exact point size (ascent, then ascent plus descent), in tenths.
std::pair<double, double> exactCell(const FontSpec& font) {
    const ScaledFont exact = font.atPixelSize(pointsToDots(font.pointSize, TextMetrics::kReferenceDpi));
    const QFontMetricsF metrics(exact.font);
    const double tenthsPerUnit = dotsToTenths(exact.scale, TextMetrics::kReferenceDpi);
    return {metrics.ascent() * tenthsPerUnit, (metrics.ascent() + metrics.descent()) * tenthsPerUnit};
}

}  // namespace

TextMetrics::TextMetrics(const FontSpec& font)
    : spec_(font),
      font_(font.atPixelSize(dotsAtResolution(screenPixelSize(font), kDesignDpi, kReferenceDpi))),
      metrics_(font_.font),
      tenthsPerUnit_(dotsToTenths(font_.scale, kReferenceDpi)) {
    std::tie(ascent_, lineHeight_) = exactCell(font);
}

double TextMetrics::width(const QString& text) const {
    return widthUpTo(text, std::numeric_limits<double>::infinity());
}

double TextMetrics::widthUpTo(const QString& text, double limit) const {
    if (text.isEmpty()) return 0.0;
    const qsizetype longest = std::max<qsizetype>(
        16, static_cast<qsizetype>(kMaxPieceDots / (kWidestGlyphEms * font_.font.pixelSize())));
    if (text.size() <= longest)
        return advanceOf(metrics_, spec_, font_.font.pixelSize(), text) * tenthsPerUnit_;
    double sum = 0;
    qsizetype piece = std::min(kFirstPiece, longest);
    for (qsizetype from = 0; from < text.size() && sum <= limit;) {
        const qsizetype end = pieceEnd(text, from, piece);
        sum += metrics_.horizontalAdvance(QStringView(text).sliced(from, end - from).toString()) *
               tenthsPerUnit_;
        from = end;
        piece = std::min(2 * piece, longest);
    }
    return sum;
}

qsizetype TextMetrics::nextCharacter(const QString& text, qsizetype i) {
    if (i >= text.size()) return text.size();
    i += text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    while (i < text.size()) {
        char32_t c = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pair) c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
        if (!isMark(c)) break;
        i += pair ? 2 : 1;
    }
    return i;
}

qsizetype TextMetrics::fittingLength(const QString& text, double limit, bool fromEnd) const {
    // Lengths that end between characters: a length inside a surrogate pair is made one shorter.
    const auto whole = [&](qsizetype length) {
        if (length <= 0 || length >= text.size()) return std::clamp<qsizetype>(length, 0, text.size());
        const qsizetype cut = fromEnd ? text.size() - length : length;
        return text.at(cut).isLowSurrogate() ? length - 1 : length;
    };
    const auto fits = [&](qsizetype length) {
        const QString part = fromEnd ? text.right(length) : text.left(length);
        return widthUpTo(part, limit) <= limit;
    };
    qsizetype good = 0;
    qsizetype bad = text.size() + 1;
    for (qsizetype probe = 1; probe < bad; probe *= 2) {
        const qsizetype length = whole(std::min(probe, text.size()));
        if (!fits(length)) {
            bad = length;
            break;
        }
        good = length;
        if (length == text.size()) return length;
    }
    while (bad - good > 1) {
        const qsizetype middle = whole(good + (bad - good) / 2);
        if (middle <= good) break;
        if (fits(middle))
            good = middle;
        else
            bad = middle;
    }
    return good;
}

QString withoutHiddenMarks(const QString& text, int maxMarks) {
    // Most texts have no run of marks that long: they are returned as they are, unshared.
    const auto tooManyAt = [&](qsizetype from) {
        int run = 0;
        for (qsizetype i = from; i < text.size(); ++i) {
            char32_t c = text.at(i).unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            run = isMark(c) ? run + 1 : 0;
            if (run > maxMarks) return i;
            if (c > 0xFFFF) ++i;
        }
        return qsizetype(-1);
    };
    const qsizetype first = tooManyAt(0);
    if (first < 0) return text;
    QString kept;
    kept.reserve(text.size());
    kept.append(QStringView(text).first(first));
    int run = maxMarks;
    for (qsizetype i = first; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pair) c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
        run = isMark(c) ? run + 1 : 0;
        if (run <= maxMarks) {
            kept.append(text.at(i));
            if (pair) kept.append(text.at(i + 1));
        }
        if (pair) ++i;
    }
    return kept;
}

}  // namespace report
