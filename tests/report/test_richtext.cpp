/*
 * Exercises TQRRichText from text to drawn page: how line breaks become paragraphs, how paragraphs
 * wrap and stack inside an area, and what very long texts cost. The print helpers run a print onto
 * a stored page and keep the drawing operations, the line count and the area, both in tenths of a
 * millimetre and in device dots. Tests then compare those results with literal values or with
 * positions worked out separately from TextMetrics. The last group lays out whole texts with
 * QTextLayout as a reference, so that laying out only part of a long paragraph can be shown to
 * leave the printed lines unchanged.
 */
#include "richtext.h"
#include "richtext_p.h"
#include "textmetrics.h"

#include "longtexts.h"

#include <gtest/gtest.h>
#include "timebudget.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <cmath>
#include <functional>
#include <vector>

using namespace report;

namespace {

// The detail band on the portrait page: at the left margin, under the page header.
const QPointF kDetailBand(200, 804);

SizeValues pixelBox(int left, int top, int width, int height) {
    return {pixelsToTenths(height), pixelsToTenths(left), pixelsToTenths(top), pixelsToTenths(width)};
}
const SizeValues kQrlDcr = pixelBox(2, 8, 638, 221);
const SizeValues kQrlComplem = pixelBox(2, 234, 638, 203);

OutputDevice screen96() {
    return OutputDevice::screen(QSizeF(2100, 2970));
}

// A printer's page at 600 dpi, fonts measured at that resolution.
OutputDevice printer600() {
    return OutputDevice::atResolution(QSizeF(2100, 2970), 600);
}

// The outcome of one print, kept so that a test can look at it after the canvas is gone. Both area
// fields describe the same box; compare drawn positions with the one in dots and text widths or
// line heights with the one in tenths.
struct Printed {
    StoredPage page;
    int lines = 0;
    QRect area;         // the area on the page, in dots
    QRectF areaTenths;  // the same in tenths from the paper's corner

