// The transfer form's page at the preview's 96 dpi (and the printer's 600 dpi where it matters):
// where the bands, the emblem, the headings, the two text areas, the date line and the
// signature captions land, in device dots.
#include "composition.h"
#include "label.h"
#include "qrimage.h"
#include "quickrep.h"
#include "quickrep_p.h"
#include "richtext.h"
#include "richtext_p.h"
#include "rlTeskTr.h"

#include "textmetrics.h"

#include <gtest/gtest.h>
#include "timebudget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <memory>

using report::DrawOp;
using report::StoredPage;

namespace {

// Fills the form with typed texts, generates it at a chosen resolution and compares the stored
// page's drawing operations with positions worked out from the design. In FilledForm the setters
// return the object so that calls chain; generate() comes after them, because it lays out what the
// controls hold at that moment. The helpers pick operations by text or by height and turn tenths
// of a millimetre into dots at 96 dpi. Placements, line counts and label sizes are read from the
// form afterwards and describe its latest generation, so a value needed from an earlier one has to
// be saved first.
struct FilledForm {
    std::unique_ptr<TFormRelTeskTransmissao> form = std::make_unique<TFormRelTeskTransmissao>(nullptr);
    report::PageStore store;

    // An argument left out means an empty text, not "leave as it is": a bare fill() blanks the
    // description, while the declaration still prints its fixed words.
    FilledForm& fill(const QString& dcr = {}, const QString& em = {}, const QString& adq = {},
                     const QString& escritura = {}, const QString& importancia = {}) {
        form->qrlDcr->setLinesText(dcr);
        form->qrlComplem->setLinesText(composition::ComposeDeclaration(em, adq, escritura, importancia));
        return *this;
    }
    FilledForm& names(const QString& transm, const QString& adq, const QString& titular) {
        form->qrlTransm->setCaption(composition::ComposeTransmCaption(transm));
        form->qrlAdq->setCaption(composition::ComposeAdqCaption(adq));
        form->qrlTitular->setCaption(composition::ComposeTitularCaption(titular));
        return *this;
    }
    FilledForm& date(const QString& day, const QString& month, const QString& year) {
        form->qrlData->setCaption(composition::ComposeDateLine(day, month, year));
        return *this;
    }
    // The result refers into the store, which the next call clears, so a test that needs two pages
    // at once must copy the first. Clearing also keeps the page count to this run alone. The check
    // for a single page applies to each test that comes through here.
    const StoredPage& generate(double dpi = 96) {
        store.clear();
        const report::OutputDevice device =
            report::OutputDevice::atResolution(form->QuickRep1->paperSizeTenths(), dpi);
        EXPECT_TRUE(form->QuickRep1->generate(store, device, [] { return false; }));
        EXPECT_EQ(store.pageCount(), 1);
        return store.page(0);
    }
};

// Goes by the point where a text starts, not by its full height. The top is included and the
// bottom excluded, so neighbouring ranges never share a text. The operations are copied and may
// outlive the page.
std::vector<DrawOp> textsBetween(const StoredPage& page, int top, int bottom) {
    std::vector<DrawOp> found;
    for (const DrawOp& op : page.ops())
        if (op.kind == DrawOp::Kind::Text && op.from.y() >= top && op.from.y() < bottom) found.push_back(op);
    return found;
}

// Matches the whole text exactly, blanks at the end included, and returns the first hit or null.
// The pointer leads into the page's own operations, so the page must outlive it.
const DrawOp* textOp(const StoredPage& page, const QString& text) {
    for (const DrawOp& op : page.ops())
        if (op.kind == DrawOp::Kind::Text && op.text == text) return &op;
    return nullptr;
}

// For 96 dpi only; the test that also runs at 1200 dpi calls tenthsToDots with its own resolution.
int dots(double tenths) {
    return report::tenthsToDots(tenths, 96);
}

// Where the detail and summary bands stand on the page: under the page header at its designed
// height, which no typed text changes.
constexpr double kDetailTop = 804;
// Bands start on whole tenths: the header ends at 100 + 703.79 = 803.79 and the detail band stands
// at 804. From there to 1979 the detail band has 1175.
constexpr double kSummaryTop = 1979;

// Tenths from the paper's corner of a point inside a band: the left margin is 200.
double bandX(double left) {
    // Heights need no such helper: they are added straight to kDetailTop or kSummaryTop.
    return 200 + left;
}

}  // namespace

