#include "onelinefield.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

OneLineField::OneLineField(QWidget* parent) : QLineEdit(parent) {}

QString OneLineField::oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void OneLineField::insertOneLine(const QString& text) {
    if (isReadOnly()) return;
    // QLineEdit::insert replaces the selection and keeps the first characters that fit.
    insert(oneLine(text));
}

void OneLineField::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Paste && !isReadOnly()) {
        insertOneLine(QApplication::clipboard()->text(QClipboard::Clipboard));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void OneLineField::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the X11 selection.
    const QClipboard* clipboard = QApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        deselect();
        insertOneLine(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void OneLineField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // The menu's paste item is the one whose shortcut column shows the paste key.
    const QString pasteKey =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (!action->text().endsWith(pasteKey)) continue;
        action->disconnect();
        connect(action, &QAction::triggered, this,
                [this] { insertOneLine(QApplication::clipboard()->text(QClipboard::Clipboard)); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void OneLineField::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    const QString kept = oneLine(commit);
    if (kept == commit) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent oneLineEvent(event->preeditString(), event->attributes());
    oneLineEvent.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&oneLineEvent);
    event->accept();
}

bool OneLineField::dropFitsWhole(const QString& text) const {
    // A drop goes in at the drop point beside all that the field holds, even when it comes from
    // this field's own selection: that is taken away only after the insertion.
    return text.size() <= qsizetype(maxLength()) - this->text().size();
}

void OneLineField::keepCutDropFromMoving(QDragMoveEvent* event) const {
    if (!event->isAccepted() || event->dropAction() != Qt::MoveAction || !event->mimeData()->hasText())
        return;
    if (dropFitsWhole(oneLine(event->mimeData()->text()))) return;
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else
        event->ignore();
}

void OneLineField::dragEnterEvent(QDragEnterEvent* event) {
    QLineEdit::dragEnterEvent(event);
    keepCutDropFromMoving(event);
}

void OneLineField::dragMoveEvent(QDragMoveEvent* event) {
    QLineEdit::dragMoveEvent(event);
    keepCutDropFromMoving(event);
}

void OneLineField::dropEvent(QDropEvent* event) {
    const QMimeData* dropped = event->mimeData();
    if (!dropped || !dropped->hasText() || isReadOnly()) {
        QLineEdit::dropEvent(event);
        return;
    }
    const QString kept = oneLine(dropped->text());
    Qt::DropActions actions = event->possibleActions();
    if (event->dropAction() == Qt::MoveAction && !dropFitsWhole(kept)) {
        if (!(actions & Qt::CopyAction)) {
            event->ignore();
            return;
        }
        actions = Qt::CopyAction;
    }
    QMimeData oneLineText;
    oneLineText.setText(kept);
    QDropEvent oneLineDrop(event->position(), actions, &oneLineText, event->buttons(), event->modifiers());
    if (actions == event->possibleActions()) oneLineDrop.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&oneLineDrop);
    event->setDropAction(oneLineDrop.dropAction());
    event->setAccepted(oneLineDrop.isAccepted());
}
