#pragma once
// A multi-line text field: word wrap, a vertical scroll bar that is always there, Enter for a new line, Tab
// and Shift+Tab to the next or previous field, and a length limit that counts every line break as the two
// characters CR LF.

#include <QPlainTextEdit>
#include <QString>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

class Memo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)

public:
    explicit Memo(QWidget* parent = nullptr);

    // The most characters the user can bring into the text by typing, pasting or dropping, a line
    // break counted as two; 0 means no limit. Text that the program sets is never cut.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);

    // The whole text as stored: CR LF for every line break, nothing appended after the last
    // character; a line that only wraps at the field's edge is not split.
    QString wholeText() const;

    // The length of wholeText(), without building it.
    int storedLength() const;

    // How much of text fits into room characters: its first characters, a line break counted as
    // two, never half a line break nor half a surrogate pair.
    static QString fittingStart(const QString& text, int room);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What may still come in at the caret, the selected text that an insertion replaces counted out.
    int room() const;

    // Whether the text of a drop goes in whole. A move out of this memo's own selection takes the
    // selection away first, so it always fits.
    bool dropFitsWhole(const QDropEvent* event) const;
    // A move whose drop would be cut becomes a copy, or is refused when the source allows no
    // copy, so that the source never deletes more than arrived.
    void keepCutDropFromMoving(QDragMoveEvent* event) const;

    int maxLength_ = 0;
};
