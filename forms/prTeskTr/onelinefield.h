#pragma once
// A one-line text field as the clerk knows it from the old program: what it holds is one line as
// typed. A line break that comes in by pasting, by dropping or from an input method becomes one
// blank before the length limit is counted, so the field never holds CR or LF and what prints is
// what the field shows. A drop that the limit cuts never lets its source delete more than arrived.

#include <QLineEdit>
#include <QString>

class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;

class OneLineField : public QLineEdit {
    Q_OBJECT

public:
    explicit OneLineField(QWidget* parent = nullptr);

    // text with each CR LF, lone CR and lone LF made one blank.
    static QString oneLine(QString text);

    // Inserts text at the caret as a paste does: over the selection, line breaks made blanks,
    // cut to the room that the length limit leaves.
    void insertOneLine(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Whether text dropped here would go in whole.
    bool dropFitsWhole(const QString& text) const;
    // A move whose drop would be cut becomes a copy, or is refused when the source allows no copy.
    void keepCutDropFromMoving(QDragMoveEvent* event) const;
};
