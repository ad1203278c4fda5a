// What the fields take from the clerk: length limits with a line break counted as two, line breaks,
// wrapping, pasting, and the month list's incremental search.
#include "prTeskTr_p.h"
#include "timebudget.h"
#include "windowtest.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <climits>
#include <vector>

namespace {

// The name is the object name by which child finds the memo; maxLength counts a line break as two.
struct MemoLimit {
    const char* name;
    int maxLength;
};

const std::vector<MemoLimit> memoLimits = {
    {"memDcr", 2006}, {"memEmQue", 472}, {"memAdquire", 472}, {"memEscritura", 472}, {"memImportancia", 300}};

QString repeated(const char* piece, int times) {
    return QString::fromLatin1(piece).repeated(times);
}

}  // namespace

TEST_F(MainWindowTest, EachMemoTakesItsLimitTypedAndRefusesTheNextCharacter) {
    for (const MemoLimit& limit : memoLimits) {
        Memo* memo = child<Memo>(limit.name);
        ASSERT_NE(memo, nullptr) << limit.name;
        EXPECT_EQ(memo->maxLength(), limit.maxLength) << limit.name;
        memo->setFocus(Qt::OtherFocusReason);
        // One character more than the limit is typed, so the exact comparison below fails both if
        // the memo stops early and if it lets the extra one in.
        QTest::keyClicks(memo, QString(limit.maxLength + 1, QLatin1Char('a')));
        EXPECT_EQ(memo->wholeText(), QString(limit.maxLength, QLatin1Char('a'))) << limit.name;
    }
}

TEST_F(MainWindowTest, LineBreaksCountTwoTowardsTheLimit) {
    Memo* memo = window->memDcr;
    memo->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("b"));
    QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);  // a real line break too
    // The four keys before this take 1 + 2 + 1 + 2 = 6 places, so 2,000 of the 2,100 letters get
    // in. Without its two breaks the text then has 2,002 characters: a, b and the 2,000 c.
    QTest::keyClicks(memo, QString(2100, QLatin1Char('c')));
    const QString text = memo->wholeText();
    EXPECT_EQ(text.size(), 2006);
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 2);
    EXPECT_EQ(text.size() - 2 * text.count(QStringLiteral("\r\n")), 2002);
    EXPECT_TRUE(text.startsWith(QStringLiteral("a\r\nb\r\nccc")));
}

TEST_F(MainWindowTest, EnterIsRefusedWhenOnlyOneCharacterIsLeft) {
    Memo* memo = window->memImportancia;
    memo->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(memo, QString(299, QLatin1Char('x')));
    // The break needs two places and 299 of 300 are taken, so nothing goes in. The last place must
    // stay usable: of "yz" typed next, the y fits and the z does not.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->wholeText(), QString(299, QLatin1Char('x')));
    QTest::keyClicks(memo, QStringLiteral("yz"));
    EXPECT_EQ(memo->wholeText(), QString(299, QLatin1Char('x')) + QLatin1Char('y'));
}