TEST(TransferFormPage, BandsStandAtTenMillimetresEightyPointFourAndOneNinetySevenPointNine) {
    FilledForm f;
    f.fill().names({}, {}, {}).date("05", "Março", "2024").generate();
    const auto& placements = report::detail::lastPlacements(*f.form->QuickRep1);
    ASSERT_EQ(placements.size(), 3);
    EXPECT_EQ(placements[0].band, f.form->PageHeaderBand1);
    EXPECT_DOUBLE_EQ(placements[0].top, 100);
    EXPECT_EQ(placements[1].band, f.form->DetailBand1);
    EXPECT_NEAR(placements[0].height, 703.7916666666667, 1e-6);
    EXPECT_DOUBLE_EQ(placements[1].top, kDetailTop);
    EXPECT_EQ(placements[2].band, f.form->SummaryBand1);
    EXPECT_DOUBLE_EQ(placements[2].top, kSummaryTop);
    // The paper is 2970 high; 100 less gives a limit of 2870, and 2870 - 2688 = 182 tenths.
    EXPECT_NEAR(placements[2].top + placements[2].height, 2688, 0.5);  // 18.2 mm above the bottom limit
    for (const auto& p : placements) EXPECT_EQ(p.page, 0);
}

// Each text is a single word of 200000 letters with no place to break. That the report stays on
// one page is checked inside generate(); the last line adds that the summary band has not been
// pushed down.
TEST(TransferFormPage, WhatEverIsTypedThePortraitReportIsOnePage) {
    FilledForm f;
    const QString huge(200000, QChar('x'));
    f.fill(huge, huge, huge, huge, huge).names(huge, huge, huge).date(huge, "Maio", huge).generate();
    EXPECT_DOUBLE_EQ(report::detail::lastPlacements(*f.form->QuickRep1)[2].top, kSummaryTop);
}

// Calls the report directly, because FilledForm's generate() expects a single page. Upright the
// summary band runs from 1979 to about 2688, but a sheet on its side is only 2100 high, so the
// band moves to the next page whole.
TEST(TransferFormPage, LandscapePutsTheSummaryOnASecondPageUnderItsOwnHeader) {
    FilledForm f;
    f.fill().names({}, {}, {}).date("05", "Março", "2024");
    f.form->QuickRep1->setOrientation(QPageLayout::Landscape);
    // Comes after the change of orientation, since the paper size asked for here then has width
    // and height exchanged.
    report::OutputDevice device = report::OutputDevice::screen(f.form->QuickRep1->paperSizeTenths());
    ASSERT_TRUE(f.form->QuickRep1->generate(f.store, device, [] { return false; }));
    ASSERT_EQ(f.store.pageCount(), 2);
    EXPECT_EQ(f.store.page(0).sizeDots(), QSize(dots(2970), dots(2100)));
    const auto& p = report::detail::lastPlacements(*f.form->QuickRep1);
    // Header, detail, header again, summary: the repeated header has a placement of its own.
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[2].band, f.form->PageHeaderBand1);
    EXPECT_EQ(p[2].page, 1);
    EXPECT_DOUBLE_EQ(p[2].top, 100);
    EXPECT_EQ(p[3].band, f.form->SummaryBand1);
    EXPECT_EQ(p[3].page, 1);
    EXPECT_DOUBLE_EQ(p[3].top, kDetailTop);
    EXPECT_TRUE(f.store.page(1).texts().contains(QStringLiteral("TESK DE TRANSMISSÃO")));
}

// The expected frame is in dots of the device: left, top, width, height.
struct EmblemFrame {
    double dpi;
    QRect expected;
};

class EmblemOnThePage : public ::testing::TestWithParam<EmblemFrame> {};

TEST_P(EmblemOnThePage, FillsItsFrameExactly) {
    FilledForm f;
    const StoredPage& page = f.fill().generate(GetParam().dpi);
    int pictures = 0;
    for (const DrawOp& op : page.ops()) {
        if (op.kind != DrawOp::Kind::Picture) continue;
        // Counted because a page without a picture would pass through the loop with nothing
        // checked.
        ++pictures;
        // Width and height are differences of rounded edges. At 600 dpi the left edge 205.29 gives
        // 484.9, so 485, and the right edge 498.98 gives 1178.7, so 1179: the width is 1179 - 485
        // = 694.
        EXPECT_EQ(op.rect, GetParam().expected);
        // The picture keeps its own pixels at both resolutions; only the frame it is drawn into
        // changes.
        EXPECT_EQ(op.image.size(), QSize(132, 143));
    }
    EXPECT_EQ(pictures, 1);
}

