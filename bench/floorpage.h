#pragma once
// The floors: the transfer form's page drawn with plain QPainter calls, without the report
// engine. The boxes, fonts and fixed captions are read once from a report form (as a program
// that drew the page itself would have them as constants); everything that depends on what the
// clerk typed (composing, wrapping, decoding the emblem) is done on every drawing.

#include "clerkinput.h"
#include "pagestore.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTextOption>
#include <vector>

class QPainter;
class QPaintDevice;

namespace bench {

// The page as boxes in 96 dpi dots, in the order in which the engine prints them.
struct FloorPage {
    enum class Source { Fixed, Dcr, Declaration, Date, Transm, Adq, Titular };
    struct Step {
        enum class Kind { Fill, Label, RichText, Line, Emblem };
        Kind kind = Kind::Fill;
        QRectF box;  // Line: from the left to the right edge at half the height
        Source source = Source::Fixed;
        QString fixed;  // Fixed: the caption, its breaks already turned into line separators
        QFont font;
        QTextOption option;
        double lineHeight = 0;  // ascent plus descent of font at 96 dpi
    };
    QSize sizeDots;
    std::vector<Step> steps;

    static FloorPage fromForm();
};

// Composes the texts, decodes the emblem from its JPEG bytes, wraps every text with QTextLayout
// to its box and draws it onto device, one run per line.
void drawFloorPage(const FloorPage& page, const ClerkInput& input, QPaintDevice& device);

// A stored page's operations readied for plain drawing at scale dots per page dot: positions
// scaled, fonts made for the device, pens made once.
struct PlainOps {
    struct Op {
        report::DrawOp::Kind kind;
        QRect rect;
        QPoint from;
        QPoint to;
        QString text;
        QFont font;
        QPen pen;
        QColor color;
        QImage image;
    };
    std::vector<Op> ops;

    PlainOps(const report::StoredPage& page, double scale);
    void draw(QPainter& painter) const;
};

}  // namespace bench
