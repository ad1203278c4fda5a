// The transfer form generated for the screen (96 dpi) and for printers of 300, 600 and 1200 dpi,
// and printed through Qt's PDF printer: every label and text area carries the same lines, word
// for word, on each of them, and no printed line is wider than the box it was formed for.
#include "band.h"
#include "composition.h"
#include "label.h"
#include "longtexts.h"
#include "pdfreading.h"
#include "printing.h"
#include "quickrep.h"
#include "quickrep_p.h"
#include "richtext.h"
#include "rlTeskTr.h"
#include "textmetrics.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPrinter>
#include <map>
#include <memory>
#include <ostream>

using report::DrawOp;
using report::StoredPage;

namespace {

// Puts one set of typed texts at a time into a form, generates the page and traces every printed
// text back to the control it came from. Form joins the two halves: its constructor fills the
// controls through the composition functions, and boxes() turns the report's last placements into
// areas on the page, so it has to be called after a generation. One test keeps the lines found at
// 96 dpi as the reference for the finer devices; the other compares the words of a screen page
// with those read back from a PDF. Positions are converted to tenths of a millimetre before they
// are held against a box.
struct Filling {
    const char* name;
    QString dcr, emQue, adquire, escritura, importancia;
    QString transm, adq, titular;
    QString day, month, year;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Filling's namespace;
// without it a failing case would be shown as raw bytes.
void PrintTo(const Filling& f, std::ostream* os) {
    *os << f.name;
}

using testing_support::repeatedTo;

// Must stay above kFillings: objects at namespace scope in one source file are initialised in
// order, and the table below cuts its texts from this one.
const QString kProse = testing_support::propertyProse();

// The name also becomes the test's name and part of the PDF's file name, so each must be unique
// and hold only letters, digits and spaces.
const Filling kFillings[] = {
    {"short", QStringLiteral("Lote 12 da quadra 4."), QStringLiteral("o imóvel da Rua das Flores"),
     QStringLiteral("José da Silva"), QStringLiteral("compra e venda"), QStringLiteral("R$ 150.000,00"),
     QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("Maria Souza"), QStringLiteral("Antônio Pereira"),
     QStringLiteral("05"), QStringLiteral("Maio"), QStringLiteral("2024")},
    {"every field full", repeatedTo(kProse, 2006), repeatedTo(kProse, 472), repeatedTo(kProse, 472),
     repeatedTo(kProse, 472), repeatedTo(kProse, 300),
     repeatedTo(QStringLiteral("JOSE ANTONIO DOS SANTOS "), 70),
     repeatedTo(QStringLiteral("Maria Aparecida Ferreira "), 70),
     repeatedTo(QStringLiteral("Wagner Wolff "), 70), QStringLiteral("28"), QStringLiteral("Setembro"),
     QStringLiteral("2024")},
    {"long words",
     repeatedTo(QStringLiteral("Confrontaçõesmuitolongassemespaços"), 600) + QStringLiteral(" fim ") +
         repeatedTo(QStringLiteral("W"), 400),
     repeatedTo(QStringLiteral("m"), 300), repeatedTo(QStringLiteral("Inter-Vivos-"), 200),
     QString(150, QChar(u'ç')), QStringLiteral("R$1.000.000.000.000.000.000.000,00"),
     QString(70, QChar(u'W')), QString(70, QChar(u'i')), repeatedTo(QStringLiteral("ABCDEFGHIJ"), 70),
     QStringLiteral("31"), QStringLiteral("Dezembro"), QString(60, QChar(u'9'))},
    {"CR LF paragraphs",
     repeatedTo(QStringLiteral("Linha de descrição\r\n"), 400) + QStringLiteral("\r\n\r\nfim"),
     QStringLiteral("a casa\r\ncom quintal\r\n"), QStringLiteral("\r\nJoão\r\n\r\nPedro"),
     QStringLiteral("compra\r\n\r\n"), QStringLiteral("R$ 1,00\r\n(um real)"),
     QStringLiteral("Ana\r\nBeatriz"), QStringLiteral("Carlos\r\n"), QStringLiteral("\r\nDora"),
     QStringLiteral("01"), QStringLiteral("Janeiro"), QStringLiteral("2025")},
};

struct Form {
    // The form member is created by its default initialiser before this body runs, although it is
    // declared at the end of the struct.
    explicit Form(const Filling& f) {
        form->qrlDcr->setLinesText(f.dcr);
        form->qrlComplem->setLinesText(
            composition::ComposeDeclaration(f.emQue, f.adquire, f.escritura, f.importancia));
        form->qrlTransm->setCaption(composition::ComposeTransmCaption(f.transm));
        form->qrlAdq->setCaption(composition::ComposeAdqCaption(f.adq));
        form->qrlTitular->setCaption(composition::ComposeTitularCaption(f.titular));
        form->qrlData->setCaption(composition::ComposeDateLine(f.day, f.month, f.year));
    }

