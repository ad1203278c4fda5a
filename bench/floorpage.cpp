/*
 * Reads a report form once into a flat list of boxes and fonts, then draws that list with plain
 * QPainter calls as often as wanted. FloorPage::fromForm generates the form's page and turns the
 * resulting band placements into steps; drawFloorPage composes the clerk's texts anew on each call
 * and walks the steps in order, so a later step paints over an earlier one. PlainOps takes the
 * other route: it scales and prepares the operations of an already stored page in its constructor,
 * and draw then replays them.
 */
#include "floorpage.h"

#include "band.h"
#include "composition.h"
#include "label.h"
#include "qrimage.h"
#include "quickrep.h"
#include "quickrep_p.h"
#include "richtext.h"
#include "rlTeskTr.h"
#include "shape.h"
#include "units.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <memory>

namespace bench {

namespace {

FloorPage::Step fillStep(const QRectF& box) {
    FloorPage::Step step;
    step.kind = FloorPage::Step::Kind::Fill;
    step.box = box;
    return step;
}

constexpr double kDpi = report::kDesignDpi;

QRectF dots(const QRectF& tenths) {
    const double k = kDpi / report::kTenthsPerInch;
    return QRectF(tenths.x() * k, tenths.y() * k, tenths.width() * k, tenths.height() * k);
}

// Controls are told apart by their address in this form. A control not named here counts as Fixed,
// and a label then shows the caption read from the form.
FloorPage::Source sourceOf(const TFormRelTeskTransmissao& form, const QObject* control) {
    if (control == form.qrlDcr) return FloorPage::Source::Dcr;
    if (control == form.qrlComplem) return FloorPage::Source::Declaration;
    if (control == form.qrlData) return FloorPage::Source::Date;
    if (control == form.qrlTransm) return FloorPage::Source::Transm;
    if (control == form.qrlAdq) return FloorPage::Source::Adq;
    if (control == form.qrlTitular) return FloorPage::Source::Titular;
    return FloorPage::Source::Fixed;
}

// Lays text out in lines of the box's width, from topLeft, as many as fit in roomDown, and draws
// them. Returns the height taken.
double drawWrapped(QPainter& painter, const QString& text, const FloorPage::Step& step, QPointF topLeft,
                   double roomDown) {
    // The half dot of tolerance saves a last line that misses by rounding: with a line height of
    // 15 and 44.6 dots of room, 45.1 / 15 still gives 3 lines. Room for less than one line gives
    // 0, and nothing is drawn.
    const int room = static_cast<int>(std::floor((roomDown + 0.5) / step.lineHeight));
    QTextLayout layout(text, step.font, painter.device());
    layout.setTextOption(step.option);
    layout.beginLayout();
    double y = 0;
    for (int i = 0; i < room; ++i) {
        QTextLine line = layout.createLine();
        // An invalid line means the text is used up; text left over when the room runs out first
        // gets no line and is dropped.
        if (!line.isValid()) break;
        line.setLineWidth(step.box.width());
        // Positions are relative to the layout; topLeft is added when the line is drawn.
        line.setPosition(QPointF(0, y));
        y += step.lineHeight;
    }
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i) layout.lineAt(i).draw(&painter, topLeft);
    return y;
}

}  // namespace

FloorPage FloorPage::fromForm() {
    // The form dies with this function, so the steps hold copies of its captions and fonts, not
    // pointers to its controls.
    auto form = std::make_unique<TFormRelTeskTransmissao>(nullptr);
    report::PageStore store;
    const report::OutputDevice device = report::OutputDevice::screen(form->QuickRep1->paperSizeTenths());
    // Must run before the placements are read below. The store merely receives the page; nothing
    // here reads it.
    form->QuickRep1->generate(store, device, [] { return false; });

    // Nothing is painted on this image. It lends its resolution to the font metrics: 96 / 0.0254
    // rounds to 3780 dots per metre.
    QImage metricsDevice(1, 1, QImage::Format_RGB32);
    metricsDevice.setDotsPerMeterX(qRound(kDpi / 0.0254));
    metricsDevice.setDotsPerMeterY(qRound(kDpi / 0.0254));
    FloorPage page;
    page.sizeDots = device.pageSizeDots;
    for (const auto& placed : report::detail::lastPlacements(*form->QuickRep1)) {
        // Control boxes are relative to their band, so they are shifted by the left margin and the
        // top at which the band was placed.
        const QPointF origin(form->QuickRep1->page().leftMargin, placed.top);
        page.steps.push_back(fillStep(dots(QRectF(origin, QSizeF(placed.band->width(), placed.height)))));
        for (report::TQRPrintable* control : placed.band->controls()) {
            // A control that matches none of the casts below keeps the kind Fill and is drawn as a
            // white box.
            Step step;
            step.box = dots(control->size().rect().translated(origin));
            step.source = sourceOf(*form, control);
            if (auto* label = qobject_cast<report::TQRLabel*>(control)) {
                step.kind = Step::Kind::Label;
                QString caption = label->caption();
                // QTextLayout breaks at a line separator, not at CR or LF. Dropping LF first makes
                // CR LF one break; an LF without a CR leaves no break at all.
                caption.remove(QLatin1Char('\n'));
                caption.replace(QLatin1Char('\r'), QChar::LineSeparator);
                step.fixed = caption;
                step.font = label->font().toFont();
                step.option = QTextOption(label->alignment());
                step.option.setWrapMode(QTextOption::WordWrap);
                // Pushed before the label's own step, so that the white lies under the text.
                if (!label->transparent()) page.steps.push_back(fillStep(step.box));
            } else if (auto* rich = qobject_cast<report::TQRRichText*>(control)) {
                step.kind = Step::Kind::RichText;
                step.font = rich->font().toFont();
                step.option = QTextOption(rich->alignment());
                // Unlike a label, which wraps between words, rich text may also split a word too
                // long for the box.
                step.option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            } else if (qobject_cast<report::TQRShape*>(control)) {
                step.kind = Step::Kind::Line;
            } else if (qobject_cast<report::TQRImage*>(control)) {
                step.kind = Step::Kind::Emblem;
            }
            if (step.kind == Step::Kind::Label || step.kind == Step::Kind::RichText) {
                const QFontMetricsF metrics(step.font, &metricsDevice);
                // The leading is left out, so lines follow each other without extra space.
                step.lineHeight = metrics.ascent() + metrics.descent();
            }
            page.steps.push_back(step);
        }
    }
    return page;
}