    // The reference is valid only while this Printed lives, so hold the Printed in a variable
    // before using it. texts() returns a list of its own and can be called on a temporary.
    const std::vector<DrawOp>& ops() const { return page.ops(); }
    QStringList texts() const { return page.texts(); }
};

// Prints an area the caller has already set up, which lets a test print the same object several
// times. The line count is read after rich.print because it reports on that print, and the area is
// placed through the same context and mapping that the print used.
Printed print(TQRRichText& rich, const OutputDevice& device, QPointF origin = kDetailBand) {
    Printed printed;
    printed.page = StoredPage(device.pageSizeDots, device.mapping.dpiX, device.mapping.dpiY);
    PageCanvas canvas(printed.page, device);
    BandPrintContext context{canvas, origin};
    rich.print(context);
    printed.lines = detail::linesDrawn(rich);
    printed.areaTenths = context.placed(rich.size());
    printed.area = device.mapping.rect(printed.areaTenths);
    return printed;
}

// Uses a fresh TQRRichText with its default font and alignment. Tests that change either one must
// build the object themselves and call the other overload.
Printed print(const QString& text, const SizeValues& size, const OutputDevice& device,
              QPointF origin = kDetailBand) {
    TQRRichText rich;
    rich.setSize(size);
    rich.setLinesText(text);
    return print(rich, device, origin);
}

// Text is measured the same for every device, in tenths.
TextMetrics measures(const FontSpec& font = {}) {
    return TextMetrics(font);
}
// The expected line count, worked out from the area's height rather than asked of the printing
// code. The 1e-9 keeps an area of exactly n lines at n when the division lands a hair below it.
// For 584.73 tenths and 39.41 a line the quotient is 14.84, so 14 lines fit.
int linesThatFit(const Printed& printed, const FontSpec& font = {}) {
    return static_cast<int>(std::floor(printed.areaTenths.height() / measures(font).lineHeight() + 1e-9));
}
// Where line i of an area has its baseline on the device, in dots.
int baselineOf(const Printed& printed, int i, const OutputDevice& device) {
    const TextMetrics m = measures();
    return device.mapping.y(printed.areaTenths.top() + i * m.lineHeight() + m.ascent());
}

OutputDevice printerAt(double dpi) {
    return OutputDevice::atResolution(QSizeF(2100, 2970), dpi);
}

// Joins with CR LF and leaves no break at the end, so splitting the result at CR LF gives back
// exactly the numbered lines for a count of one or more.
QString numberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("Linha %1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

// Prose without line breaks, as a long property description is typed.
QString prose(qsizetype characters) {
    return testing_support::repeatedTo(testing_support::propertyProse(), characters);
}

// Must stay defined above kEmptyDeclaration, which copies it during static initialisation: objects
// at namespace scope are initialised in the order they are defined in the file.
const QString kClosing = QStringLiteral(
    "Declaro(amos), sob as penas da lei, serem verdadeiras as declarações inseridas na presente tesk de "
    "transmissão.");

// The transfer form's declaration with every input empty: four paragraphs and the closing one,
// each pair parted by an empty paragraph.
const QString kEmptyDeclaration =
    QStringLiteral(
        "em que \n\nadquire de \n\npor escritura de \n\npela importância de , valor real da "
        "alienação.\n\n") +
    kClosing;

}  // namespace

// ---- Setting the text ---------------------------------------------------------------------

TEST(RichTextParagraphs, EachLineBreakEndsOneParagraph) {
    // CR LF counts as one break, while LF CR and CR CR count as two. A break ends a paragraph
    // rather than starting one, so a trailing break adds nothing and a lone break gives one empty
    // paragraph. In the typed text case, CR LF, LF and LF are three breaks: the first ends "em que
    // a" and the other two each end an empty paragraph.
    const struct {
        const char* what;
        QString text;
        QStringList paragraphs;
    } cases[] = {
        {"LF LF", QStringLiteral("x\n\ny"), {"x", "", "y"}},
        {"CR LF CR LF", QStringLiteral("x\r\n\r\ny"), {"x", "", "y"}},
        {"LF CR", QStringLiteral("x\n\ry"), {"x", "", "y"}},
        {"CR CR", QStringLiteral("x\r\ry"), {"x", "", "y"}},
        {"lone CR", QStringLiteral("x\ry"), {"x", "y"}},
        {"lone LF", QStringLiteral("x\ny"), {"x", "y"}},
        {"trailing CR LF adds none", QStringLiteral("a\r\nb\r\n"), {"a", "b"}},
        {"trailing lone CR adds none", QStringLiteral("a\r"), {"a"}},
        {"typed text ending with a break, then LF LF",
         QStringLiteral("em que a\r\n\n\nadquire"),
         {"em que a", "", "", "adquire"}},
        {"only a break", QStringLiteral("\r\n"), {""}},
        {"two breaks", QStringLiteral("\n\n"), {"", ""}},
        {"blanks are kept", QStringLiteral("  a  \r\n "), {"  a  ", " "}},
        {"empty", QString(), {}},
    };
    for (const auto& c : cases) {
        TQRRichText rich;
        rich.setLinesText(c.text);
        EXPECT_EQ(rich.paragraphs(), c.paragraphs) << c.what;
    }
}

TEST(RichTextParagraphs, NewTextReplacesThePreviousOne) {
    TQRRichText rich;
    rich.setLinesText(QStringLiteral("antes\r\nde"));
    rich.setLinesText(QStringLiteral("depois"));
    EXPECT_EQ(rich.paragraphs(), QStringList{"depois"});
    // Empty text leaves no paragraph at all, which differs from a lone break and its single empty
    // paragraph.
    rich.setLinesText({});
    EXPECT_TRUE(rich.paragraphs().isEmpty());
}

TEST(RichTextParagraphs, DeclarationWithEmptyInputsGivesNineParagraphs) {
    TQRRichText rich;
    rich.setLinesText(kEmptyDeclaration);
    const QStringList expected = {"em que ",
                                  "",
                                  "adquire de ",
                                  "",
                                  "por escritura de ",
                                  "",
                                  QStringLiteral("pela importância de , valor real da alienação."),
                                  "",
                                  kClosing};
    EXPECT_EQ(rich.paragraphs(), expected);
}

// ---- Printing -----------------------------------------------------------------------------

TEST(RichTextPrint, LinesStackFromTheTopLeftCornerAtTheFontsLineHeight) {
    for (const OutputDevice& device : {screen96(), printer600()}) {
        SCOPED_TRACE(device.mapping.dpiY);
        const Printed printed = print(QStringLiteral("Linha 1\r\n\r\nLinha 3"), kQrlDcr, device);
        ASSERT_EQ(printed.lines, 3);
        // The empty middle paragraph still produces a text operation with an empty string. That is
        // why operation i can be matched with line i below. The ASSERT also guards the indexing in
        // the loop.
        ASSERT_EQ(printed.ops().size(), 3u);  // nothing behind the text, no frame
        EXPECT_EQ(printed.texts(), (QStringList{"Linha 1", "", "Linha 3"}));
        for (int i = 0; i < 3; ++i) {
            const DrawOp& op = printed.ops()[static_cast<size_t>(i)];
            EXPECT_EQ(op.kind, DrawOp::Kind::Text);
            EXPECT_EQ(op.from, QPoint(printed.area.left(), baselineOf(printed, i, device))) << i;
            EXPECT_EQ(op.font, (FontSpec{QStringLiteral("Arial"), 10, false, false}));
            EXPECT_EQ(op.color, QColor(Qt::black));
        }
    }
}

TEST(RichTextPrint, FirstLineSitsAtTheAreasCornerOnThePage) {
    // qrlDcr of the detail band at (200, 804): the corner is at (205.29, 825.17) tenths, the
    // first baseline one ascent (31.94 tenths) lower.
    const struct {
        OutputDevice device;
        QPoint corner;
        int firstBaseline;
    } cases[] = {
        {screen96(), {78, 312}, 324},
        {printer600(), {485, 1949}, 2025},
    };
    for (const auto& c : cases) {
        const Printed printed = print(QStringLiteral("Um terreno"), kQrlDcr, c.device);
        ASSERT_EQ(printed.ops().size(), 1u) << c.device.mapping.dpiY;
        EXPECT_EQ(printed.area.topLeft(), c.corner) << c.device.mapping.dpiY;
        EXPECT_EQ(printed.ops()[0].from, QPoint(c.corner.x(), c.firstBaseline)) << c.device.mapping.dpiY;
    }
}

TEST(RichTextPrint, AreasShowOnlyTheLinesThatFitWhole) {
    // Liberation Sans ("Arial" here) at 10 pt: 39.41 tenths (3.94 mm) a line on every device.
    const struct {
        const char* area;
        SizeValues size;
        OutputDevice device;
        int heightDots;
        int observedLines;
    } cases[] = {
        {"qrlDcr at 96 dpi", kQrlDcr, screen96(), 221, 14},
        {"qrlComplem at 96 dpi", kQrlComplem, screen96(), 203, 13},
        {"qrlDcr at 300 dpi", kQrlDcr, printerAt(300), 690, 14},
        {"qrlComplem at 300 dpi", kQrlComplem, printerAt(300), 634, 13},
        {"qrlDcr at 600 dpi", kQrlDcr, printer600(), 1381, 14},
        {"qrlComplem at 600 dpi", kQrlComplem, printer600(), 1268, 13},
        {"qrlDcr at 1200 dpi", kQrlDcr, printerAt(1200), 2763, 14},
        {"qrlComplem at 1200 dpi", kQrlComplem, printerAt(1200), 2538, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        // Forty lines are more than any of these areas can hold, so the area's height sets the
        // count, not the end of the text.
        const Printed printed = print(numberedLines(40), c.size, c.device);
        ASSERT_EQ(printed.area.height(), c.heightDots);
        EXPECT_EQ(printed.lines, linesThatFit(printed));
        EXPECT_EQ(printed.lines, c.observedLines);
        EXPECT_EQ(printed.texts(), numberedLines(c.observedLines).split(QStringLiteral("\r\n")));
        // The last line drawn ends inside the area; one more would cross its bottom edge.
        const TextMetrics m = measures();
        // For qrlDcr, 14 lines end at 825.17 + 14 × 39.41 = 1376.91 tenths, above the bottom edge
        // at 1409.90. A fifteenth would end at 1416.32 and cross it.
        const double lastBottom = printed.areaTenths.top() + c.observedLines * m.lineHeight();
        EXPECT_LE(lastBottom, printed.areaTenths.bottom());
        EXPECT_GT(lastBottom + m.lineHeight(), printed.areaTenths.bottom());
    }
}

TEST(RichTextPrint, AreaHeightDecidesHowManyLinesShowOnEveryDevice) {
    // A line is 39.41 tenths: an area just lower than a whole number of lines holds one less.
    const double h = measures().lineHeight();
    // Each step sits on or 0.01 tenths below a whole number of lines, so rounding the fit to the
    // nearest line or to device dots would show up here. For example 2h - 0.01 is 78.81 tenths and
    // must still give one line.
    const struct {
        double height;
        int lines;
    } cases[] = {{0, 0}, {h - 0.01, 0}, {h, 1}, {2 * h - 0.01, 1}, {2 * h, 2}, {3 * h - 0.01, 2}, {3 * h, 3}};
    for (const OutputDevice& device : {screen96(), printerAt(300), printer600(), printerAt(1200)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.height << " tenths at " << device.mapping.dpiY);
            // The width is that of the 638 pixel areas, ample for these short lines. Wrapping
            // therefore adds no lines, and the five given outnumber the three that fit at most.
            const SizeValues size{c.height, 0, 0, 1688.04};
            const Printed printed = print(numberedLines(5), size, device, QPointF(0, 0));
            EXPECT_EQ(printed.lines, linesThatFit(printed));
            EXPECT_EQ(printed.lines, c.lines);
            EXPECT_EQ(printed.texts().size(), c.lines);
        }
    }
}

TEST(RichTextPrint, DeclarationWithEmptyInputsPrintsTenLines) {
    const QString& declaration = kEmptyDeclaration;
    for (const OutputDevice& device : {screen96(), printer600()}) {
        SCOPED_TRACE(device.mapping.dpiY);
        const Printed printed = print(declaration, kQrlComplem, device);
        // Nine paragraphs make ten lines because only the closing one wraps. The area has room for
        // 13, so nothing is cut off.
        ASSERT_EQ(printed.lines, 10);
        const QStringList texts = printed.texts();
        EXPECT_EQ(texts.mid(0, 8),
                  (QStringList{"em que ", "", "adquire de ", "", "por escritura de ", "",
                               QStringLiteral("pela importância de , valor real da alienação."), ""}));
        // The closing declaration is wider than the area and breaks at a blank into two lines.
        EXPECT_EQ(texts[8] + texts[9], kClosing);
        EXPECT_TRUE(texts[8].endsWith(u' '));
        EXPECT_FALSE(texts[9].isEmpty());
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(printed.ops()[static_cast<size_t>(i)].from.y(), baselineOf(printed, i, device))
                << "line " << i;
    }
}

TEST(RichTextPrint, LongParagraphWrapsAtBlanksToTheAreasWidth) {
    // 2,006 characters without a break need about 19 lines; only those that fit print.
    const QString text = prose(2006);
    for (const OutputDevice& device : {screen96(), printer600()}) {
        SCOPED_TRACE(device.mapping.dpiY);
        const Printed printed = print(text, kQrlDcr, device);
        const QStringList lines = printed.texts();
        ASSERT_EQ(printed.lines, linesThatFit(printed));
        // Works only because each line keeps its trailing blank. A dropped or repeated character
        // at a wrap would break the match.
        EXPECT_TRUE(text.startsWith(lines.join(QString())))
            << "the lines are the text from its first character";
        const TextMetrics m = measures();
        const double width = printed.areaTenths.width();
        qsizetype consumed = 0;
        for (const QString& line : lines) {
            consumed += line.size();
            EXPECT_TRUE(line.endsWith(u' ')) << qPrintable(line);
            // The blank at the end of a line may hang past the area's edge, so it is left out of
            // the measurement. The 0.1 tenths here and below allow for small differences between
            // measuring a string and laying it out.
            EXPECT_LE(m.width(line.trimmed()), width + 0.1) << qPrintable(line);
            // The next word would not have fitted on this line.
            const QString nextWord = text.mid(consumed).section(u' ', 0, 0);
            EXPECT_GT(m.width(line + nextWord), width - 0.1) << qPrintable(line);
        }
        for (const DrawOp& op : printed.ops()) EXPECT_EQ(op.from.x(), printed.area.left());
    }
}

TEST(RichTextPrint, WordLongerThanALineIsBrokenInsideIt) {
    const QString word(500, u'W');
    const OutputDevice device = screen96();
    const Printed printed = print(word, kQrlDcr, device);
    const QStringList lines = printed.texts();
    ASSERT_GE(lines.size(), 2);
    // A prefix check, so the test does not depend on the whole word fitting in the area.
    EXPECT_TRUE(word.startsWith(lines.join(QString())));
    for (const QString& line : lines) EXPECT_LE(measures().width(line), printed.areaTenths.width() + 0.1);
}

TEST(RichTextPrint, EmptyTextPrintsNothing) {
    TQRRichText rich;
    rich.setSize(kQrlDcr);
    // The same object first prints a line and is then emptied, so a line count or paragraph left
    // over from the earlier print would be noticed.
    rich.setLinesText(QStringLiteral("antes"));
    print(rich, screen96());
    rich.setLinesText({});
    const Printed printed = print(rich, screen96());
    EXPECT_EQ(printed.lines, 0);
    EXPECT_TRUE(printed.ops().empty());
}

TEST(RichTextPrint, EveryPrintStartsFromTheFirstCharacter) {
    TQRRichText rich;
    rich.setSize(kQrlComplem);
    // The text is far longer than the area can show. If a print carried on from where the last one
    // stopped, the second page would begin in mid-text and differ from the first.
    rich.setLinesText(prose(3000));
    const Printed preview = print(rich, screen96());
    const Printed again = print(rich, screen96());
    EXPECT_EQ(again.page, preview.page);
    ASSERT_FALSE(again.texts().isEmpty());
    EXPECT_TRUE(again.texts().first().startsWith(QStringLiteral("Um terreno")));
}

TEST(RichTextPrint, FontSizeIsTakenInWholePoints) {
    // 13 pixels at 96 dpi are 9.75 points: the area prints at 10.
    const struct {
        double given;
        double printed;
    } cases[] = {{9.75, 10}, {10, 10}, {8.25, 8}, {12.5, 13}};
    for (const auto& c : cases) {
        TQRRichText rich;
        rich.setSize(kQrlDcr);
        rich.setFont(FontSpec{QStringLiteral("Arial"), c.given, false, false});
        rich.setLinesText(numberedLines(40));
        EXPECT_EQ(rich.font().pointSize, c.printed);
        const Printed printed = print(rich, screen96());
        ASSERT_FALSE(printed.ops().empty());
        EXPECT_EQ(printed.ops()[0].font.pointSize, c.printed) << c.given;
        EXPECT_EQ(printed.lines, linesThatFit(printed, rich.font())) << c.given;
    }
}

TEST(RichTextPrint, CentredAreaCentresEachLine) {
    TQRRichText rich;
    rich.setSize(kQrlDcr);
    rich.setAlignment(Qt::AlignHCenter);
    rich.setLinesText(QStringLiteral("Titular"));
    const Printed printed = print(rich, screen96());
    ASSERT_EQ(printed.ops().size(), 1u);
    const double advance = measures().width(QStringLiteral("Titular"));
    const QRectF area = printed.areaTenths;
    // The line starts after half of the width it leaves free. One dot of tolerance covers the
    // rounding of the position to whole dots.
    EXPECT_NEAR(printed.ops()[0].from.x(), tenthsToDots(area.left() + (area.width() - advance) / 2, 96), 1.0);
}

// ---- Texts of any length ------------------------------------------------------------------

namespace {

// The first lines of each paragraph as they come out when the whole text is laid out at once.
QStringList wholeLayoutLines(const QString& text, const Printed& printed) {
    const TextMetrics m = measures();
    const int capacity = linesThatFit(printed);
    QTextOption option(Qt::AlignLeft);
    // The wrap mode, design metrics and layout font have to match those used for printing, or the
    // reference lines would break elsewhere. This mode breaks at word boundaries and goes inside a
    // word only when it does not fit on a line by itself.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, m.layoutFont());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < capacity;
             line = layout.createLine()) {
            // Line widths are set in the layout font's own units, so the area's width in tenths is
            // divided by the tenths in one unit.
            line.setLineWidth(printed.areaTenths.width() / m.tenthsPerUnit());
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (lines.size() >= capacity) break;
    }
    return lines;
}

// The page holds the lines of the whole layout, each only as far as it reaches onto the page:
// a line of blanks wider than the paper ends with the blank that crosses the paper's edge.
void expectWholeLayoutLinesOnThePage(const Printed& printed, const QString& text) {
    const QStringList whole = wholeLayoutLines(text, printed);
    const QStringList texts = printed.texts();
    // Stops this helper on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(texts.size(), whole.size());
    const TextMetrics m = measures();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // A shorter line is accepted only if it was cut at the paper's right edge, 2100 tenths.
        // From the left edge of qrlDcr at 205.29 that takes 1894.71 tenths of text, more than the
        // area's 1688.04, so a line kept within the area's width cannot pass this way.
        if (texts[i] == whole[i]) continue;
        EXPECT_TRUE(whole[i].startsWith(texts[i])) << i;
        EXPECT_GE(printed.areaTenths.left() + m.width(texts[i]), 2100) << i;
        EXPECT_LT(printed.areaTenths.left() + m.width(texts[i].chopped(1)), 2100) << i;
    }
}

}  // namespace

