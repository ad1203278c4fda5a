#pragma once
// TQRRichText: a rectangle of plain paragraphs, word-wrapped to its width and cut after the last
// line that fits whole inside its height. It never grows, never flows on to a further page, and
// paints nothing but its text.

#include "printable.h"

#include <QColor>
#include <QStringList>

namespace report {

namespace detail {
struct RichTextAccess;
}

class TQRRichText : public TQRPrintable {
    Q_OBJECT
public:
    explicit TQRRichText(QObject* parent = nullptr) : TQRPrintable(parent) {}

    // Replaces the whole text. CR LF, a lone CR and a lone LF each end one line, and each line
    // becomes one paragraph (an empty line an empty paragraph). A break at the very end adds no
    // paragraph; an empty string leaves the area empty.
    void setLinesText(const QString& text) { text_ = text; }
    QStringList paragraphs() const;

    // The font every paragraph takes. Its size is held in whole points, rounded to the nearest.
    const FontSpec& font() const { return font_; }
    void setFont(const FontSpec& font);

    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment) { alignment_ = alignment; }

    // The area's background colour. It is never painted: only the text reaches the page.
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }

    // Lays the paragraphs out from the first character, each word-wrapped to the area's width on
    // the canvas' device (a word longer than a line is broken inside it), and stacks the lines
    // from the area's top at the font's line height there (ascent plus descent). Each line that
    // fits whole becomes one text on the page, its blank at a wrap included; the first line that
    // would cross the bottom edge and everything after it are left off.
    void print(BandPrintContext& context) override;

private:
    friend struct detail::RichTextAccess;

    QString text_;  // as given; cut into paragraphs where it is read
    FontSpec font_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    QColor color_ = Qt::white;
    int linesDrawn_ = 0;
};

}  // namespace report
