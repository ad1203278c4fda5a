#pragma once
// A one-line text field: what it holds is one line as typed. A line break that comes in by pasting, by
// dropping or from an input method becomes one blank before the length limit is counted, so the field never
// holds CR or LF and what prints is what the field shows. A drop that the limit cuts never lets its source
// delete more than arrived.
//
// The field draws only the stretch of its text that is in view: the text is measured in short
// pieces, an edit measures again only the pieces that it touched, and a paint lays out only the
// pieces that are visible. Showing and editing a text of any length therefore cost what its
// visible part costs. Scrolling follows the caret as in any line edit.

#include <QBasicTimer>
#include <QLineEdit>
#include <QString>

#include <vector>

class QContextMenuEvent;
class QDragEnterEvent;
class QDragLeaveEvent;
class QFocusEvent;
class QDragMoveEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QTimerEvent;

class OneLineField : public QLineEdit {
    Q_OBJECT

public:
    explicit OneLineField(QWidget* parent = nullptr);

    // text with each CR LF, lone CR and lone LF made one blank.
    static QString oneLine(QString text);

    // Inserts text at the caret as a paste does: over the selection, line breaks made blanks,
    // cut to the room that the length limit leaves.
    void insertOneLine(const QString& text);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;

private:
    // A stretch of the text measured as one: its length in characters and its width in pixels.
    struct Piece {
        int length = 0;
        qreal width = 0;
    };

    // Brings the pieces up to date with the text, measuring again only what an edit changed.
    void measureText() const;
    // The piece that holds the character at index (the last piece for the end of the text).
    int pieceAt(int index) const;
    // The distance of the caret place before index from the start of the text.
    qreal xOf(int index) const;
    // The text of pieces first to last as the field shows it.
    QString shownText(int first, int last) const;
    // The line's box inside the frame, as a line edit places it.
    QRect lineRect() const;
    // Scrolls so that the caret is in view, as a line edit does.
    void followCaret() const;
    // The caret's place at index, in the field's coordinates, padded as a line edit pads it.
    QRect caretRect(int index) const;
    // The event at the place in the whole line that the pointer points at when scrolled.
    QPointF inLine(QPointF position) const;
    void restartBlink();
    // Puts the caret at the drop point while a drag that the field takes is over it.
    void showDropPoint(const QDragMoveEvent* event, int dropPoint);

    // Whether text dropped here would go in whole.
    bool dropFitsWhole(const QString& text) const;
    // A move whose drop would be cut becomes a copy, or is refused when the source allows no copy.
    void keepCutDropFromMoving(QDragMoveEvent* event) const;

    mutable QString measured_;             // the text the pieces were measured for
    mutable std::vector<Piece> pieces_;    // the whole text, start to end
    mutable std::vector<int> pieceStart_;  // the index of each piece's first character, and the end
    mutable std::vector<qreal> pieceX_;    // the distance of each piece from the start, and the width
    mutable int hscroll_ = 0;              // how far the line is scrolled left
    QString preedit_;                      // what an input method is composing at the caret
    int preeditCursor_ = 0;
    QBasicTimer blink_;
    bool caretOn_ = false;
    bool dropCaret_ = false;  // a drag over the field shows the caret at the drop point
};