TEST_F(MainWindowTest, TypingOverASelectionCountsTheSelectionOut) {
    Memo* memo = window->memEmQue;
    memo->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(memo, QString(472, QLatin1Char('a')));
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    // Selects the first letter of a full memo. Typing b then replaces it, 471 + 1 = 472; if the
    // selected letter still counted, there would be no room and the key would be refused.
    QTest::keyClick(memo, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(memo, QStringLiteral("b"));
    EXPECT_EQ(memo->wholeText(), QLatin1Char('b') + QString(471, QLatin1Char('a')));
}

TEST_F(MainWindowTest, PastedTextIsCutToTheRoomLeftKeepingItsFirstCharacters) {
    Memo* memo = window->memDcr;
    memo->setFocus(Qt::OtherFocusReason);
    QString pasted;
    // A running alphabet rather than one repeated letter, so that keeping the wrong part of the
    // text would show.
    for (int i = 0; i < 3000; ++i) pasted += QChar(QLatin1Char('a' + i % 26));
    paste(memo, pasted);
    EXPECT_EQ(memo->wholeText(), pasted.left(2006));

    // Full memEmQue, ten characters selected: the first ten pasted characters replace them.
    Memo* full = window->memEmQue;
    full->setFocus(Qt::OtherFocusReason);
    paste(full, QString(472, QLatin1Char('a')));
    QTextCursor cursor = full->textCursor();
    // The first call moves anchor and position together, the second only the position, which
    // selects characters 100 to 109. The 462 others stay, leaving room for ten: 100 + 10 + 362 =
    // 472.
    cursor.setPosition(100);
    cursor.setPosition(110, QTextCursor::KeepAnchor);
    full->setTextCursor(cursor);
    paste(full, pasted);
    EXPECT_EQ(full->wholeText(),
              QString(100, QLatin1Char('a')) + pasted.left(10) + QString(362, QLatin1Char('a')));
}

TEST_F(MainWindowTest, PastedLineBreaksCountTwoAndReadBackAsCrLf) {
    Memo* memo = window->memImportancia;
    memo->setFocus(Qt::OtherFocusReason);
    // 297 letters and a break make 299, so one of the three y fits.
    paste(memo, QString(297, QLatin1Char('x')) + QStringLiteral("\r\nyyy"));
    EXPECT_EQ(memo->wholeText(), QString(297, QLatin1Char('x')) + QStringLiteral("\r\ny"));

    // A line break that would go in half is left out.
    memo->clear();
    // The break would bring the text to 301. The y after it would fit in the last place but is
    // dropped as well, since what is kept is an unbroken start of the pasted text.
    paste(memo, QString(299, QLatin1Char('x')) + QStringLiteral("\ny"));
    EXPECT_EQ(memo->wholeText(), QString(299, QLatin1Char('x')));

    // A lone CR is a line break too and takes the last two places: the "y" after it is left out.
    memo->clear();
    paste(memo, QString(298, QLatin1Char('x')));
    paste(memo, QStringLiteral("\ry"));
    EXPECT_EQ(memo->wholeText(), QString(298, QLatin1Char('x')) + QStringLiteral("\r\n"));

    memo->clear();
    // Both kinds of break may be mixed in one paste; wholeText gives each back as CR LF.
    paste(memo, QStringLiteral("um\ndois\r\ntrês"));
    EXPECT_EQ(memo->wholeText(), QStringLiteral("um\r\ndois\r\ntrês"));
}

TEST_F(MainWindowTest, PastedTabsAndCharactersOutsideWindows1252AreKept) {
    Memo* memo = window->memDcr;
    memo->setFocus(Qt::OtherFocusReason);
    const QString text =
        QStringLiteral("Lote\t12 \u2192 área\u00a0útil 30 m\u00b2, \u0141\u00f3d\u017a \U0001F3E0 \u20ac");
    // Guards against a detour through a single-byte code page, which would lose the arrow, the
    // Polish letters and the emoji. The no-break space matters too: QTextDocument::toPlainText
    // turns it into an ordinary blank, but wholeText must keep it.
    paste(memo, text);
    EXPECT_EQ(memo->wholeText(), text);

    QLineEdit* name = window->edtTransm;
    name->setFocus(Qt::OtherFocusReason);
    paste(name, QStringLiteral("Jos\u00e9\t\u0141ukasz"));
    EXPECT_EQ(name->text(), QStringLiteral("Jos\u00e9\t\u0141ukasz"));
}

TEST_F(MainWindowTest, TextFromAnInputMethodIsCutToo) {
    Memo* memo = window->memImportancia;
    memo->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(memo, QString(298, QLatin1Char('x')));
    // An input method delivers its text in this event and not as key presses, so a limit checked
    // only on keys would miss it. With 298 of 300 places taken, two of the three letters fit.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("ção"));
    QApplication::sendEvent(memo, &composed);
    EXPECT_EQ(memo->wholeText(), QString(298, QLatin1Char('x')) + QStringLiteral("çã"));
}

TEST(FittingStart, KeepsTheFirstCharactersThatFitLineBreaksCountingTwo) {
    struct Case {
        QString text;
        int room;
        QString expected;
    };
    // A break is one character in the string but costs two places: "a\nb" needs 1 + 2 + 1 = 4, and
    // with room for 2 only the a is kept. The emoji is two UTF-16 units, so after the a it needs
    // room for 3 in all.
    const std::vector<Case> cases = {
        {QStringLiteral("abc"), 0, QString()},
        {QStringLiteral("abc"), 2, QStringLiteral("ab")},
        {QStringLiteral("abc"), 5, QStringLiteral("abc")},
        {QStringLiteral("a\nb"), 2, QStringLiteral("a")},
        {QStringLiteral("a\nb"), 3, QStringLiteral("a\n")},
        {QStringLiteral("a\nb"), 4, QStringLiteral("a\nb")},
        // A character outside the basic plane is never split.
        {QStringLiteral("a\U0001F3E0b"), 2, QStringLiteral("a")},
        {QStringLiteral("a\U0001F3E0b"), 3, QStringLiteral("a\U0001F3E0")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Memo::fittingStart(c.text, c.room), c.expected) << c.text.toStdString() << " in " << c.room;
}

TEST_F(MainWindowTest, WrappedLinesTakeNothingFromTheLimitAndReadBackUnbroken) {
    Memo* memo = window->memEmQue;
    memo->setFocus(Qt::OtherFocusReason);
    const QString words = repeated("palavra ", 59);  // 472 characters, several lines on screen
    // The words fill the limit exactly, so the x is refused. Were the wrapped line ends counted as
    // breaks, the words themselves would be cut.
    QTest::keyClicks(memo, words + QStringLiteral("x"));
    EXPECT_EQ(memo->wholeText(), words);
    // Wrapping exists only in the layout: several lines on screen, yet a single block in the
    // document, and wholeText therefore has no CR LF to add.
    EXPECT_GT(memo->document()->firstBlock().layout()->lineCount(), 3);
    EXPECT_EQ(memo->document()->blockCount(), 1);
}

TEST_F(MainWindowTest, WholeTextEndsInCrLfOnlyAfterEnterAtTheEnd) {
    Memo* memo = window->memAdquire;
    memo->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(memo, QStringLiteral("Beltrano"));
    EXPECT_EQ(memo->wholeText(), QStringLiteral("Beltrano"));
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->wholeText(), QStringLiteral("Beltrano\r\n"));
}

TEST_F(MainWindowTest, MemosWrapWithAVerticalScrollBarAlwaysShown) {
    for (const MemoLimit& limit : memoLimits) {
        const Memo* memo = child<Memo>(limit.name);
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth) << limit.name;
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << limit.name;
        EXPECT_TRUE(memo->verticalScrollBar()->isVisible()) << limit.name;
        EXPECT_FALSE(memo->horizontalScrollBar()->isVisible()) << limit.name;
        // A typed Tab moves on to the next field, so a tab character gets into a memo by other
        // ways, such as pasting.
        EXPECT_TRUE(memo->tabChangesFocus()) << limit.name;
    }
}