TEST(RichTextLongTexts, CutOfALongParagraphNeverChangesThePrintedLines) {
    // Texts long enough that only a leading share of a paragraph is laid out, with lines of
    // many characters so that the share's end falls inside the lines that print.
    const QString astral = QString::fromUtf8("\xF0\x9D\x90\x80").repeated(40000);  // U+1D400, two code units
    // The cases differ in what surrounds the end of the share: ordinary blanks, very narrow words,
    // blanks only, no place to break, and pairs of code units that must not be separated. In the
    // last one the first paragraph alone fills the area, so "fim" must not appear.
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"prose", prose(200000)},
        {"narrow words", QStringLiteral("i. ").repeated(60000)},
        {"blanks before a word", QString(150000, u' ') + QStringLiteral("visível")},
        {"one word without blanks", QString(200000, u'l')},
        {"characters outside the basic plane", astral},
        {"long paragraph then a short one", prose(5000) + u'\n' + QStringLiteral("fim")},
    };
    for (const OutputDevice& device : {screen96(), printer600()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(device.mapping.dpiY));
            const Printed printed = print(c.text, kQrlDcr, device);
            EXPECT_EQ(printed.lines, linesThatFit(printed));
            expectWholeLayoutLinesOnThePage(printed, c.text);
        }
    }
}