// Edges: left 200 + 5.29, top 100 + 21.17, right + 293.69, bottom + 325.44 tenths, each rounded.
INSTANTIATE_TEST_SUITE_P(Devices, EmblemOnThePage,
                         ::testing::Values(EmblemFrame{96, QRect(78, 46, 111, 123)},
                                           EmblemFrame{600, QRect(485, 286, 694, 769)}));

TEST(TransferFormPage, HeadingCaptionsPrintWhole) {
    FilledForm f;
    const StoredPage& page = f.fill().generate();
    EXPECT_EQ(f.form->QRLabel1->lines().size(), 3);
    QStringList municipality;
    // A line broken at a blank keeps that blank, so it is trimmed before the words are compared.
    // The lookups further down pass the lines untrimmed, because the drawing operations carry the
    // blank too.
    for (const QString& line : f.form->QRLabel1->lines()) municipality << line.trimmed();
    EXPECT_EQ(municipality, QStringList({"PREFEITURA", "MUNICIPAL", "RAVENTO ES"}));
    for (const char* heading :
         {"SECRETARIA MUNICIPAL DE FINANÇAS", "DEPARTAMENTO DE FISCALIZAÇÃO DAS RENDAS MUNICIPAIS",
          "TESK DE TRANSMISSÃO", "TRANSMISSÃO \"INTER-VIVOS\" DE BENS IMÓVEIS E DE DIREITOS A ELES RELATIVOS",
          "(características, confrontações e localizações )"}) {
        EXPECT_NE(textOp(page, QString::fromUtf8(heading)), nullptr) << heading;
    }
    // The three municipality lines stand one under another at the label's left edge, 122 px in.
    const DrawOp* first = textOp(page, f.form->QRLabel1->lines()[0]);
    const DrawOp* third = textOp(page, f.form->QRLabel1->lines()[2]);
    ASSERT_TRUE(first && third);
    // 200 + 322.79 = 522.79 tenths, which is 197.6 dots and rounds to 198.
    EXPECT_EQ(first->from.x(), dots(bandX(322.7916666667)));
    EXPECT_EQ(third->from.x(), first->from.x());
    EXPECT_GT(third->from.y(), first->from.y());
}

TEST(TransferFormPage, RequestSentenceTakesTwoLinesWithoutGrowth) {
    FilledForm f;
    const StoredPage& page = f.fill().generate();
    EXPECT_EQ(f.form->QRLabel6->lines().size(), 2);
    for (const QString& line : f.form->QRLabel6->lines())
        EXPECT_TRUE(textOp(page, line)) << line.toStdString();
    EXPECT_EQ(f.form->QRLabel7->lines().size(), 1);
    // Had the second line of the sentence made the header grow, the detail band would stand lower
    // than designed.
    EXPECT_DOUBLE_EQ(report::detail::lastPlacements(*f.form->QuickRep1)[1].top, kDetailTop);
}

TEST(TransferFormPage, DeclarationOfEmptyTextsPrintsTenLinesInItsArea) {
    FilledForm f;
    const StoredPage& page = f.fill().generate();
    EXPECT_EQ(report::detail::linesDrawn(*f.form->qrlComplem), 10);
    // The area starts 619.13 tenths below the detail band's top, 5.29 in from its left edge.
    const std::vector<DrawOp> lines =
        textsBetween(page, dots(kDetailTop + 619.13), dots(kDetailTop + 619.13 + 537.1));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().text, QStringLiteral("em que "));
    EXPECT_EQ(lines.front().from.x(), dots(bandX(5.2916666667)));
    EXPECT_TRUE(textOp(page, QStringLiteral("pela importância de , valor real da alienação.")));
    // An empty description draws no line at all, not even a blank one.
    EXPECT_EQ(report::detail::linesDrawn(*f.form->qrlDcr), 0);
}

