// A year of 200,000 digits in the main window: the field shows and edits it as it does a short
// one, and draws only what is in view.
#include "windowtest.h"

#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QTextItem>
#include <functional>
#include <vector>

namespace {

// Digits without a pattern that repeats within the field's width, so that a year shown a few
// places off looks different. A digit's width is a whole number of 1/64 pixels, so a stretch of a
// multiple of 64 digits is a whole number of pixels wide: a long year and a short one cut from
// it then place their glyphs at the same fractions of a pixel.
QString digits(int count) {
    QString text;
    text.reserve(count);
    unsigned state = 12345;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        text += QChar(QLatin1Char('0' + int((state >> 16) % 10)));
    }
    return text;
}

constexpr int kLongYear = 64 * 3125;  // 200,000 digits
constexpr int kShortYear = 64 * 3;

// A paint device that only counts the characters drawn onto it.
class CharacterCounter : public QPaintDevice {
public:
    CharacterCounter(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    qsizetype characters() const { return engine_.characters; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            default:
                return 1;
        }
    }

private:
    struct Engine : QPaintEngine {
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override {
            characters += item.text().size();
        }
        Type type() const override { return User; }
        qsizetype characters = 0;
    };
    QSize size_;
    mutable Engine engine_;
};

}  // namespace

class LongYearTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A steady caret: a picture taken after a slow paste (a sanitizer build) would otherwise
        // catch the caret blinked off.
        flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        year = window->edtAno;
        year->setFocus(Qt::OtherFocusReason);
        pattern = digits(kLongYear);
    }

    // The year field holding text, caret at its end as after a paste, then the steps done, as
    // the clerk sees it.
    QImage shownAfter(const QString& text, const std::function<void()>& steps) {
        // Scrolling follows the caret from where the line was: start each year from an empty field.
        year->clear();
        QApplication::processEvents();
        paste(year, text);
        QApplication::processEvents();
        steps();
        QApplication::processEvents();
        year->setFocus(Qt::OtherFocusReason);  // the caret shows, as just after any edit
        return year->grab().toImage();
    }

    void TearDown() override {
        QApplication::setCursorFlashTime(flashTime);
        MainWindowTest::TearDown();
    }

    QLineEdit* year = nullptr;
    QString pattern;
    int flashTime = 0;
};

TEST_F(LongYearTest, ShowsTheDigitsAtTheCaretAsAShortYearDoes) {
    struct Case {
        const char* what;
        bool longAtStart;  // the short year is the long one's start; otherwise its end
        std::function<void(QLineEdit*)> steps;
        QString typedAtStart;
        QString typedAtEnd;
        int cutAtStart = 0;
        int cutAtEnd = 0;
    };
    const auto keys = [](std::initializer_list<Qt::Key> list) {
        return [pressed = std::vector<Qt::Key>(list)](QLineEdit* field) {
            for (Qt::Key key : pressed) QTest::keyClick(field, key);
        };
    };
    const auto type = [](Qt::Key before, QString text) {
        return [before, text](QLineEdit* field) {
            QTest::keyClick(field, before);
            QTest::keyClicks(field, text);
        };
    };
    const std::vector<Case> cases = {
        {"caret at the end", false, keys({}), {}, {}},
        {"caret moved to the start", true, keys({Qt::Key_Home}), {}, {}},
        {"two places left of the end", false, keys({Qt::Key_Left, Qt::Key_Left}), {}, {}},
        {"to the start and back to the end", false, keys({Qt::Key_Home, Qt::Key_End}), {}, {}},
        {"typed at the end", false, type(Qt::Key_End, QStringLiteral("57")), {}, QStringLiteral("57")},
        {"typed at the start", true, type(Qt::Key_Home, QStringLiteral("31")), QStringLiteral("31"), {}},
        {"Delete at the start", true, keys({Qt::Key_Home, Qt::Key_Delete}), {}, {}, 1, 0},
        {"Backspace at the end", false, keys({Qt::Key_End, Qt::Key_Backspace}), {}, {}, 0, 1},
    };
    for (const Case& c : cases) {
        const QString shortText = c.longAtStart ? pattern.left(kShortYear) : pattern.right(kShortYear);
        const QImage whenLong = shownAfter(pattern, [&] { c.steps(year); });
        const QString longHolds = year->text();
        const QImage whenShort = shownAfter(shortText, [&] { c.steps(year); });
        const QString shortHolds = year->text();

        EXPECT_EQ(
            longHolds,
            c.typedAtStart + pattern.mid(c.cutAtStart, kLongYear - c.cutAtStart - c.cutAtEnd) + c.typedAtEnd)
            << c.what;
        EXPECT_EQ(shortHolds, c.typedAtStart +
                                  shortText.mid(c.cutAtStart, kShortYear - c.cutAtStart - c.cutAtEnd) +
                                  c.typedAtEnd)
            << c.what;
        EXPECT_EQ(whenLong, whenShort) << c.what;
    }
}

