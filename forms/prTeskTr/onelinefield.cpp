#include "onelinefield.h"

#include "inputmethod.h"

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
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QTimerEvent>

#include <algorithm>

namespace {

// How many characters a piece of the text holds at most; a piece is measured and laid out whole.
constexpr int kPieceLength = 256;
// A line edit keeps its line this far from the sides of its contents box.
constexpr int kHorizontalMargin = 2;

// The index in text at which a piece that starts at start ends: at most kPieceLength characters
// on, after a blank where one is near, and never inside a surrogate pair or before a combining mark.
int pieceEnd(QStringView text, int start) {
    const int size = int(text.size());
    if (size - start <= kPieceLength) return size;
    int end = start + kPieceLength;
    for (int blank = end; blank > end - kPieceLength / 8; --blank) {
        if (text[blank - 1] == QLatin1Char(' ')) return blank;
    }
    while (end > start + 1 && (text[end].isLowSurrogate() || text[end].isMark())) --end;
    return end;
}

// text as a line edit shows it: control characters other than tab, and line and paragraph
// separators, as blanks.
QString shown(QString text) {
    for (QChar& c : text) {
        if ((c.unicode() < 0x20 && c.unicode() != 0x09) || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter)
            c = QLatin1Char(' ');
    }
    return text;
}

QTextOption lineOption(Qt::LayoutDirection direction) {
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection(direction);
    return option;
}

// event as it would be at place, all else kept.
QMouseEvent movedTo(const QMouseEvent& event, QPointF place) {
    return QMouseEvent(event.type(), place, event.scenePosition(), event.globalPosition(), event.button(),
                       event.buttons(), event.modifiers(), event.source(), event.pointingDevice());
}

}  // namespace

OneLineField::OneLineField(QWidget* parent) : QLineEdit(parent) {
    // Any change of text, caret or selection shows the caret at once and repaints the whole line.
    const auto changed = [this] {
        restartBlink();
        update();
    };
    connect(this, &QLineEdit::textChanged, this, changed);
    connect(this, &QLineEdit::cursorPositionChanged, this, changed);
    connect(this, &QLineEdit::selectionChanged, this, changed);
}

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
    // What the input method composes shows at the caret, with the caret where it says.
    if (!isReadOnly()) {
        preedit_ = event->preeditString();
        preeditCursor_ = int(preedit_.size());
        for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
            if (attribute.type == QInputMethodEvent::Cursor)
                preeditCursor_ = std::clamp(attribute.start, 0, int(preedit_.size()));
        }
        update();
    }
    handOnWithCommit(event, oneLine(event->commitString()),
                     [this](QInputMethodEvent* e) { QLineEdit::inputMethodEvent(e); });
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
    const int dropPoint = cursorPositionAt(inLine(event->position()).toPoint());
    QLineEdit::dragEnterEvent(event);
    showDropPoint(event, dropPoint);
    keepCutDropFromMoving(event);
}

void OneLineField::dragMoveEvent(QDragMoveEvent* event) {
    const int dropPoint = cursorPositionAt(inLine(event->position()).toPoint());
    QLineEdit::dragMoveEvent(event);
    showDropPoint(event, dropPoint);
    keepCutDropFromMoving(event);
}

void OneLineField::showDropPoint(const QDragMoveEvent* event, int dropPoint) {
    // The line edit underneath put the caret where the pointer would be in an unscrolled line.
    if (!event->isAccepted() || isReadOnly()) return;
    setCursorPosition(dropPoint);
    dropCaret_ = true;
    restartBlink();
}

void OneLineField::dropEvent(QDropEvent* event) {
    const QMimeData* dropped = event->mimeData();
    if (!dropped || !dropped->hasText() || isReadOnly()) {
        dropCaret_ = false;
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
    dropCaret_ = false;
    QDropEvent oneLineDrop(inLine(event->position()), actions, &oneLineText, event->buttons(),
                           event->modifiers());
    if (actions == event->possibleActions()) oneLineDrop.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&oneLineDrop);
    event->setDropAction(oneLineDrop.dropAction());
    event->setAccepted(oneLineDrop.isAccepted());
}

void OneLineField::dragLeaveEvent(QDragLeaveEvent* event) {
    dropCaret_ = false;
    QLineEdit::dragLeaveEvent(event);
    update();
}

