// Report labels: how a caption is formed into lines, and what a label puts on the page.
#include "band.h"
#include "label.h"
#include "pagecanvas.h"
#include "quickrep.h"
#include "quickrep_p.h"
#include "textmetrics.h"

#include <gtest/gtest.h>
#include "timebudget.h"

#include <QElapsedTimer>
#include <QImage>
#include <cmath>
#include <memory>
#include <ostream>

using namespace report;

namespace {

using Kind = DrawOp::Kind;

const FontSpec kArial10{QStringLiteral("Arial"), 10, false, false};

// The advance of text on the 96-dpi screen, in pixels: the same on every device.
double screenPixels(const QString& text, const FontSpec& font = kArial10) {
    return TextMetrics(font).width(text) * 96 / 254.0;
}

// The smallest whole box width, in pixels, into which text fits (its advance plus one pixel).
int boxFor(const QString& text, const FontSpec& font = kArial10) {
    return static_cast<int>(std::ceil(screenPixels(text, font) + 1));
}

// Full cell height of the font, in tenths: the same on every device.
double tenthsOfLine(const FontSpec& font) {
    return TextMetrics(font).lineHeight();
}

// One label on the detail band of an A4 report: the band starts at 100 tenths from the top
// and 200 from the left edge of the paper.
struct OneLabel {
    explicit OneLabel(SizeValues box = {100, 100, 50, 1000}) {
        band->setHeight(1000);
        band->setWidth(1700);
        label->setSize(box);
    }
    const StoredPage& generate(const OutputDevice& device) {
        EXPECT_TRUE(rep->generate(store, device, {}));
        return store.page(0);
    }
    const StoredPage& generate() { return generate(OutputDevice::screen(rep->paperSizeTenths())); }
    std::vector<DrawOp> texts() {
        std::vector<DrawOp> result;
        for (const DrawOp& op : generate().ops())
            if (op.kind == Kind::Text) result.push_back(op);
        return result;
    }

    std::unique_ptr<TQuickRep> rep = std::make_unique<TQuickRep>();
    TQRBand* band = new TQRBand(BandType::Detail, rep.get());
    TQRLabel* label = new TQRLabel(band);
    PageStore store;
};

SizeValues boxOfPixels(int widthPixels, double height = 100) {
    return {height, 0, 0, pixelsToTenths(widthPixels)};
}

struct LinesCase {
    const char* name;
    QString caption;
    const char* boxFits;  // the box is just wide enough for this text; empty: boxPixels wide
    int boxPixels;
    QStringList lines;
    FontSpec font = kArial10;
};

void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << c.name;
}

class FormingLines : public testing::TestWithParam<LinesCase> {};

TEST_P(FormingLines, CaptionBecomesTheseLines) {
    const LinesCase& c = GetParam();
    OneLabel report(boxOfPixels(*c.boxFits ? boxFor(QString::fromUtf8(c.boxFits), c.font) : c.boxPixels));
    report.label->setFont(c.font);
    report.label->setCaption(c.caption);
    EXPECT_EQ(report.label->lines(), c.lines);
    EXPECT_EQ(report.label->caption(), c.caption);  // stored unchanged
}

const FontSpec kArial12Bold{QStringLiteral("Arial"), 12, true, false};

