#pragma once
// A report label: a caption printed in lines inside a box of its band.
//
// The caption is formed into lines whenever it or the font is set, when a generation begins
// and each time the label is printed: every LF is dropped, every CR starts a new source line,
// and each source line is wrapped at the ends of its words (a word ends with, and includes, a
// blank or a hyphen) to the box's width in screen pixels at 96 dpi and the report's zoom. Text
// is measured with TextMetrics, the same for every device, so the preview and every printer
// get the same lines, the same line height and the same widths. A word wider than the box
// keeps the longest leading part that fits; the rest is left off. With autoSize each source
// line is one line and the box takes the widest line's width, measured no further than the
// page is wide (twice that for a centred label): a wider box reaches past the page's edges.
// Combining marks stacked on one character beyond those that could reach the page are
// dropped from the lines.

#include "pagestore.h"
#include "printable.h"
#include "textmetrics.h"

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace report {

class TQRLabel : public TQRPrintable {
    Q_OBJECT
public:
    explicit TQRLabel(QObject* parent = nullptr);

    // Stores the text unchanged and forms the lines anew; an autoSize label takes its new width.
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    FontSpec font() const { return font_; }
    void setFont(const FontSpec& font);
    // The colour of the text (the font's colour).
    QColor fontColor() const { return fontColor_; }
    void setFontColor(const QColor& color) { fontColor_ = color; }

    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight: where each line stands in the box.
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment) { alignment_ = alignment; }

    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on) { autoSize_ = on; }
    // Whether lines that do not fit in the box make the band grow.
    bool autoStretch() const { return autoStretch_; }
    void setAutoStretch(bool on) { autoStretch_ = on; }
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on) { wordWrap_ = on; }
    // A transparent label does not fill its box.
    bool transparent() const { return transparent_; }
    void setTransparent(bool on) { transparent_ = on; }
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }

    // The lines into which the caption was last formed.
    QStringList lines() const { return lines_; }

    // Forms the lines from the caption as described above.
    void formLines();

    void prepare() override;
    void print(BandPrintContext& context) override;

    // After a print: whether lines are left that wait for the band to go on on a new page,
    // and whether that print drew or skipped any line.
    bool unfinished() const override { return unfinished_; }
    bool madeProgress() const override { return madeProgress_; }
    // Gives up the lines that wait for a new page.
    void abandonRest() override { unfinished_ = false; }

private:
    // How wide an AutoSize line is measured at most, in tenths: wider, its box reaches past the
    // page's edges whatever the alignment.
    double widestPossible(QSizeF paper) const;
    // The measures of the label's font, made again only when the font changes.
    const TextMetrics& metrics();

    QString caption_;
    FontSpec font_;
    QColor fontColor_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool autoSize_ = false;
    bool autoStretch_ = false;
    bool wordWrap_ = true;
    bool transparent_ = false;
    QColor color_ = Qt::white;
    QStringList lines_;
    std::vector<double> lineWidths_;  // each line's width in tenths, as measured when formed
    std::optional<TextMetrics> metrics_;

    // Forms the lines anew for the report's zoom and paper.
    void formLines(double zoom, QSizeF paper);

    // What the lines were last formed from; forming again from the same gives the same. The
    // box's height plays no part in them.
    struct FormedFrom {
        QString caption;
        FontSpec font;
        double boxLeft;
        double boxWidth;
        double zoom;
        bool autoSize;
        bool wordWrap;
        Qt::Alignment alignment;
        QSizeF paper;
        bool operator==(const FormedFrom&) const = default;
    };
    std::optional<FormedFrom> formedFrom_;

    int nextLine_ = 0;
    bool unfinished_ = false;
    bool madeProgress_ = false;
};

}  // namespace report
