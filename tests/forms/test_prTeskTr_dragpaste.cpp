// Text that the clerk drags or pastes: a drop that the length limit cuts never takes from its
// source more than arrived; a one-line field never holds a line break; a toolbar hint goes when
// the pointer leaves its button.
#include "windowtest.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <QToolButton>
#include <QToolTip>
#include <vector>

namespace {

QString letters(int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += QChar(QLatin1Char('a' + i % 26));
    return text;
}

// What the target of a drag tells its source: the action of the drop, or IgnoreAction when the
// drop was refused. The source deletes what it sent only on MoveAction.
struct DropOutcome {
    Qt::DropAction duringDrag;
    Qt::DropAction atDrop;
};

// Drags text over target (the viewport of a memo, or a one-line field) and drops it at point, as
// a drag from another field or another program does: the source offers the given actions and
// proposes a move (without a drag of this program under way, Shift is what proposes one).
DropOutcome dragAndDrop(QWidget* target, const QString& text, QPoint point,
                        Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction) {
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(point, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &move);
    const Qt::DropAction duringDrag = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    QDropEvent drop(point, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &drop);
    return {duringDrag, drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction};
}

// A point of target past the end of what it holds.
QPoint endOf(QWidget* target) {
    if (auto* memo = qobject_cast<Memo*>(target->parentWidget())) {
        QTextCursor end = memo->textCursor();
        end.movePosition(QTextCursor::End);
        return memo->cursorRect(end).center() + QPoint(2, 0);
    }
    return QPoint(target->width() - 4, target->height() / 2);
}

}  // namespace

TEST_F(MainWindowTest, ADropThatTheLimitCutsIsACopyAndOneThatFitsStaysAMove) {
    const QString description = letters(114);
    const QString longDescription = letters(2005);
    struct Case {
        const char* what;
        QString dragged;
        QString before;  // what the target holds
        const char* target;
        QString after;
        Qt::DropAction told;  // what the source is told, during the drag and at the drop
    };
    const std::vector<Case> cases = {
        {"a name that fits", QStringLiteral("Maria Souza"), QString(), "edtAdq",
         QStringLiteral("Maria Souza"), Qt::MoveAction},
        {"114 characters into a name field with room for 60", description, QString(10, QLatin1Char('x')),
         "edtAdq", QString(10, QLatin1Char('x')) + description.left(60), Qt::CopyAction},
        {"two characters arrive in the day", description, QString(), "edtDia", description.left(2),
         Qt::CopyAction},
        {"2,005 characters into the amount", longDescription, QString(), "memImportancia",
         longDescription.left(300), Qt::CopyAction},
        {"a paragraph that fits into a memo", description, QStringLiteral("x"), "memDcr",
         QStringLiteral("x") + description, Qt::MoveAction},
        {"a line break that fits counts two", QStringLiteral("ab\r\ncd"), QString(296, QLatin1Char('x')),
         "memImportancia", QString(296, QLatin1Char('x')) + QStringLiteral("ab\r\n"), Qt::CopyAction},
    };
    for (const Case& c : cases) {
        QWidget* field = child<QWidget>(c.target);
        ASSERT_NE(field, nullptr) << c.target;
        QWidget* target = field;
        if (auto* memo = qobject_cast<Memo*>(field)) {
            memo->setPlainText(c.before);
            target = memo->viewport();
        } else {
            static_cast<QLineEdit*>(field)->setText(c.before);
        }
        const DropOutcome outcome = dragAndDrop(target, c.dragged, endOf(target));
        const QString held = qobject_cast<Memo*>(field) ? static_cast<Memo*>(field)->wholeText()
                                                        : static_cast<QLineEdit*>(field)->text();
        EXPECT_EQ(held.toStdString(), c.after.toStdString()) << c.what;
        EXPECT_EQ(outcome.duringDrag, c.told) << c.what;
        EXPECT_EQ(outcome.atDrop, c.told) << c.what;
    }
}

TEST_F(MainWindowTest, ACutDropFromASourceThatOnlyMovesIsRefused) {
    const QString description = letters(114);
    for (const char* name : {"edtTransm", "memImportancia"}) {
        QWidget* field = child<QWidget>(name);
        auto* memo = qobject_cast<Memo*>(field);
        if (memo) memo->setPlainText(QString(250, QLatin1Char('x')));
        QWidget* target = memo ? memo->viewport() : field;
        const DropOutcome outcome = dragAndDrop(target, description, endOf(target), Qt::MoveAction);
        EXPECT_EQ(outcome.duringDrag, Qt::IgnoreAction) << name;
        EXPECT_EQ(outcome.atDrop, Qt::IgnoreAction) << name;
        if (memo)
            EXPECT_EQ(memo->wholeText(), QString(250, QLatin1Char('x'))) << name;
        else
            EXPECT_TRUE(static_cast<QLineEdit*>(field)->text().isEmpty()) << name;
    }
}

TEST_F(MainWindowTest, TextDroppedOnAOneLineFieldHasItsLineBreaksMadeBlanks) {
    QLineEdit* name = window->edtTransm;
    const DropOutcome outcome =
        dragAndDrop(name, QStringLiteral("João\r\nda Silva\nPereira\rFilho"), endOf(name));
    EXPECT_EQ(name->text(), QStringLiteral("João da Silva Pereira Filho"));
    EXPECT_EQ(outcome.atDrop, Qt::MoveAction);

    // The limit counts the blank that is kept: 68 letters, one blank for CR LF, one more letter.
    name->clear();
    const DropOutcome cut = dragAndDrop(name, letters(68) + QStringLiteral("\r\nxyz"), endOf(name));
    EXPECT_EQ(name->text(), letters(68) + QStringLiteral(" x"));
    EXPECT_EQ(cut.atDrop, Qt::CopyAction);
}

TEST_F(MainWindowTest, PastedLineBreaksBecomeOneBlankInEveryOneLineField) {
    struct Case {
        const char* field;
        QString pasted;
        QString held;
    };
    const std::vector<Case> cases = {
        {"edtTransm", QStringLiteral("João\r\nda Silva\nPereira"), QStringLiteral("João da Silva Pereira")},
        {"edtAdq", QStringLiteral("Maria\rSouza\n"), QStringLiteral("Maria Souza ")},
        {"edtTitular", QStringLiteral("\r\n\r\nAntônio"), QStringLiteral("  Antônio")},
        // The limit counts what is kept: the blank is one character.
        {"edtTransm", letters(69) + QStringLiteral("\r\nz"), letters(69) + QStringLiteral(" ")},
        {"edtDia", QStringLiteral("5\r\n"), QStringLiteral("5 ")},
        {"edtAno", QStringLiteral("20\r\n24"), QStringLiteral("20 24")},
    };
    for (const Case& c : cases) {
        auto* field = child<QLineEdit>(c.field);
        field->clear();
        field->setFocus(Qt::OtherFocusReason);
        paste(field, c.pasted);
        EXPECT_EQ(field->text(), c.held) << c.field << " " << c.pasted.toStdString();
    }
}

TEST_F(MainWindowTest, TheToolbarHintGoesTheMomentThePointerLeavesItsButton) {
    QToolButton* button = child<QToolButton>("ToolButton1");
    const QPoint inside = button->rect().center();
    QHelpEvent help(QEvent::ToolTip, inside, button->mapToGlobal(inside));
    QApplication::sendEvent(button, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    ASSERT_EQ(QToolTip::text(), QStringLiteral("Imprimir"));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(QToolTip::isVisible()) << "the hint stays after the pointer has left";
}