TEST(TransferFormPage, LongTextsAreCutAtTheLastWholeLineOfTheirArea) {
    FilledForm f;
    QString words;
    while (words.size() < 2006) words += QStringLiteral("confrontação ");
    // The loop runs a little past 2006 characters, so left() gives exact lengths, and the cut may
    // fall inside a word.
    f.fill(words.left(2006), words.left(472), words.left(472), words.left(472), words.left(300));
    const StoredPage& page = f.generate();
    const double lineTenths = report::TextMetrics(report::FontSpec{}).lineHeight();
    // As many whole lines as the line height gives: 14 and 13 at 3.94 mm a line.
    EXPECT_NEAR(lineTenths, 39.4, 0.1);
    // 584.73 / 39.4 = 14.8 and 537.10 / 39.4 = 13.6, and the conversion to int drops the part
    // line. The plain numbers 14 and 13 are checked as well, because a changed line height would
    // move both sides of the division together.
    EXPECT_EQ(report::detail::linesDrawn(*f.form->qrlDcr), int(584.7291666667 / lineTenths));
    EXPECT_EQ(report::detail::linesDrawn(*f.form->qrlComplem), int(537.1041666667 / lineTenths));
    EXPECT_EQ(report::detail::linesDrawn(*f.form->qrlDcr), 14);
    EXPECT_EQ(report::detail::linesDrawn(*f.form->qrlComplem), 13);
    // Nothing of the two areas reaches below the detail band.
    for (const DrawOp& op : textsBetween(page, dots(kDetailTop), dots(kSummaryTop)))
        EXPECT_LE(op.from.y(), dots(kDetailTop + 619.13 + 537.1));
    EXPECT_DOUBLE_EQ(report::detail::lastPlacements(*f.form->QuickRep1)[2].top, kSummaryTop);
}

TEST(TransferFormPage, DateLineGrowsRightFromItsFixedLeftEdge) {
    FilledForm f;
    const QString shortLine = composition::ComposeDateLine("05", "Maio", "2024");
    const QString longLine = composition::ComposeDateLine("05", "Maio", QString(60, QChar('9')));
    // A copy, not a reference: the next generate() clears the store this page comes from, and
    // pointers into both pages are used below.
    const StoredPage shortPage = f.fill().date("05", "Maio", "2024").generate();
    // Saved now, since the label takes a new width with the longer year.
    const double shortWidth = f.form->qrlData->size().width;
    // Only the date line is set again; the other controls keep their texts, so the two pages
    // differ in nothing else.
    const StoredPage longPage = f.date("05", "Maio", QString(60, QChar('9'))).generate();
    const DrawOp* a = textOp(shortPage, shortLine);
    const DrawOp* b = textOp(longPage, longLine);
    ASSERT_TRUE(a && b) << "the date line prints whole on one line";
    EXPECT_EQ(a->from.x(), dots(bandX(15.875)));
    EXPECT_EQ(b->from.x(), a->from.x());
    EXPECT_GT(f.form->qrlData->size().width, shortWidth);
    EXPECT_EQ(f.form->qrlData->lines().size(), 1);
    // The stamp caption on the same row, 127 mm in, drawn after the date line.
    const DrawOp* stamp = textOp(longPage, QStringLiteral("Carimbo do Cartório"));
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->from.x(), dots(bandX(1270)));
}

