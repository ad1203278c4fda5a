#pragma once
// A generated page is recorded as a list of drawing operations in the device dots of the
// device it was generated for. A page can be replayed onto any QPainter device, at any
// scale, and read back by tests. A text is drawn with its font at the exact point size for the
// page's resolution, whatever the device, so that it takes the same room on every page.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;
class QPaintDevice;

namespace report {

// A QFont of a whole pixel size and the scale that brings it to a size in between: Qt makes
// fonts in whole pixels only, so 10 points at 96 dpi would otherwise be 13 pixels, 9.75 points.
struct ScaledFont {
    QFont font;
    double scale = 1.0;
};

// A font as the report gives it: family, size in points, weight and slant.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;

    // The font at its point size, bold and italic as set and never hinted; the device it is
    // drawn on turns the point size into pixels.
    QFont toFont() const;
    // The font with an em of exactly pixels (not rounded) in the painter's coordinates.
    ScaledFont atPixelSize(double pixels) const;
    bool operator==(const FontSpec&) const = default;
};

struct DrawOp {
    enum class Kind { Fill, Text, Line, Picture };
    Kind kind = Kind::Fill;
    QRect rect;                // Fill: the area; Picture: the target rectangle
    QPoint from;               // Text: the baseline's start; Line: first end
    QPoint to;                 // Line: second end
    QString text;              // Text
    FontSpec font;             // Text
    QColor color = Qt::black;  // Fill, Text, Line
    int penWidth = 0;          // Line: 0 is one device pixel (a hairline)
    // Text: the factor (at most 1) by which the text is narrowed across, so that on this page it
    // is no wider than the width its line was formed for.
    double stretch = 1.0;
    QImage image;  // Picture: drawn stretched into rect, no smoothing

    bool operator==(const DrawOp& other) const;
};

// What drawing one page may cost, in nanoseconds of a typical desktop machine as
// StoredPage::drawCost() estimates it. A page beyond it would keep the window from answering for
// longer than a fraction of a second at each paint; the report file refuses such pages. The
// largest page the report engine makes costs a small part of it.
inline constexpr double kMaxPageDrawCost = 500e6;

// A text is drawn from at most this many of its first UTF-16 units: more cannot fit on a page
// in any readable size, and shaping them all would take seconds.
inline constexpr qsizetype kMaxDrawnTextUnits = 4096;

class StoredPage {
public:
    StoredPage() = default;
    StoredPage(QSize sizeDots, double dpiX, double dpiY) : sizeDots_(sizeDots), dpiX_(dpiX), dpiY_(dpiY) {}

    QSize sizeDots() const { return sizeDots_; }
    double dpiX() const { return dpiX_; }
    double dpiY() const { return dpiY_; }

    const std::vector<DrawOp>& ops() const { return ops_; }
    void add(DrawOp op);

    // Where each operation can leave marks, in page dots, one for each of ops(); computed when the
    // operation is added. A text's is generous: its width is not measured.
    const std::vector<QRectF>& bounds() const { return bounds_; }

    // An estimate of what drawing the whole page costs, in nanoseconds: operations wholly off the
    // page cost nothing, and a fill, a line or a picture costs by the part of the page it covers.
    double drawCost() const;

    // Draws the page onto painter's device so that the page's dots map onto
    // (dots * scaleX, dots * scaleY) of the device. Fonts keep their size relative to the page:
    // a font of p points is p * dpi / 72 page dots high, not rounded. Only what falls on the
    // page and inside the painter's clip is drawn.
    void replay(QPainter& painter, double scaleX = 1.0, double scaleY = 1.0) const;

    // The font that replay() draws a text in, in page dots before its own scale.
    ScaledFont textFont(const FontSpec& font) const;
    // How wide text is drawn on this page in dots, before any stretch of its operation.
    double textWidth(const QString& text, const FontSpec& font) const;

    // The page drawn onto a white image of its own size in dots, for tests and thumbnails.
    QImage toImage() const;

    // All texts in drawing order, for tests and searches.
    QStringList texts() const;

    bool operator==(const StoredPage& other) const = default;

private:
    QSize sizeDots_;
    double dpiX_ = 96;
    double dpiY_ = 96;
    std::vector<DrawOp> ops_;
    std::vector<QRectF> bounds_;
};

class PageStore {
public:
    explicit PageStore(QString title = {}) : title_(std::move(title)) {}

    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    int pageCount() const { return static_cast<int>(pages_.size()); }
    const StoredPage& page(int index) const { return pages_.at(static_cast<size_t>(index)); }
    const std::vector<StoredPage>& pages() const { return pages_; }

    StoredPage& newPage(QSize sizeDots, double dpiX, double dpiY) {
        pages_.emplace_back(sizeDots, dpiX, dpiY);
        return pages_.back();
    }
    void clear() { pages_.clear(); }
    void replacePages(std::vector<StoredPage> pages) { pages_ = std::move(pages); }

private:
    QString title_;
    std::vector<StoredPage> pages_;
};

}  // namespace report