void drawFloorPage(const FloorPage& page, const ClerkInput& in, QPaintDevice& device) {
    using namespace composition;
    const QString declaration = ComposeDeclaration(in.emQue, in.adquire, in.escritura, in.importancia);
    const QString date = ComposeDateLine(in.day, in.month, in.year);
    const QString transm = ComposeTransmCaption(in.transm);
    const QString adq = ComposeAdqCaption(in.adq);
    const QString titular = ComposeTitularCaption(in.titular);
    const QImage emblem = QImage::fromData(emblemBytes(), "JPG");

    QPainter painter(&device);
    for (const FloorPage::Step& step : page.steps) {
        switch (step.kind) {
            case FloorPage::Step::Kind::Fill:
                painter.fillRect(step.box, Qt::white);
                break;
            case FloorPage::Step::Kind::Line: {
                const double y = step.box.center().y();
                // Width 0 is a cosmetic pen: one dot wide under any transform.
                painter.setPen(QPen(Qt::black, 0));
                painter.drawLine(QLineF(step.box.left(), y, step.box.right(), y));
                break;
            }
            case FloorPage::Step::Kind::Emblem:
                painter.drawImage(step.box, emblem);
                break;
            case FloorPage::Step::Kind::Label: {
                // The form's caption stands unless the source names one of the composed texts.
                const QString* text = &step.fixed;
                if (step.source == FloorPage::Source::Date) text = &date;
                if (step.source == FloorPage::Source::Transm) text = &transm;
                if (step.source == FloorPage::Source::Adq) text = &adq;
                if (step.source == FloorPage::Source::Titular) text = &titular;
                painter.setPen(Qt::black);
                drawWrapped(painter, *text, step, step.box.topLeft(), step.box.height());
                break;
            }
            case FloorPage::Step::Kind::RichText: {
                // Any source but Dcr gets the declaration, so a further rich text control needs
                // its own case here.
                QString text = step.source == FloorPage::Source::Dcr ? in.dcr : declaration;
                // CR LF has to go first, or each pair would become two breaks. One trailing break
                // is then cut: "a", CR LF, "b", CR LF gives two paragraphs, not a third empty one.
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
                painter.setPen(Qt::black);
                double used = 0;
                for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
                    if (used >= step.box.height()) break;
                    const QPointF at(step.box.left(), step.box.top() + used);
                    // An empty paragraph takes a line's height without a layout. When less than a
                    // line is left, drawWrapped returns 0 and draws nothing.
                    used += paragraph.isEmpty()
                                ? step.lineHeight
                                : drawWrapped(painter, paragraph, step, at, step.box.height() - used);
                }
                break;
            }
        }
    }
}

PlainOps::PlainOps(const report::StoredPage& page, double scale) {
    const auto at = [scale](QPoint p) { return QPoint(qRound(p.x() * scale), qRound(p.y() * scale)); };
    for (const report::DrawOp& source : page.ops()) {
        // The braces fill Op by position, so they must follow the order of its fields. Font and
        // pen start empty and are set below for the kinds that use them.
        Op op{source.kind, {}, {}, {}, source.text, {}, {}, source.color, source.image};
        // QRect's bottomRight lies one dot inside the edge, so the outer edge is scaled and the
        // dot taken off again. At scale 2, a rect from 0 to 9 ends at 10 * 2 - 1 = 19 and is 20
        // wide; scaling 9 itself would lose a dot and open gaps between neighbours.
        op.rect =
            QRect(at(source.rect.topLeft()), at(source.rect.bottomRight() + QPoint(1, 1)) - QPoint(1, 1));
        op.from = at(source.from);
        op.to = at(source.to);
        if (source.kind == report::DrawOp::Kind::Text) op.font = source.font.toFont();
        if (source.kind == report::DrawOp::Kind::Line) {
            op.pen = QPen(source.color);
            op.pen.setWidth(qRound(source.penWidth * scale));
            // A stored width of 0 stays a hairline even if the painter is scaled; other widths
            // follow its transform.
            op.pen.setCosmetic(source.penWidth == 0);
        }
        ops.push_back(std::move(op));
    }
}

// Replays the operations in stored order. The painter's font and pen are left as the last
// operation set them.
void PlainOps::draw(QPainter& painter) const {
    for (const Op& op : ops) {
        switch (op.kind) {
            case report::DrawOp::Kind::Fill:
                painter.fillRect(op.rect, op.color);
                break;
            case report::DrawOp::Kind::Text:
                painter.setFont(op.font);
                painter.setPen(op.color);
                painter.drawText(op.from, op.text);
                break;
            case report::DrawOp::Kind::Line:
                painter.setPen(op.pen);
                painter.drawLine(op.from, op.to);
                break;
            case report::DrawOp::Kind::Picture:
                painter.drawImage(op.rect, op.image);
                break;
        }
    }
}

}  // namespace bench