INSTANTIATE_TEST_SUITE_P(
    Labels, FormingLines,
    testing::Values(LinesCase{"CrLfBreaksTheLine", "A\r\nB", "", 600, {"A", "B"}},
                    LinesCase{"LoneLfIsDropped", "A\nB", "", 600, {"AB"}},
                    LinesCase{"TrailingCrLfGivesAnEmptyLastLine", "A\r\n", "", 600, {"A", ""}},
                    LinesCase{"EmptySourceLineStaysAnEmptyLine", "A\r\rB", "", 600, {"A", "", "B"}},
                    LinesCase{"OnlyCrIsTwoEmptyLines", "\r", "", 600, {"", ""}},
                    LinesCase{"EmptyCaptionIsOneEmptyLine", "", "", 600, {""}},
                    LinesCase{"WrapsAtTheBlankWhichStaysAtTheLineEnd", "AAA BBB", "AAA ", 0, {"AAA ", "BBB"}},
                    LinesCase{"WrapsAfterAHyphen", "INTER-VIVOS", "INTER-", 0, {"INTER-", "VIVOS"}},
                    LinesCase{
                        "OverlongWordIsCutAndTheRestDropped", "WWWWWWWWWWWW next", "WWW", 0, {"WWW", "next"}},
                    // "AB " is one blank too wide: the word is cut before its blank.
                    LinesCase{"EndingBlankCountsInTheWidth", "AB AB", "AB", 0, {"AB", "AB"}},
                    LinesCase{"BoxOfOnePixelKeepsNothingOfEachWord", "AB CD", "", 1, {"", ""}},
                    LinesCase{"PrefeituraWrapsIntoThreeLines",
                              "PREFEITURA MUNICIPAL RAVENTO ES",
                              "",
                              113,
                              {"PREFEITURA ", "MUNICIPAL ", "RAVENTO ES"},
                              kArial12Bold}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

TEST(LabelLines, OverlongWordIsCutAtTheLongestPrefixThatFits) {
    const QString word(40, QLatin1Char('m'));
    for (int box : {20, 57, 100, 233}) {
        SCOPED_TRACE(box);
        OneLabel report(boxOfPixels(box));
        report.label->setCaption(word);
        ASSERT_EQ(report.label->lines().size(), 1);
        const QString kept = report.label->lines().front();
        EXPECT_TRUE(word.startsWith(kept));
        EXPECT_LE(screenPixels(kept) + 1, box);
        EXPECT_GT(screenPixels(word.left(kept.size() + 1)) + 1, box);
    }
}

// The words of a line are measured together: kerning across a blank ("s T", "e A") counts.
// Each line is the longest run of whole words whose text, measured as one, fits.
TEST(LabelLines, EveryLineIsAsLongAsItsMeasuredTextAllows) {
    const QString caption = QStringLiteral(
        "Tabela AVE Yoga Tomate WAVY Ta Ya Av To LTA \"AT\" P. A. Y. T-A V-A -Y fazenda Água Vila Yolanda "
        "Travessa Avenida Tv. Av. Lt. Qd. Trecho-Y ATA AVA AYA");
    QStringList words;
    for (qsizetype start = 0, i = 0; i <= caption.size(); ++i)
        if (i == caption.size() || caption.at(i) == QLatin1Char(' ') || caption.at(i) == QLatin1Char('-')) {
            const qsizetype end = std::min(i + 1, caption.size());
            if (end > start) words << caption.mid(start, end - start);
            start = end;
        }
    for (int box = 60; box <= 420; box += 9) {
        SCOPED_TRACE(box);
        QStringList expected;
        QString current;
        for (const QString& word : std::as_const(words)) {
            if (screenPixels(current + word) + 1 <= box) {
                current += word;
                continue;
            }
            if (!current.isEmpty()) expected << current;
            current = word;  // every word of this text fits a box of 60 pixels by itself
        }
        expected << current;
        OneLabel report(boxOfPixels(box));
        report.label->setCaption(caption);
        EXPECT_EQ(report.label->lines(), expected);
    }
}

TEST(LabelLines, LinesFitWhereShapingMakesTheWholeWiderThanItsWords) {
    // Found by fuzzing: combining marks of an Indic script, ideographs and noncharacters, which
    // the font engine shapes wider as a whole line than as its words measured one by one.
    const QByteArray utf16 = QByteArray::fromBase64(
        "VAByAGEAbgBzAG0AaQB0AGUAVABPAE4ASQAtAAAAAAAAAAAAIABTCQAgAGQAZQggADIAMAAyAC7///////"
        "80IABBAE4AVABPAE4ASQBPACAA"
        "RABHAFMAIABTAAAgAGQAZQggADIANQAyADQALv//IABTAAAgAGQAZQggADIAMAAyADQATWluZ01lZGl1bf//////////////////"
        "//+i////"
        "////AEMAAAA=");
    const QString caption(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
    FontSpec font;
    font.pointSize = 12;
    OneLabel report(SizeValues{50, 0, 0, 984});  // 372 pixels wide
    report.label->setFont(font);
    report.label->setAlignment(Qt::AlignHCenter);
    report.label->setCaption(caption);
    ASSERT_GT(report.label->lines().size(), 1);
    for (const QString& line : report.label->lines()) {
        if (!line.isEmpty()) {
            EXPECT_LE(screenPixels(line, font) + 1, 372);
        }
    }
}

TEST(LabelLines, SettingTheFontFormsTheLinesAgain) {
    OneLabel report(boxOfPixels(boxFor("AAA BBB")));
    report.label->setCaption(QStringLiteral("AAA BBB"));
    EXPECT_EQ(report.label->lines(), QStringList({"AAA BBB"}));
    report.label->setFont(FontSpec{QStringLiteral("Arial"), 20, true, false});
    EXPECT_GT(report.label->lines().size(), 1);
}

TEST(LabelBox, LowBoxInAReportIsMadeOneScreenLinePlusOnePixelHigh) {
    const double minimum = tenthsOfLine(kArial10) + 254.0 / 96.0;
    struct Case {
        double height;
        double expected;
    };
    for (const Case c : {Case{10, minimum}, Case{minimum + 5, minimum + 5}}) {
        SCOPED_TRACE(c.height);
        OneLabel report({c.height, 0, 0, 500});
        report.label->setCaption(QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(report.label->size().height, c.expected);
    }
    // Outside a report nothing is changed.
    TQRLabel loose;
    loose.setSize({10, 0, 0, 500});
    loose.setCaption(QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(loose.size().height, 10);
}

// AutoSize: the box takes the width of its text plus one pixel; which edge stays depends on
// the alignment.
TEST(LabelAutoSize, BoxFollowsTheCaptionFromTheEdgeOfItsAlignment) {
    const QString caption = QStringLiteral("Ravento, ES 28 de Setembro de 2024.");
    const int fitted = boxFor(caption);
    struct Case {
        Qt::Alignment alignment;
        int oldPixels;
        double leftMovesPixels;
    };
    // Centred boxes move by half the change, truncated toward zero: ±7 moves by ∓3.
    const Case cases[] = {{Qt::AlignLeft, fitted - 7, 0},     {Qt::AlignLeft, fitted + 7, 0},
                          {Qt::AlignRight, fitted - 7, -7},   {Qt::AlignRight, fitted + 7, 7},
                          {Qt::AlignHCenter, fitted - 7, -3}, {Qt::AlignHCenter, fitted + 7, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.alignment) << " from " << c.oldPixels);
        OneLabel report({44.98, pixelsToTenths(300), 52.92, pixelsToTenths(c.oldPixels)});
        report.label->setAlignment(c.alignment);
        report.label->setAutoSize(true);
        report.label->setCaption(caption);
        EXPECT_EQ(report.label->lines(), QStringList{caption});
        EXPECT_NEAR(report.label->size().width, pixelsToTenths(fitted), 1e-9);
        EXPECT_NEAR(report.label->size().left, pixelsToTenths(300 + c.leftMovesPixels), 1e-9);
        // Forming again (as every generation does) moves nothing further.
        const SizeValues before = report.label->size();
        const StoredPage& page = report.generate();
        EXPECT_DOUBLE_EQ(report.label->size().left, before.left);
        EXPECT_EQ(page.texts(), QStringList{caption});
    }
}

TEST(LabelAutoSize, LongTextNeitherWrapsNorIsCut) {
    OneLabel report({44.98, 15.88, 52.92, 187.85});
    report.label->setAutoSize(true);
    const QString caption =
        QStringLiteral("Ravento, ES 01 de Janeiro de ") + QString(60, QLatin1Char('9')) + ".";
    report.label->setCaption(caption);
    EXPECT_EQ(report.generate().texts(), QStringList{caption});
    EXPECT_NEAR(report.label->size().width, pixelsToTenths(boxFor(caption)), 1e-9);
}

TEST(LabelPrinting, LinesStandOneLineHeightApartFromTheBoxTop) {
    // Box at 100 + 50 tenths down and 200 + 100 across.
    OneLabel report({200, 100, 50, 1000});
    report.label->setCaption(QStringLiteral("A\rB\r\rD"));
    const std::vector<DrawOp> texts = report.texts();
    ASSERT_EQ(texts.size(), 3u);  // the empty third line prints nothing
    const double h = tenthsOfLine(kArial10);
    const double firstBaseline = 150 + TextMetrics(kArial10).ascent();
    EXPECT_EQ(texts[0].text, "A");
    EXPECT_EQ(texts[0].from, QPoint(tenthsToDots(300, 96), tenthsToDots(firstBaseline, 96)));
    EXPECT_EQ(texts[1].from.y(), tenthsToDots(firstBaseline + h, 96));
    EXPECT_EQ(texts[2].text, "D");
    EXPECT_EQ(texts[2].from.y(), tenthsToDots(firstBaseline + 3 * h, 96));  // the empty line kept its place
    EXPECT_EQ(texts[0].color, QColor(Qt::black));
    EXPECT_EQ(texts[0].font, kArial10);
}

TEST(LabelPrinting, OnlyLinesEndingWithinOneTenthBelowTheBoxArePrinted) {
    const double h = tenthsOfLine(kArial10);
    struct Case {
        double boxHeight;
        int printed;
    };
    for (const Case c : {Case{2 * h - 1.0, 2}, Case{2 * h - 1.05, 1}, Case{3 * h, 3}}) {
        SCOPED_TRACE(c.boxHeight);
        OneLabel report({c.boxHeight, 0, 0, 1000});
        report.label->setCaption(QStringLiteral("1\r2\r3\r4"));
        EXPECT_EQ(report.generate().texts(), QStringList({"1", "2", "3", "4"}).mid(0, c.printed));
        EXPECT_EQ(report.label->lines().size(), 4);
        // Nothing moves: the band advanced by its own height.
        EXPECT_DOUBLE_EQ(detail::lastPlacements(*report.rep).front().height, 1000);
    }
}

TEST(LabelPrinting, AlignmentPlacesEachLineAcrossTheBox) {
    const QString text = QStringLiteral("Transmitente: ");
    const double w = screenPixels(text);
    // The box from 300 to 1300 tenths across, that is 113.39 to 511.81 dots.
    const double left = 300 * 96 / 254.0, right = 1300 * 96 / 254.0;
    struct Case {
        Qt::Alignment alignment;
        double x;
    };
    for (const Case c : {Case{Qt::AlignLeft, left}, Case{Qt::AlignRight, right - w},
                         Case{Qt::AlignHCenter, (left + right - w) / 2}}) {
        SCOPED_TRACE(int(c.alignment));
        OneLabel report({50, 100, 0, 1000});
        report.label->setAlignment(c.alignment);
        report.label->setCaption(text);  // the ending blank counts in the width
        const std::vector<DrawOp> texts = report.texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NEAR(texts[0].from.x(), c.x, 0.5 + 1e-9);
    }
}

TEST(LabelPrinting, EmptyCaptionPrintsOnlyTheWhiteBox) {
    OneLabel report({44.98, 13.23, 304.27, 984.25});
    report.label->setCaption(QString());
    const StoredPage& page = report.generate();
    ASSERT_EQ(page.ops().size(), 2u);  // the band's area, then the label's box
    const DrawOp& box = page.ops()[1];
    EXPECT_EQ(box.kind, Kind::Fill);
    EXPECT_EQ(box.color, QColor(Qt::white));
    EXPECT_EQ(box.rect, QRect(QPoint(tenthsToDots(213.23, 96), tenthsToDots(404.27, 96)),
                              QPoint(tenthsToDots(1197.48, 96) - 1, tenthsToDots(449.25, 96) - 1)));
}

TEST(LabelPrinting, TransparentLabelDoesNotFillItsBox) {
    OneLabel report;
    report.label->setTransparent(true);
    report.label->setCaption(QStringLiteral("A"));
    const StoredPage& page = report.generate();
    ASSERT_EQ(page.ops().size(), 2u);
    EXPECT_EQ(page.ops()[0].kind, Kind::Fill);  // the band
    EXPECT_EQ(page.ops()[1].kind, Kind::Text);
}

TEST(LabelPrinting, LaterLabelCoversAnEarlierOneWhereTheyOverlap) {
    OneLabel report({44.98, 15.88, 52.92, 187.85});
    report.label->setAutoSize(true);
    report.label->setCaption(QStringLiteral("Ravento, ES ") + QString(80, QLatin1Char('9')));
    auto* stamp = new TQRLabel(report.band);
    stamp->setSize({44.98, 1270.00, 52.92, 298.98});
    stamp->setCaption(QStringLiteral("Carimbo do Cartório"));
    const StoredPage& page = report.generate();
    std::vector<Kind> kinds;
    for (const DrawOp& op : page.ops()) kinds.push_back(op.kind);
    EXPECT_EQ(kinds, std::vector<Kind>({Kind::Fill, Kind::Fill, Kind::Text, Kind::Fill, Kind::Text}));
    // The stamp's white box lies over the date line's text.
    EXPECT_GT(page.ops()[2].from.x() + screenPixels(page.ops()[2].text), page.ops()[3].rect.left());
}

TEST(LabelPrinting, PrinterGetsTheScreenLinesAtTheSameLineHeight) {
    // Wrapped for the screen: "AAA " and "BBB" also on a printer.
    OneLabel report({200, 0, 0, pixelsToTenths(boxFor("AAA "))});
    report.label->setCaption(QStringLiteral("AAA BBB"));
    const OutputDevice printer = OutputDevice::atResolution(QSizeF(2100, 2970), 600);
    std::vector<DrawOp> texts;
    for (const DrawOp& op : report.generate(printer).ops())
        if (op.kind == Kind::Text) texts.push_back(op);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "AAA ");
    EXPECT_EQ(texts[1].text, "BBB");
    const double firstBaseline = 100 + TextMetrics(kArial10).ascent();
    EXPECT_EQ(texts[0].from.y(), tenthsToDots(firstBaseline, 600));
    EXPECT_EQ(texts[1].from.y(), tenthsToDots(firstBaseline + tenthsOfLine(kArial10), 600));
    EXPECT_EQ(texts[0].from.x(), tenthsToDots(200, 600));
}

TEST(LabelPrinting, StretchingLabelFillsTheStripItAdds) {
    OneLabel report({50, 100, 0, 1000});
    report.label->setAutoStretch(true);
    report.label->setCaption(QStringLiteral("1\r2\r3"));
    const StoredPage& page = report.generate();
    EXPECT_EQ(page.texts(), QStringList({"1", "2", "3"}));
    const double h = tenthsOfLine(kArial10);
    // The box held one line; it reaches two line heights further down, all of it white.
    const QRectF grown(300, 100, 1000, report.label->size().height + 2 * h);
    ASSERT_EQ(page.ops().size(), 5u);
    EXPECT_EQ(page.ops()[1].rect, DeviceMapping{}.rect(grown));
    EXPECT_EQ(page.ops()[1].color, QColor(Qt::white));
    EXPECT_DOUBLE_EQ(detail::lastPlacements(*report.rep).front().height, 1000 + 2 * h);
}

// Captions no one would type still give a page, at once.
struct BadInput {
    const char* name;
    QString caption;
    double boxWidth;
    bool autoSize = false;
    bool autoStretch = false;
};

void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

class BadInputs : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, GiveAPageWellUnderASecond) {
    const BadInput& c = GetParam();
    QElapsedTimer timer;
    timer.start();
    OneLabel report({79.38, 2.65, 0, c.boxWidth});
    report.label->setAutoSize(c.autoSize);
    report.label->setAutoStretch(c.autoStretch);
    report.label->setCaption(c.caption);
    EXPECT_FALSE(report.label->lines().isEmpty());
    report.generate();
    EXPECT_GE(report.store.pageCount(), 1);
    EXPECT_LT(timer.elapsed(), testing_support::budgetMs(1000)) << "ms";
}

QString repeated(const char* piece, int times) {
    QString result;
    for (int i = 0; i < times; ++i) result += QLatin1String(piece);
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    Labels, BadInputs,
    testing::Values(BadInput{"HundredThousandCharactersWithoutABlank", QString(100000, QLatin1Char('W')),
                             1695.98},
                    BadInput{"MillionCarriageReturns", QString(1000000, QLatin1Char('\r')), 1695.98},
                    BadInput{"MillionCarriageReturnsStretching", QString(1000000, QLatin1Char('\r')), 1695.98,
                             false, true},
                    BadInput{"ManyShortWords", repeated("ab ", 33000), 1695.98},
                    BadInput{"ManyShortWordsStretching", repeated("ab ", 33000), 1695.98, false, true},
                    BadInput{"EmptyCaption", QString(), 1695.98},
                    BadInput{"BoxOfNoWidth", repeated("ab-", 33000), 0},
                    BadInput{"OverlongLineAutoSized", QString(100000, QLatin1Char('W')), 100, true}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST(LabelLines, OverlongWordKeepsOnlyWhatFitsAndTheNextWordStartsANewLine) {
    OneLabel report(boxOfPixels(641));
    report.label->setCaption(QString(100000, QLatin1Char('W')) + QStringLiteral(" fim"));
    const QStringList lines = report.label->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("fim"));
    EXPECT_LE(screenPixels(lines[0]) + 1, 641);
    EXPECT_GT(screenPixels(lines[0] + QLatin1Char('W')) + 1, 641);
}

TEST(LabelLines, MillionCarriageReturnsAreAMillionAndOneEmptyLines) {
    OneLabel report;
    report.label->setCaption(QString(1000000, QLatin1Char('\r')));
    EXPECT_EQ(report.label->lines().size(), 1000001);
    EXPECT_TRUE(report.label->lines().back().isEmpty());
}

}  // namespace

// ---- Texts wider than anything that shows ------------------------------------------------

namespace {

OneLabel autoSized(Qt::Alignment alignment, const QString& caption) {
    OneLabel report({44.98, 800, 52.92, 187.85});  // the box's left edge 100 mm from the paper's
    report.label->setAlignment(alignment);
    report.label->setAutoSize(true);
    report.label->setCaption(caption);
    return report;
}

}  // namespace

TEST(LabelLines, WordWiderThanQtsFixedPointRangeIsCutToTheLongestPrefixThatFits) {
    // At 13 pixels a letter W is 12.3 pixels wide: this word is wider than 2^25 pixels.
    const QString word(2936012, QLatin1Char('W'));
    QElapsedTimer timer;
    timer.start();
    OneLabel report(boxOfPixels(641));
    report.label->setCaption(word + QStringLiteral(" fim"));
    EXPECT_LT(timer.elapsed(), testing_support::budgetMs(1000)) << "ms";
    const QStringList lines = report.label->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(word.startsWith(lines[0]));
    EXPECT_LE(screenPixels(lines[0]) + 1, 641);
    EXPECT_GT(screenPixels(lines[0] + QLatin1Char('W')) + 1, 641);
    EXPECT_EQ(lines[1], QStringLiteral("fim"));
    // Measured whole, its width is what its letters add up to.
    const TextMetrics metrics(kArial10);
    EXPECT_NEAR(metrics.width(word), word.size() * metrics.width(QStringLiteral("W")), 1.0);
    EXPECT_GT(metrics.width(word) * 96 / 254, double(1 << 25));
}

TEST(LabelAutoSize, LineWiderThanThePaperIsMeasuredNoFurtherAndShowsWhatReachesThePaper) {
    const QString caption =
        QStringLiteral("Início ") + QString(2000000, QLatin1Char('9')) + QStringLiteral(" fim");
    const TextMetrics metrics(kArial10);
    const struct {
        const char* name;
        Qt::Alignment alignment;
        double widestBox;  // the paper's width, for a centred box twice that
    } cases[] = {
        {"left", Qt::AlignLeft, 2100}, {"right", Qt::AlignRight, 2100}, {"centred", Qt::AlignHCenter, 4200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        OneLabel report = autoSized(c.alignment, caption);
        EXPECT_EQ(report.label->lines(), QStringList{caption});
        const SizeValues box = report.label->size();
        EXPECT_GE(box.width, c.widestBox);
        EXPECT_LE(box.width, c.widestBox + 2 * 254.0 / 96);  // in whole pixels, rounded up
        const std::vector<DrawOp> texts = report.texts();
        EXPECT_LT(timer.elapsed(), testing_support::budgetMs(1000)) << "ms";
        ASSERT_EQ(texts.size(), 1u);
        const QString shown = texts[0].text;
        EXPECT_LT(shown.size(), 1000);
        const double x = texts[0].from.x() * 254.0 / 96;
        if (c.alignment & Qt::AlignRight) {
            // The end of the line, from the digit that crosses the paper's left edge.
            EXPECT_TRUE(caption.endsWith(shown));
            EXPECT_LE(x, 0.5 * 254 / 96);
            EXPECT_GT(x + metrics.width(shown.mid(1)), 0);
            EXPECT_NEAR(x + metrics.width(shown), 200 + box.left + box.width, 0.5 * 254 / 96);
        } else {
            // Up to the digit that crosses the paper's right edge: the start of the line, or for
            // the centred box, which reaches past both edges, the part from its left edge on.
            EXPECT_TRUE(c.alignment & Qt::AlignHCenter ? caption.contains(shown) : caption.startsWith(shown));
            EXPECT_GE(x + metrics.width(shown), 2100);
            EXPECT_LT(x + metrics.width(shown.chopped(1)), 2100);
        }
    }
}

TEST(LabelLines, MarksStackedBeyondWhatCouldReachThePaperAreDropped) {
    // A mark stands at least a tenth of the font's size above the one below it: of 10-point
    // marks on A4 (297 mm high) no more than 842 can reach the paper from their letter.
    const QChar accent(0x0301);
    const QString many =
        QStringLiteral("a") + QString(1000000, accent) + QStringLiteral(" b") + QString(3, accent);
    OneLabel report(boxOfPixels(641));
    report.label->setCaption(many);
    ASSERT_EQ(report.label->lines().size(), 1);
    EXPECT_EQ(report.label->lines()[0],
              QStringLiteral("a") + QString(842, accent) + QStringLiteral(" b") + QString(3, accent));
    // A larger font reaches as far with fewer marks.
    report.label->setFont(FontSpec{QStringLiteral("Arial"), 20, false, false});
    EXPECT_EQ(report.label->lines()[0].count(accent), 421 + 3);
}

TEST(PageText, ALineTheDevicesFontDrawsWiderThanItWasFormedIsNarrowedToThatWidth) {
    const QString text = QStringLiteral("Para efeito de recolhimento de Imposto sobre Transmissão");
    const TextMetrics metrics(kArial10);
    for (double dpi : {96.0, 300.0, 600.0, 1200.0}) {
        SCOPED_TRACE(dpi);
        const OutputDevice device = OutputDevice::atResolution(QSizeF(2100, 2970), dpi);
        StoredPage page(device.pageSizeDots, dpi, dpi);
        PageCanvas canvas(page, device);
        const double formed = metrics.width(text);
        canvas.text(QPointF(200, 300), text, metrics, formed, Qt::black);
        canvas.text(QPointF(200, 400), text, metrics, formed * 0.9, Qt::black);  // formed narrower
        ASSERT_EQ(page.ops().size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const DrawOp& op = page.ops()[i];
            const double drawn = page.textWidth(op.text, op.font) * op.stretch * 254 / dpi;
            EXPECT_LE(drawn, (i == 0 ? formed : formed * 0.9) + 1e-6) << i;
            // Whole pixels of a small font draw a little narrower than the font's exact size.
            EXPECT_GT(drawn, (i == 0 ? formed : formed * 0.9) * 0.995) << i;
        }
        EXPECT_LT(page.ops()[1].stretch, 0.91);
        // The page draws the text at the font's exact size: 10 points are 13.33 pixels at 96 dpi.
        EXPECT_NEAR(page.textFont(kArial10).font.pixelSize() * page.textFont(kArial10).scale, 10 * dpi / 72,
                    1e-9);
    }
}