void OneLineField::measureText() const {
    const QString now = text();
    if (now.isSharedWith(measured_) || now == measured_) {
        measured_ = now;
        if (!pieceStart_.empty()) return;
    }
    // What an edit changed lies between the part that both texts begin with and the part that
    // both end with; only the pieces over it are measured again.
    const qsizetype oldSize = measured_.size();
    const qsizetype newSize = now.size();
    qsizetype head = 0;
    const qsizetype shorter = std::min(oldSize, newSize);
    while (head < shorter && measured_[head] == now[head]) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && measured_[oldSize - 1 - tail] == now[newSize - 1 - tail]) ++tail;

    int first = 0;
    int last = int(pieces_.size());  // one past the last piece measured again
    if (!pieceStart_.empty()) {
        first = pieceAt(int(head));
        while (last > first && pieceStart_[size_t(last - 1)] >= oldSize - tail) --last;
        last = std::max(last, first + 1);
        last = std::min(last, int(pieces_.size()));
    }
    const int from = pieceStart_.empty() ? 0 : pieceStart_[size_t(first)];
    const int oldTo = pieceStart_.empty() ? 0 : pieceStart_[size_t(last)];
    const int newTo = int(oldTo + newSize - oldSize);

    std::vector<Piece> remeasured;
    for (int start = from; start < newTo;) {
        const int end = std::min(pieceEnd(now, start), newTo);
        // Measured as it is drawn, by a text layout, so that widths and caret places agree.
        QTextLayout layout(shown(now.mid(start, end - start)), font());
        layout.setTextOption(lineOption(layoutDirection()));
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        remeasured.push_back({end - start, line.cursorToX(end - start)});
        start = end;
    }
    if (first < int(pieces_.size())) pieces_.erase(pieces_.begin() + first, pieces_.begin() + last);
    pieces_.insert(pieces_.begin() + first, remeasured.begin(), remeasured.end());

    pieceStart_.assign(1, 0);
    pieceX_.assign(1, 0);
    for (const Piece& piece : pieces_) {
        pieceStart_.push_back(pieceStart_.back() + piece.length);
        pieceX_.push_back(pieceX_.back() + piece.width);
    }
    measured_ = now;
}

int OneLineField::pieceAt(int index) const {
    // pieceStart_ holds every piece's start and then the end of the text.
    const auto after = std::upper_bound(pieceStart_.begin(), pieceStart_.end(), index);
    const int piece = int(after - pieceStart_.begin()) - 1;
    return std::clamp(piece, 0, std::max(0, int(pieces_.size()) - 1));
}

QString OneLineField::shownText(int first, int last) const {
    const int from = pieceStart_[size_t(first)];
    return shown(measured_.mid(from, pieceStart_[size_t(last) + 1] - from));
}

qreal OneLineField::xOf(int index) const {
    if (pieces_.empty()) return 0;
    const int piece = pieceAt(index);
    const int start = pieceStart_[size_t(piece)];
    if (index <= start) return pieceX_[size_t(piece)];
    QTextLayout layout(shownText(piece, piece), font());
    layout.setTextOption(lineOption(layoutDirection()));
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return pieceX_[size_t(piece)] + line.cursorToX(index - start);
}

QRect OneLineField::lineRect() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    const QFontMetrics metrics = fontMetrics();
    const int top = contents.y() + (contents.height() - metrics.height() + 1) / 2;
    return QRect(contents.x() + kHorizontalMargin, top, contents.width() - 2 * kHorizontalMargin,
                 metrics.height());
}

void OneLineField::followCaret() const {
    measureText();
    const QFontMetricsF metrics(font());
    const qreal preeditBefore = metrics.horizontalAdvance(preedit_.left(preeditCursor_));
    const int caret = qRound(xOf(cursorPosition()) + preeditBefore);
    const int widthUsed = qRound(pieceX_.back() + metrics.horizontalAdvance(preedit_)) + 1;
    const int width = lineRect().width();
    if (widthUsed <= width)
        hscroll_ = 0;
    else if (caret - hscroll_ >= width)
        hscroll_ = caret - width + 1;
    else if (caret - hscroll_ < 0 && hscroll_ < widthUsed)
        hscroll_ = caret;
    else if (widthUsed - hscroll_ < width)
        hscroll_ = widthUsed - width + 1;
    hscroll_ = std::max(hscroll_, 0);
}

QRect OneLineField::caretRect(int index) const {
    measureText();
    const QRect line = lineRect();
    const int x = qRound(xOf(index) + QFontMetricsF(font()).horizontalAdvance(preedit_.left(preeditCursor_)));
    const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    return QRect(line.x() + x - hscroll_ - 5, line.y(), width + 9, line.height() + 1);
}