    // A control's box on the page in tenths, reaching down by its band's growth.
    struct Box {
        QString name;
        QRectF tenths;
    };
    // Walks the placed bands and shifts each label or text area from its place in the band to its
    // place on the page. Controls of other kinds are left out, since only text is looked up here.
    std::vector<Box> boxes() const {
        std::vector<Box> result;
        for (const auto& placed : report::detail::lastPlacements(*form->QuickRep1)) {
            // Zero for a band placed at its designed height. A band designed 700 high and placed
            // 730 high would lengthen each of its boxes by 30.
            const double growth = placed.height - placed.band->height();
            for (const report::TQRPrintable* control : placed.band->controls()) {
                if (!qobject_cast<const report::TQRLabel*>(control) &&
                    !qobject_cast<const report::TQRRichText*>(control))
                    continue;
                // The 200 is the left margin, 20 mm: a control 5.29 from its band's left edge lies
                // 205.29 from the paper's.
                QRectF box = control->size().rect().translated(200, placed.top);
                box.setHeight(box.height() + growth);
                result.push_back({control->objectName(), box});
            }
        }
        return result;
    }

    // The box whose area holds a text that starts at (x, y) tenths.
    const Box* boxAt(const std::vector<Box>& boxes, QPointF start) const {
        // The first match wins. The top edge is excluded and the bottom included, so a start
        // exactly on the line between two stacked boxes belongs to the upper one. Sideways a tenth
        // of a millimetre of play is allowed, because a start converted from device dots need not
        // hit the edge exactly. The result points into the caller's vector and lives no longer
        // than that.
        for (const Box& box : boxes)
            if (start.y() > box.tenths.top() && start.y() <= box.tenths.bottom() &&
                start.x() >= box.tenths.left() - 1 && start.x() <= box.tenths.right() + 1)
                return &box;
        return nullptr;
    }