TEST_F(MainWindowTest, OneLineFieldsTakeTheirLimitOfAnyCharacters) {
    struct EditLimit {
        const char* name;
        int maxLength;
    };
    for (const EditLimit& limit : {EditLimit{"edtTransm", 70}, EditLimit{"edtAdq", 70},
                                   EditLimit{"edtTitular", 70}, EditLimit{"edtDia", 2}}) {
        QLineEdit* edit = child<QLineEdit>(limit.name);
        // The day already holds the default date, which would use up its two places.
        edit->clear();
        edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(edit, QString(limit.maxLength, QLatin1Char('z')) + QStringLiteral("!"));
        EXPECT_EQ(edit->text(), QString(limit.maxLength, QLatin1Char('z'))) << limit.name;
    }
    window->edtDia->clear();
    QTest::keyClicks(window->edtDia, QStringLiteral("xyz"));
    EXPECT_EQ(window->edtDia->text(), QStringLiteral("xy"));
}

TEST_F(MainWindowTest, YearTakesAMegabytePastedWithoutStalling) {
    QLineEdit* year = window->edtAno;
    // QLineEdit stops at 32,767 characters unless told otherwise, so the limit must be raised for
    // the paste below to arrive whole.
    EXPECT_EQ(year->maxLength(), INT_MAX);
    year->setFocus(Qt::OtherFocusReason);
    // Selects the default year, so that the paste replaces it instead of adding to it.
    QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
    const QString megabyte(1 << 20, QLatin1Char('9'));
    QElapsedTimer timer;
    timer.start();
    paste(year, megabyte);
    // The time also covers one key typed into the long text and, through processEvents, the events
    // still waiting after it.
    QTest::keyClicks(year, QStringLiteral("0"));
    QApplication::processEvents();
    EXPECT_LT(timer.elapsed(), testing_support::budgetMs(5000));
    EXPECT_EQ(year->text(), megabyte + QStringLiteral("0"));
}

TEST_F(MainWindowTest, MonthListHoldsTheTwelveNamesAndNothingElse) {
    const QStringList names = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                               "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    MonthList* months = window->cbxMes;
    ASSERT_EQ(months->count(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(months->itemText(i), names[i]);
    EXPECT_FALSE(months->isEditable());
    EXPECT_EQ(months->maxVisibleItems(), 8);

    // No key takes the selection away or types a text of its own.
    months->setFocus(Qt::OtherFocusReason);
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Escape, Qt::Key_Space}) {
        QTest::keyClick(months, key);
        EXPECT_GE(months->currentIndex(), 0) << key;
    }
    // Which month the keys above leave selected is not fixed here; the arrows only have to land on
    // one of the twelve.
    QTest::keyClick(months, Qt::Key_Down);
    QTest::keyClick(months, Qt::Key_Up);
    EXPECT_TRUE(names.contains(months->currentText()));
}