TEST_F(LongYearTest, AClickOrADragLandsOnTheDigitUnderThePointer) {
    // Both years scrolled to their ends show the same digits in the same places, so a click or a
    // drag at the same point reaches the same digit, counted from the end.
    const QRect box = year->rect();
    const QPoint points[] = {{box.left() + 4, box.center().y()},
                             {box.center().x(), box.center().y()},
                             {box.right() - 10, box.center().y()}};
    for (const QPoint& point : points) {
        int fromEnd[2] = {};
        for (int i = 0; i < 2; ++i) {
            const QString text = i == 0 ? pattern : pattern.right(kShortYear);
            shownAfter(text, [] {});
            QTest::mouseClick(year, Qt::LeftButton, Qt::NoModifier, point);
            fromEnd[i] = int(year->text().size()) - year->cursorPosition();
        }
        EXPECT_EQ(fromEnd[0], fromEnd[1]) << point.x();
        EXPECT_GT(fromEnd[0], 0) << point.x();
        EXPECT_LT(fromEnd[0], 10) << point.x();
    }

    QString selected[2];
    for (int i = 0; i < 2; ++i) {
        shownAfter(i == 0 ? pattern : pattern.right(kShortYear), [] {});
        QTest::mousePress(year, Qt::LeftButton, Qt::NoModifier, points[2]);
        QTest::mouseMove(year, points[0]);
        QTest::mouseRelease(year, Qt::LeftButton, Qt::NoModifier, points[0]);
        selected[i] = year->selectedText();
    }
    EXPECT_EQ(selected[0], selected[1]);
    EXPECT_FALSE(selected[0].isEmpty());
    EXPECT_TRUE(pattern.endsWith(
        selected[0] + pattern.right(pattern.size() - pattern.lastIndexOf(selected[0]) - selected[0].size())));
}

TEST_F(LongYearTest, OnlyTheDigitsInViewAreDrawn) {
    for (bool atStart : {false, true}) {
        shownAfter(pattern, [&] {
            if (atStart) QTest::keyClick(year, Qt::Key_Home);
        });
        CharacterCounter counter(year->size());
        year->render(&counter);
        // The field shows a handful of digits; it may lay out a few hundred around them.
        EXPECT_GT(counter.characters(), 0) << atStart;
        EXPECT_LT(counter.characters(), 2000) << atStart;
    }
}

TEST_F(LongYearTest, TypingInsideTheYearShowsAsInAShortOne) {
    // The caret 64 digits before the end, reached from the end, then a digit typed there. In the
    // long year that place is where one measured piece of the text ends and the next begins.
    QString holds[2];
    QImage shows[2];
    for (int i = 0; i < 2; ++i) {
        const QString text = i == 0 ? pattern : pattern.right(kShortYear);
        shows[i] = shownAfter(text, [&] {
            year->setCursorPosition(int(text.size()) - 64);
            QApplication::processEvents();
            QTest::keyClicks(year, QStringLiteral("5"));
        });
        holds[i] = year->text();
    }
    EXPECT_EQ(holds[0], pattern.left(kLongYear - 64) + QStringLiteral("5") + pattern.right(64));
    EXPECT_EQ(holds[1],
              pattern.right(kShortYear).left(kShortYear - 64) + QStringLiteral("5") + pattern.right(64));
    EXPECT_EQ(shows[0], shows[1]);
}

TEST_F(LongYearTest, WhatAnInputMethodComposesShowsAtTheCaret) {
    // A composition of "12" at the end of the long year shows as the same year with "12" typed.
    shownAfter(pattern, [] {});
    QInputMethodEvent composing(QStringLiteral("12"), {});
    QApplication::sendEvent(year, &composing);
    QApplication::processEvents();
    const QImage whileComposing = year->grab().toImage();
    QInputMethodEvent done;
    done.setCommitString(QString());
    QApplication::sendEvent(year, &done);
    const QImage typed = shownAfter(pattern, [&] { QTest::keyClicks(year, QStringLiteral("12")); });
    EXPECT_EQ(year->text(), pattern + QStringLiteral("12"));
    EXPECT_EQ(whileComposing, typed);
}