TEST(TransferFormPage, SignatureCaptionsAreCentredUnderTheirLines) {
    FilledForm f;
    const StoredPage& page =
        f.fill().names({}, QStringLiteral("Maria Souza"), QStringLiteral(" ")).generate();
    const DrawOp* transm = textOp(page, QStringLiteral("Transmitente: "));
    ASSERT_TRUE(transm) << "an empty name prints the prefix alone";
    // width() answers in tenths; times 96 / 254 gives dots, and half of that leads from the start
    // of the text to its middle.
    const double centre =
        transm->from.x() + report::TextMetrics(f.form->qrlTransm->font()).width(transm->text) * 96 / 254 / 2;
    // The label's middle lies at 200 + 13.23 + 492.13 = 705.35 tenths, or 266.6 dots. One dot of
    // difference is allowed for the rounding of the start.
    EXPECT_NEAR(centre, report::tenthsToDots(bandX(13.2291666667 + 984.25 / 2), 96), 1.0);
    EXPECT_TRUE(textOp(page, QStringLiteral("Adquirente: Maria Souza")));
    // The three lines: 99.75 mm long from 0.26 mm, at 113.5, 164.5 and 212.5 px below the band's top.
    std::vector<int> lineYs;
    for (const DrawOp& op : page.ops())
        if (op.kind == DrawOp::Kind::Line) {
            EXPECT_EQ(op.from.x(), dots(bandX(2.6458333333)));
            EXPECT_EQ(op.to.x(), dots(bandX(2.6458333333 + 997.4791666667)));
            EXPECT_EQ(op.from.y(), op.to.y());
            lineYs.push_back(op.from.y());
        }
    // Comparing the whole list also checks that there are three lines and that they are drawn from
    // top to bottom.
    EXPECT_EQ(lineYs,
              (std::vector<int>{dots(kSummaryTop + 300.3020833333), dots(kSummaryTop + 435.2395833333),
                                dots(kSummaryTop + 562.2395833333)}));
}

TEST(TransferFormPage, ANameOfSeventyCapitalsIsCutToThePrefixAndTheWholeWordsThatFit) {
    FilledForm f;
    const QString name =
        QStringLiteral("JOSE ANTONIO DOS SANTOS PEREIRA DE ALBUQUERQUE MAGALHAES CAVALCANTI XY");
    ASSERT_EQ(name.size(), 70);
    const StoredPage& page = f.fill().names(name, name, name).generate();
    // The three captions have prefixes of different lengths, so each label cuts the same name at
    // its own place.
    for (report::TQRLabel* label : {f.form->qrlTransm, f.form->qrlAdq, f.form->qrlTitular}) {
        // The range is the label's own height, so a second printed line within it would raise the
        // count above one.
        const std::vector<DrawOp> printed =
            textsBetween(page, dots(kSummaryTop + label->size().top),
                         dots(kSummaryTop + label->size().top + label->size().height));
        ASSERT_EQ(printed.size(), 1u) << label->objectName().toStdString();
        const QString line = printed[0].text;
        EXPECT_TRUE(label->caption().startsWith(line));
        EXPECT_LT(line.size(), label->caption().size());
        EXPECT_TRUE(line.endsWith(QChar(' '))) << "cut after a whole word: " << line.toStdString();
        // In "Transmitente: " the colon has index 12, and 12 + 2 = 14 is the prefix with its
        // blank. A longer line holds some of the name, and as it ends in a blank, that is at least
        // one whole word.
        EXPECT_GT(line.size(), label->caption().indexOf(QChar(':')) + 2)
            << "at least one word of the name fits";
    }
}

TEST(TransferFormPage, HugeTextsGiveThePageQuickly) {
    FilledForm f;
    // One unbroken word, against the hundred thousand short paragraphs below: the two extremes for
    // breaking text into lines.
    const QString tenMegabytes(10 * 1024 * 1024, QChar('a'));
    QString lines;
    for (int i = 0; i < 100000; ++i) lines += QStringLiteral("linha\r\n");
    QElapsedTimer timer;
    // Started before the texts are set, so composing them counts towards the limit as well as the
    // layout.
    timer.start();
    f.fill(tenMegabytes, lines, lines, lines, lines);
    f.generate();
    EXPECT_LT(timer.elapsed(), testing_support::budgetMs(1000))
        << "ten megabytes of description and long declaration texts";
    timer.restart();
    // The huge description and declaration are still in the form, so they are laid out again
    // within this time too.
    f.names(QString(100000, QChar(0x41)), {}, {});
    f.generate();
    EXPECT_LT(timer.elapsed(), testing_support::budgetMs(1000)) << "a name of a hundred thousand capitals";
    timer.restart();
    f.date({}, {}, tenMegabytes.left(1 << 20));
    f.generate();
    EXPECT_LT(timer.elapsed(), testing_support::budgetMs(1000)) << "a year of a megabyte";
}