TEST_F(MainWindowTest, TypingSelectsTheFirstMonthThatBeginsWithWhatWasTyped) {
    // The time counts from the start of its case, not from the key before.
    struct Key {
        QString text;
        qint64 atMs;
        const char* selects;  // after this key
    };
    struct Case {
        const char* what;
        std::vector<Key> keys;
    };
    // The pause is measured from the previous key: in "jul" the l comes 998 ms after the j but 499
    // ms after the u, so the search goes on, while a gap of exactly 500 ms ends it. Backspace
    // shortens "ju" to "j" and leaves Junho selected; the a then makes "ja" and finds Janeiro. Had
    // the u stayed, "jua" would match no month.
    const std::vector<Case> cases = {
        {"j", {{"j", 0, "Janeiro"}}},
        {"ju", {{"j", 0, "Janeiro"}, {"u", 100, "Junho"}}},
        {"jul", {{"j", 0, "Janeiro"}, {"u", 499, "Junho"}, {"l", 998, "Julho"}}},
        {"ma", {{"m", 0, "Março"}, {"a", 10, "Março"}}},
        {"mai", {{"m", 0, "Março"}, {"a", 10, "Março"}, {"i", 20, "Maio"}}},
        {"a", {{"a", 0, "Abril"}}},
        {"ag", {{"a", 0, "Abril"}, {"g", 10, "Agosto"}}},
        {"case does not matter", {{"J", 0, "Janeiro"}, {"U", 10, "Junho"}, {"L", 20, "Julho"}}},
        {"accented", {{"m", 0, "Março"}, {"a", 10, "Março"}, {"r", 20, "Março"}, {"ç", 30, "Março"}}},
        {"a pause of 500 ms starts afresh", {{"a", 0, "Abril"}, {"m", 500, "Março"}}},
        {"s after a pause", {{"o", 0, "Outubro"}, {"s", 700, "Setembro"}}},
        {"Backspace takes the last character off",
         {{"j", 0, "Janeiro"}, {"u", 10, "Junho"}, {"\b", 20, "Junho"}, {"a", 30, "Janeiro"}}},
    };
    MonthList* months = window->cbxMes;
    months->setFocus(Qt::OtherFocusReason);
    qint64 now = 0;
    std::function<qint64()>& clock = prTeskTr::detail::monthListClock();
    // The guard copies the real clock before the next line replaces it. It is declared after now
    // and so runs before now is gone, which matters because the fake clock refers to that local
    // variable.
    const auto restoreClock = qScopeGuard([&clock, steady = clock] { clock = steady; });
    clock = [&now] { return now; };
    qint64 start = 0;
    for (const Case& c : cases) {
        // The longest case ends 998 ms after its start, so at least 9 seconds lie between two
        // cases, far beyond the 500 ms that end a search.
        start += 10000;  // a new search for every case
        // Dezembro is expected by no case, so a key that selects nothing cannot pass by leaving
        // the old month in place.
        months->setCurrentIndex(11);
        for (const Key& key : c.keys) {
            now = start + key.atMs;
            if (key.text == QLatin1String("\b"))
                QTest::keyClick(months, Qt::Key_Backspace);
            else  // a letter's key code is its capital's code, accented letters included
                QTest::sendKeyEvent(QTest::Click, months, Qt::Key(key.text.at(0).toUpper().unicode()),
                                    key.text, Qt::NoModifier);
            EXPECT_EQ(months->currentText(), QString::fromUtf8(key.selects))
                << c.what << ", key " << key.text.toStdString();
        }
    }
}

TEST_F(MainWindowTest, OpenedMonthListShowsEightRowsOfThirteenPixels) {
    MonthList* months = window->cbxMes;
    months->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(months, Qt::Key_F4);
    QAbstractItemView* list = months->view();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).height(), 13);
    // Counts the rows that lie wholly inside the viewport; a row cut off at an edge, or scrolled
    // out of view, does not count.
    int shown = 0;
    for (int row = 0; row < 12; ++row)
        if (list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0)))) ++shown;
    EXPECT_EQ(shown, 8);
    // The opened list is a popup window of its own, so it is closed before the test ends.
    months->hidePopup();
}
