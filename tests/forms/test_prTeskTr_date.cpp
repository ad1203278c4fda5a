// The default date that FormCreate puts into the day, month and year fields.
#include "host.h"
#include "messagebox_p.h"
#include "windowtest.h"

#include <QLineEdit>
#include <QLocale>
#include <vector>

namespace {

// Swaps in a clock for one test and puts the real one back.
class FixedToday {
public:
    // The copy in saved_ is taken in the initializer, before the body overwrites the shared clock
    // function; the other way round, the destructor would put the fake back. Create this before
    // the window, because building the window already reads the clock.
    explicit FixedToday(std::function<QDate()> today) : saved_(prTeskTr::detail::today()) {
        prTeskTr::detail::today() = std::move(today);
    }
    ~FixedToday() { prTeskTr::detail::today() = saved_; }

private:
    std::function<QDate()> saved_;
};

// Collects the default error handler's boxes instead of showing them.
class ErrorBoxes {
public:
    // The hook captures this, so the object must outlive every box it is to collect. The
    // destructor installs an empty hook, not the one that was set before, so two of these must not
    // be nested.
    ErrorBoxes() {
        framework::detail::setMessageBoxHook(
            [this](const QString&, const QString& text) { texts.append(text); });
    }
    ~ErrorBoxes() { framework::detail::setMessageBoxHook({}); }
    QStringList texts;
};

// A null day stands for a zero followed by the one-digit day of today.
struct DateCase {
    QDate today;
    const char* day;
    const char* month;
    const char* year;
};

}  // namespace

TEST(FormCreate, PutsTodayIntoDayMonthAndYear) {
    std::vector<DateCase> cases = {
        {QDate(2024, 1, 1), "01", "Janeiro", "2024"},    {QDate(1999, 12, 31), "31", "Dezembro", "1999"},
        {QDate(2000, 2, 29), "29", "Fevereiro", "2000"}, {QDate(2023, 10, 10), "10", "Outubro", "2023"},
        {QDate(1, 3, 15), "15", "Março", "0001"},        {QDate(9999, 12, 31), "31", "Dezembro", "9999"},
    };
    const char* const months[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                  "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Day and month run together, from 1 January to 9 September 2025. For day 3 the entry is 3
    // March with months[2], and its null day is checked as "03".
    for (int day = 1; day <= 9; ++day)
        cases.push_back({QDate(2025, day, day), nullptr, months[day - 1], "2025"});

    for (const DateCase& c : cases) {
        FixedToday fixed([&c] { return c.today; });
        const TFormTeskTransmissao window;
        const QString day = c.day ? QString::fromLatin1(c.day) : QStringLiteral("0%1").arg(c.today.day());
        EXPECT_EQ(window.edtDia->text(), day) << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(window.cbxMes->currentText(), QString::fromUtf8(c.month))
            << c.today.toString(Qt::ISODate).toStdString();
        // The index counts from 0: October, month 10, is at 9.
        EXPECT_EQ(window.cbxMes->currentIndex(), c.today.month() - 1);
        EXPECT_EQ(window.edtAno->text(), QString::fromLatin1(c.year))
            << c.today.toString(Qt::ISODate).toStdString();
        // The names and texts start empty.
        EXPECT_TRUE(window.memDcr->wholeText().isEmpty());
        EXPECT_TRUE(window.edtTitular->text().isEmpty());
    }
}

TEST(FormCreate, ReadsTheClockOnce) {
    int readings = 0;
    // Each reading a day later: a second reading would show as a mixed date.
    FixedToday fixed([&readings] { return QDate(2024, 12, 31).addDays(readings++); });
    // A second reading would give 1 January 2025, so a day from the first and a month from the
    // second would read 31 Janeiro.
    const TFormTeskTransmissao window;
    EXPECT_EQ(readings, 1);
    EXPECT_EQ(window.edtDia->text(), QStringLiteral("31"));
    EXPECT_EQ(window.cbxMes->currentText(), QStringLiteral("Dezembro"));
    EXPECT_EQ(window.edtAno->text(), QStringLiteral("2024"));
}

TEST(FormCreate, IgnoresRegionalSettings) {
    // A default-constructed QLocale copies the current default, so it has to be taken before
    // setDefault. The inner block destroys the window before the old default returns.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));  // other digits, other month names
    {
        FixedToday fixed([] { return QDate(2024, 8, 9); });
        const TFormTeskTransmissao window;
        EXPECT_EQ(window.edtDia->text(), QStringLiteral("09"));
        EXPECT_EQ(window.cbxMes->currentText(), QStringLiteral("Agosto"));
        EXPECT_EQ(window.edtAno->text(), QStringLiteral("2024"));
    }
    QLocale::setDefault(saved);
}

TEST(FormCreate, ADateOutsideTheYears1To9999FailsBeforeSettingAnyField) {
    // A valid date lets the window come up normally. FormCreate is then called directly, so that
    // its error reaches the catch below; raised while the window is being built, it ends in a
    // message box, as the next test shows.
    FixedToday fixed([] { return QDate(2024, 5, 6); });
    TFormTeskTransmissao window;
    // Values that FormCreate would not write, so a field it touched before failing would show.
    window.edtDia->setText(QStringLiteral("xy"));
    window.cbxMes->setCurrentIndex(2);
    window.edtAno->setText(QStringLiteral("abc"));

    // QDate has no year 0, so QDate(0, 1, 1) is as invalid as QDate(). The years 10000 and -44
    // make valid dates and must be refused for their range.
    for (const QDate& bad : {QDate(), QDate(10000, 1, 1), QDate(0, 1, 1), QDate(-44, 3, 15)}) {
        // Only the clock function is replaced here; fixed still holds the original and restores it
        // at the end.
        prTeskTr::detail::today() = [bad] { return bad; };
        try {
            window.FormCreate();
            ADD_FAILURE() << "no error for " << bad.toString(Qt::ISODate).toStdString();
        } catch (const framework::Error& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Invalid argument to date encode"));
        }
        EXPECT_EQ(window.edtDia->text(), QStringLiteral("xy"));
        EXPECT_EQ(window.cbxMes->currentIndex(), 2);
        EXPECT_EQ(window.edtAno->text(), QStringLiteral("abc"));
    }
}

TEST(FormCreate, AnErrorIsShownAndTheWindowStillComesUpWithTheFormsEmptyDate) {
    FixedToday fixed([] { return QDate(); });
    ErrorBoxes boxes;
    TFormTeskTransmissao window;
    // Comparing the whole list shows that exactly one box came up. Its text ends in a full stop,
    // which the error's own message in the test above does not have.
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Invalid argument to date encode.")});
    EXPECT_TRUE(window.edtDia->text().isEmpty());
    EXPECT_TRUE(window.edtAno->text().isEmpty());
    EXPECT_EQ(window.cbxMes->currentIndex(), -1);
    EXPECT_TRUE(window.cbxMes->currentText().isEmpty());
    window.show();
    EXPECT_TRUE(window.isVisible());
}