QVariant OneLineField::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImCursorRectangle:
            return caretRect(cursorPosition());
        case Qt::ImAnchorRectangle: {
            int anchor = cursorPosition();
            if (hasSelectedText())
                anchor = selectionStart() == cursorPosition() ? selectionEnd() : selectionStart();
            return caretRect(anchor);
        }
        default:
            return QLineEdit::inputMethodQuery(query);
    }
}

void OneLineField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    painter.setClipRect(contents);

    followCaret();
    if (pieces_.empty() && preedit_.isEmpty() && !caretOn_) return;
    const QRect line = lineRect();

    // The pieces that lie in view, with the caret's piece among them. The view reaches past the
    // line into the margins, and a glyph may reach past its neighbours: a character's width more
    // on either side takes in every glyph that can show.
    const qreal reach = kHorizontalMargin + fontMetrics().maxWidth();
    const qreal left = hscroll_ - reach;
    const qreal right = hscroll_ + line.width() + reach;
    int first = 0;
    int last = 0;
    if (!pieces_.empty()) {
        first = int(std::upper_bound(pieceX_.begin(), pieceX_.end(), left) - pieceX_.begin()) - 1;
        last = int(std::lower_bound(pieceX_.begin(), pieceX_.end(), right) - pieceX_.begin()) - 1;
        first = std::clamp(std::min(first, pieceAt(cursorPosition())), 0, int(pieces_.size()) - 1);
        last = std::clamp(std::max(last, pieceAt(cursorPosition())), first, int(pieces_.size()) - 1);
    }
    const int from = pieces_.empty() ? 0 : pieceStart_[size_t(first)];
    const QString stretch = pieces_.empty() ? QString() : shownText(first, last);
    const int caret = cursorPosition() - from;

    QTextLayout layout(stretch, font());
    layout.setTextOption(lineOption(layoutDirection()));
    if (!preedit_.isEmpty()) layout.setPreeditArea(caret, preedit_);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    const QPointF origin(line.x() - hscroll_ + (pieces_.empty() ? 0 : pieceX_[size_t(first)]),
                         line.y() - (qRound(textLine.ascent()) - fontMetrics().ascent()));

    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const int start = std::clamp(selectionStart() - from, 0, int(stretch.size()));
        const int end = std::clamp(selectionEnd() - from, 0, int(stretch.size()));
        if (end > start) {
            QTextLayout::FormatRange selection;
            selection.start = start;
            selection.length = end - start;
            selection.format.setBackground(palette().brush(QPalette::Highlight));
            selection.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append(selection);
        }
    }
    painter.setPen(palette().text().color());
    layout.draw(&painter, origin, selections, contents);
    if (caretOn_ && !isReadOnly()) {
        const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
        layout.drawCursor(&painter, origin, caret + preeditCursor_, width);
    }
}

void OneLineField::restartBlink() {
    const bool showCaret = (hasFocus() || dropCaret_) && !isReadOnly();
    caretOn_ = showCaret;
    const int flash = QApplication::cursorFlashTime();
    if (showCaret && flash >= 2)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void OneLineField::timerEvent(QTimerEvent* event) {
    if (event->timerId() != blink_.timerId()) {
        QLineEdit::timerEvent(event);
        return;
    }
    caretOn_ = !caretOn_;
    update(caretRect(cursorPosition()));
}

void OneLineField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    restartBlink();
    update();
}

void OneLineField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    restartBlink();
    update();
}

QPointF OneLineField::inLine(QPointF position) const {
    // The line edit underneath maps a place to a character as if its line were never scrolled.
    followCaret();
    return position + QPointF(hscroll_, 0);
}

void OneLineField::mousePressEvent(QMouseEvent* event) {
    QMouseEvent moved = movedTo(*event, inLine(event->position()));
    QLineEdit::mousePressEvent(&moved);
    event->setAccepted(moved.isAccepted());
}

void OneLineField::mouseMoveEvent(QMouseEvent* event) {
    QMouseEvent moved = movedTo(*event, inLine(event->position()));
    QLineEdit::mouseMoveEvent(&moved);
    event->setAccepted(moved.isAccepted());
}

void OneLineField::mouseDoubleClickEvent(QMouseEvent* event) {
    QMouseEvent moved = movedTo(*event, inLine(event->position()));
    QLineEdit::mouseDoubleClickEvent(&moved);
    event->setAccepted(moved.isAccepted());
}