TEST(RichTextLongTexts, CutInsideTheLastPrintedLineChangesNothing) {
    // Letters carrying many accents make lines of thousands of characters. With these counts of
    // accents the end of a leading share falls inside the last line that prints, at 96 dpi or
    // at 600 dpi, while laying out the paragraph.
    for (const OutputDevice& device : {screen96(), printer600()}) {
        for (int accents : {3, 8, 17, 18, 37}) {
            SCOPED_TRACE(std::to_string(accents) + " accents at " + std::to_string(device.mapping.dpiY));
            // Each group is a letter, its accents and a blank, so 37 accents make 39 code units
            // and 1,500 groups make 58,500. The accents add characters but hardly any width, which
            // makes a length guessed from ordinary text far too short here.
            const QString text =
                (QStringLiteral("a") + QString(accents, QChar(0x0301)) + u' ').repeated(1500);
            const Printed printed = print(text, kQrlDcr, device);
            EXPECT_EQ(printed.lines, linesThatFit(printed));
            expectWholeLayoutLinesOnThePage(printed, text);
        }
    }
}

TEST(RichTextLongTexts, TenMegabytesPrintWithinASecondCutAtTheLastWholeLine) {
    const qsizetype tenMegabytes = 10 * 1024 * 1024;
    const OutputDevice device = screen96();
    // Being a const int with a constant initialiser, it can be read as a value inside the lambda
    // that captures nothing. Passing it there by reference, as EXPECT_EQ would, needs a capture.
    const int capacity = 14;  // qrlDcr
    const auto printsLike = [&](const QString& shortText) {
        // The expected lines are printed once, when the case table is built, and stored in the
        // lambda, so they stay out of the timed part. The short text only has to overflow the
        // area: prose runs to about 106 characters a line, so 14 lines use some 1,500 of the
        // 4,000.
        return [expected = print(shortText, kQrlDcr, device).texts()](const Printed& printed) {
            EXPECT_EQ(printed.texts(), expected);
        };
    };
    const struct {
        const char* what;
        QString text;
        std::function<void(const Printed&)> check;
    } cases[] = {
        {"prose without breaks", prose(tenMegabytes), printsLike(prose(4000))},
        {"short lines", QStringLiteral("Linha\r\n").repeated(tenMegabytes / 7),
         [](const Printed& printed) {
             EXPECT_EQ(printed.texts(), QStringList(capacity, QStringLiteral("Linha")));
         }},
        {"one word without blanks", QString(tenMegabytes, u'x'), printsLike(QString(3000, u'x'))},
        {"blanks before a word", QString(tenMegabytes, u' ') + QStringLiteral("visível"),
         [&](const Printed& printed) {
             // A shorter run of blanks can stand in for the ten megabytes because both fill all 14
             // lines before the word is reached. The check after it confirms that only blanks were
             // printed.
             const QString shorter = QString(200000, u' ') + QStringLiteral("visível");
             expectWholeLayoutLinesOnThePage(printed, shorter);
             EXPECT_EQ(printed.texts().join(QString()).trimmed(), QString());
         }},
        {"zero-width spaces, then a line", QString(tenMegabytes, QChar(0x200B)) + QStringLiteral("\r\nLinha"),
         [](const Printed& printed) {
             // The run takes no room: it makes one line, and the next paragraph follows it.
             ASSERT_EQ(printed.lines, 2);
             // Compares the count with the line's own length, so the test does not fix how many of
             // the spaces are drawn, only that nothing else is among them.
             EXPECT_EQ(printed.texts()[0].count(QChar(0x200B)), printed.texts()[0].size());
             EXPECT_EQ(printed.texts()[1], QStringLiteral("Linha"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The time covers setting the text as well as printing it, since splitting ten megabytes
        // into paragraphs is part of the cost. The texts are built before the clock starts, and
        // the clock is read before the check runs its own layouts.
        QElapsedTimer timer;
        timer.start();
        TQRRichText rich;
        rich.setSize(kQrlDcr);
        rich.setLinesText(c.text);
        const Printed printed = print(rich, device);
        EXPECT_LT(timer.elapsed(), testing_support::budgetMs(1000));
        c.check(printed);
    }
}