    std::unique_ptr<TFormRelTeskTransmissao> form = std::make_unique<TFormRelTeskTransmissao>(nullptr);
};

// Each control's printed lines, in order, as the page carries them.
using LinesOfControls = std::map<QString, QStringList>;

// Both tests below use this class, so the single instantiation runs the four fillings through each
// of them, eight cases in all.
class TheSameLinesOnEveryDevice : public testing::TestWithParam<Filling> {};

TEST_P(TheSameLinesOnEveryDevice, GeneratedForTheScreenAndForPrintersOf300To1200Dpi) {
    Form f(GetParam());
    std::optional<LinesOfControls> onScreen;
    // The order matters: the first pass, at 96 dpi, finds onScreen empty and fills it, and the
    // later ones are compared with it.
    for (double dpi : {96.0, 300.0, 600.0, 1200.0}) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        report::PageStore store;
        ASSERT_TRUE(f.form->QuickRep1->generate(
            store, report::OutputDevice::atResolution(f.form->QuickRep1->paperSizeTenths(), dpi),
            [] { return false; }));
        ASSERT_EQ(store.pageCount(), 1);
        const StoredPage& page = store.page(0);
        // Read again for each resolution, because the placements belong to the latest generation.
        const auto boxes = f.boxes();
        LinesOfControls lines;
        for (const DrawOp& op : page.ops()) {
            if (op.kind != DrawOp::Kind::Text) continue;
            // An inch is 254 tenths, so at 600 dpi dot 485 lies at 485 * 254 / 600 = 205.3 tenths.
            const QPointF start(op.from.x() * 254.0 / dpi, op.from.y() * 254.0 / dpi);
            const Form::Box* box = f.boxAt(boxes, start);
            ASSERT_NE(box, nullptr) << op.text.toStdString();
            lines[box->name] << op.text;
            // As the device's font draws it, blanks at the end aside (they show nothing).
            const QString ink = op.text.trimmed();
            // The measured width is multiplied by the operation's stretch, so it is the drawn text
            // that is held against the box.
            const double width = page.textWidth(ink, op.font) * op.stretch * 254.0 / dpi;
            // Half a dot in tenths, the most that rounding to whole dots can shift an edge: 1.32
            // at 96 dpi but only 0.11 at 1200, so the check tightens on finer devices.
            const double halfDot = 127.0 / dpi;
            EXPECT_GE(start.x(), box->tenths.left() - halfDot)
                << box->name.toStdString() << ": " << ink.toStdString();
            EXPECT_LE(start.x() + width, box->tenths.right() + halfDot)
                << box->name.toStdString() << ": " << ink.toStdString();
        }
        // Every label and area printed its lines (the empty ones print nothing).
        EXPECT_GE(lines.size(), 10u);
        if (!onScreen) {
            onScreen = lines;
        } else {
            // A control that printed nothing this time gets an empty list from lines[name] and
            // fails the comparison. One that printed only this time is missed by the loop and
            // caught by the size check after it.
            for (const auto& [name, screenLines] : *onScreen)
                EXPECT_EQ(lines[name], screenLines) << name.toStdString();
            EXPECT_EQ(lines.size(), onScreen->size());
        }
    }
}

// Qt's own printer, at its high resolution, writing a PDF: the words that land on the paper are
// the preview's words, and each lies inside the box of the label or area it belongs to.
TEST_P(TheSameLinesOnEveryDevice, PrintedThroughQtsPdfPrinter) {
    Form f(GetParam());
    report::PageStore preview;
    ASSERT_TRUE(f.form->QuickRep1->generate(
        preview, report::OutputDevice::screen(f.form->QuickRep1->paperSizeTenths()), [] { return false; }));
    // Split at blanks because the PDF is read back word by word; where the lines break is the
    // other test's concern.
    QStringList previewWords;
    for (const QString& text : preview.page(0).texts())
        previewWords << text.split(QLatin1Char(' '), Qt::SkipEmptyParts);

    const QString dir = qEnvironmentVariable("TESK_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(dir);
    // A file for each filling, for example same-lines-every-field-full.pdf, so that one case does
    // not overwrite another's.
    const QString path =
        dir +
        QStringLiteral("/same-lines-%1.pdf").arg(QString::fromLatin1(GetParam().name).replace(' ', '-'));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(report::printReport(*f.form->QuickRep1, printer));
    const std::vector<testing_support::PdfPage> pages = testing_support::readPdf(path);
    ASSERT_EQ(pages.size(), 1u);

    const auto boxes = f.boxes();
    QStringList printedWords;
    for (const testing_support::PdfWord& word : pages[0].words) {
        QString text = word.text;
        // The ampersand has to come last: a printed "&lt;" arrives as "&amp;lt;", and undoing
        // "&amp;" first would turn it into "<".
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        printedWords << text;
        // PDF coordinates are in points, 72 to the inch, so one point is about 3.53 tenths.
        const double toTenths = 254.0 / 72.0;
        const QPointF start(word.xMin * toTenths, word.yMax * toTenths);
        // The lookup uses the word's bottom edge raised by half a millimetre, so a word that ends
        // just below its control's box is still found.
        const Form::Box* box = f.boxAt(boxes, start - QPointF(0, 5));
        ASSERT_NE(box, nullptr) << word.text.toStdString();
        EXPECT_LE(word.xMax * toTenths, box->tenths.right() + 0.5)
            << box->name.toStdString() << ": " << word.text.toStdString();
        EXPECT_GE(word.xMin * toTenths, box->tenths.left() - 0.5)
            << box->name.toStdString() << ": " << word.text.toStdString();
    }
    // The reader's order need not be the drawing order, so both lists are sorted. Repeated words
    // stay in them, and one lost or printed twice still shows.
    previewWords.sort();
    printedWords.sort();
    EXPECT_EQ(printedWords, previewWords);
}

INSTANTIATE_TEST_SUITE_P(Fillings, TheSameLinesOnEveryDevice, testing::ValuesIn(kFillings),
                         [](const testing::TestParamInfo<Filling>& info) {
                             // GoogleTest does not accept blanks in the name of a case: "every
                             // field full" becomes "every_field_full".
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

}  // namespace