TEST(TransferFormPage, RendersToAPictureThatAPersonCanOpen) {
    FilledForm f;
    f.fill(QStringLiteral("Lote 12 da quadra 4, com 360 m², confrontando com a Rua das Flores."),
           QStringLiteral("o imóvel situado na Rua das Flores"), QStringLiteral("José da Silva"),
           QStringLiteral("compra e venda"), QStringLiteral("R$ 150.000,00"))
        .names(QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("MARIA SOUZA"),
               QStringLiteral("ANTÔNIO PEREIRA"))
        .date("19", "Dezembro", "2026");
    const QImage image = f.generate().toImage();
    // 2100 tenths are 793.7 dots and 2970 are 1122.5, rounded to 794 and 1123.
    EXPECT_EQ(image.size(), QSize(794, 1123));
    const QString dir = qEnvironmentVariable("TESK_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QStringLiteral("/transfer-form-96dpi.png")));
}

// Years no one would type, pasted into the year field: the page comes at once, the date line's
// text on it holds only what reaches onto the paper, and drawing the page is quick too.
TEST(TransferFormPage, HostileYearsGiveAShortDateLineQuickly) {
    // U+0301 is a combining accent: it is drawn over the character before it and takes no width of
    // its own.
    const QString accent(1, QChar(0x0301));
    const struct {
        const char* name;
        QString year;
        // False for the first case, where a million accents pile up on the last digit of 2024 and
        // the line stays as narrow as without them.
        bool widerThanThePaper;
    } cases[] = {
        {"a million combining accents", QStringLiteral("2024") + accent.repeated(1000000), false},
        {"a million accents each on its own digit", (QStringLiteral("9") + accent).repeated(500000), true},
        {"ten megabytes of CJK", QString(10 * 1024 * 1024, QChar(0x4E2D)), true},
        {"ten megabytes of digits", QString(10 * 1024 * 1024, QChar('9')), true},
    };
    for (const auto& c : cases) {
        for (double dpi : {96.0, 1200.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << dpi << " dpi");
            // A new form for each case and resolution, so that nothing worked out for an earlier
            // text can shorten the time.
            FilledForm f;
            f.fill().names({}, {}, {});
            QElapsedTimer timer;
            // Building the form and filling the other controls are left out of the time; setting
            // the date line is in it.
            timer.start();
            f.date("05", "Maio", c.year);
            const StoredPage& page = f.generate(dpi);
            EXPECT_LT(timer.elapsed(), testing_support::budgetMs(1000)) << "ms to generate";
            // The date line starts at its box; what lies past the paper's right edge is not on
            // the page, nor are the accents stacked higher than the paper.
            const DrawOp* date = nullptr;
            // The text on the page may be cut, so it is found by its beginning; textOp() needs the
            // whole text.
            for (const DrawOp& op : page.ops())
                if (op.kind == DrawOp::Kind::Text &&
                    op.text.startsWith(QStringLiteral("Ravento, ES 05 de Maio")))
                    date = &op;
            ASSERT_TRUE(date);
            EXPECT_EQ(date->from.x(), report::tenthsToDots(bandX(15.875), dpi));
            EXPECT_LT(date->text.size(), 10000);
            EXPECT_LT(date->text.count(QChar(0x0301)), 1000);
            if (c.widerThanThePaper) {
                const report::TextMetrics metrics(f.form->qrlData->font());
                const double start = bandX(15.875);
                // The counterpart of the limits on length above: the text may be cut, but not
                // before it has reached the right edge of the paper, 2100 tenths across.
                EXPECT_GE(start + metrics.width(date->text), 2100) << "the text reaches the paper's edge";
                // Its box reaches past the paper's edge too, and no further than the paper is wide
                // (in whole pixels, rounded up).
                EXPECT_GE(start + f.form->qrlData->size().width, 2100);
                // Two pixels at 96 dpi are 2 * 254 / 96 = 5.3 tenths, so the box may be at most
                // about 2105.3 wide.
                EXPECT_LE(f.form->qrlData->size().width, 2100 + 2 * 254.0 / 96);
            }
            // The stamp caption and the signature lines are where they always are.
            EXPECT_TRUE(textOp(page, QStringLiteral("Carimbo do Cartório")));
            // Only the preview's resolution is drawn; at 1200 dpi the picture would have over 150
            // times as many pixels.
            if (dpi == 96) {
                // As the preview draws it, at each repaint.
                timer.restart();
                const QImage image = page.toImage();
                EXPECT_LT(timer.elapsed(), testing_support::budgetMs(250)) << "ms to draw";
                EXPECT_FALSE(image.isNull());
            }
        }
    }
}
