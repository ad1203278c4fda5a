#include "memo.h"

#include "inputmethod.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <climits>
#include <memory>

namespace {

// A line break costs two: it is stored as CR LF.
int storedCost(QChar c) {
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator ? 2 : 1;
}

// Line breaks of pasted text become the field's own (one block per line); CR LF and a lone CR
// each make one line break.
QString withLineFeeds(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

bool isEnter(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void Memo::setMaxLength(int length) {
    maxLength_ = length < 0 ? 0 : length;
}

QString Memo::wholeText() const {
    // The raw text keeps every character as typed (toPlainText() would turn a no-break space into
    // a blank); blocks are separated by the paragraph separator.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return text;
}

int Memo::storedLength() const {
    // characterCount() holds one separator per block, the last block's included.
    const QTextDocument* doc = document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

QString Memo::fittingStart(const QString& text, int room) {
    qint64 used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const QChar c = text.at(end);
        const bool pair = c.isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const int cost = pair ? 2 : storedCost(c);
        if (used + cost > room) break;
        used += cost;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

int Memo::room() const {
    if (maxLength_ == 0) return INT_MAX;
    const QTextCursor cursor = textCursor();
    const QTextDocument* doc = document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const int selectedBreaks = doc->findBlock(end).blockNumber() - doc->findBlock(start).blockNumber();
    const int selected = end - start + selectedBreaks;
    const int left = maxLength_ - (storedLength() - selected);
    return left > 0 ? left : 0;
}

void Memo::keyPressEvent(QKeyEvent* event) {
    if (isEnter(event)) {
        // Shift+Enter too makes a real line break, never a soft one that would not read back as CR LF.
        if (room() >= 2) {
            QTextCursor cursor = textCursor();
            cursor.insertBlock();
            setTextCursor(cursor);
            ensureCursorVisible();
        }
        event->accept();
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && fittingStart(text, room()).size() < text.size()) {
        event->accept();  // the key is refused silently
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Memo::inputMethodEvent(QInputMethodEvent* event) {
    const QString fitting = fittingStart(withLineFeeds(event->commitString()), room());
    handOnWithCommit(event, fitting, [this](QInputMethodEvent* e) { QPlainTextEdit::inputMethodEvent(e); });
}

void Memo::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return;
    // Pasted or dropped text is cut to the room that is left: its first characters go in.
    const QString fitting = fittingStart(withLineFeeds(source->text()), room());
    if (fitting.isEmpty()) return;
    QMimeData plain;
    plain.setText(fitting);
    QPlainTextEdit::insertFromMimeData(&plain);
}

bool Memo::dropFitsWhole(const QDropEvent* event) const {
    const QMimeData* dropped = event->mimeData();
    if (!dropped || !dropped->hasText() || maxLength_ == 0) return true;
    const QObject* source = event->source();
    if (event->dropAction() == Qt::MoveAction && (source == this || source == viewport())) return true;
    // The drop goes in at the drop point, beside all that the memo holds.
    const QString text = withLineFeeds(dropped->text());
    const int left = maxLength_ - storedLength();
    return fittingStart(text, left > 0 ? left : 0).size() == text.size();
}

void Memo::keepCutDropFromMoving(QDragMoveEvent* event) const {
    if (!event->isAccepted() || event->dropAction() != Qt::MoveAction || dropFitsWhole(event)) return;
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else
        event->ignore();
}

void Memo::dragEnterEvent(QDragEnterEvent* event) {
    QPlainTextEdit::dragEnterEvent(event);
    keepCutDropFromMoving(event);
}

void Memo::dragMoveEvent(QDragMoveEvent* event) {
    QPlainTextEdit::dragMoveEvent(event);
    keepCutDropFromMoving(event);
}

void Memo::dropEvent(QDropEvent* event) {
    if (event->dropAction() != Qt::MoveAction || dropFitsWhole(event)) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    if (!(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    // The same drop offered as a copy only: the text goes in cut, and the source keeps all of it.
    QDropEvent copy(event->position(), Qt::CopyAction, event->mimeData(), event->buttons(),
                    event->modifiers());
    QPlainTextEdit::dropEvent(&copy);
    event->setDropAction(Qt::CopyAction);
    event->setAccepted(copy.isAccepted());
}
