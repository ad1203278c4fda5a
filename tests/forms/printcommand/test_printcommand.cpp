// The print command as the clerk meets it: the preview shows the filled-in form, every run
// destroys its own report form once, runs nest, what is typed afterwards changes no open
// preview, and an error during the preview is shown while nothing is left behind.
#include "application.h"
#include "band.h"
#include "memo.h"
#include "messagebox_p.h"
#include "monthlist.h"
#include "prTeskTr.h"
#include "prTeskTr_p.h"
#include "previewwindow_p.h"
#include "printable.h"
#include "rlTeskTr.h"
#include "rlTeskTr_p.h"

#include <gtest/gtest.h>
#include "timebudget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

using report::PreviewWindow;

namespace {

// Runs step once the newest preview window has its page (or gives up after ten seconds).
void whenPreviewReady(int expectedWindows, std::function<void(PreviewWindow*)> step) {
    // Call this before choose(), which does not return while its preview is open: the step has to
    // run from a timer inside the preview's event loop. The timer has no parent and frees itself
    // on both ways out.
    auto* timer = new QTimer;
    // Shared, because the lambda captures by copy and can't change a plain int.
    auto started = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        const QList<PreviewWindow*> windows = PreviewWindow::windows();
        if (windows.size() >= expectedWindows && report::detail::isReady(*windows.back())) {
            // Stopped before the step runs: a step may print again and so enter a further event
            // loop, where a running timer would fire anew and repeat the step. deleteLater() is
            // used because this is the timer's own signal.
            timer->stop();
            timer->deleteLater();
            step(windows.back());
        } else if (++*started > 1000) {
            // Reached after some 1000 ticks of 10 ms. Closing the windows lets the waiting
            // choose() return, so the test fails instead of hanging; the step is never called.
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no preview came up";
            for (PreviewWindow* w : windows) w->close();
        }
    });
    timer->start(10);
}

QStringList pageTexts(const PreviewWindow* window) {
    return window->pages().page(0).texts();
}

class PrintCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp types no day, month or year, so the expected "Ravento, ES 05 de Março de 2024."
        // rests on this fixed date.
        prTeskTr::detail::today() = [] { return QDate(2024, 3, 5); };
        window = std::make_unique<TFormTeskTransmissao>();
        window->memDcr->setPlainText(QStringLiteral("Lote 12 da quadra 4"));
        window->memEmQue->setPlainText(QStringLiteral("o imóvel"));
        window->memAdquire->setPlainText(QStringLiteral("José"));
        window->memEscritura->setPlainText(QStringLiteral("compra e venda"));
        window->memImportancia->setPlainText(QStringLiteral("R$ 1.000,00"));
        window->edtTransm->setText(QStringLiteral("JOSE DA SILVA"));
        window->edtAdq->setText(QStringLiteral("MARIA SOUZA"));
        window->edtTitular->setText(QStringLiteral("ANTONIO PEREIRA"));
        // Collects the message texts for the tests to compare. The hook holds this, so TearDown
        // must take it out before the fixture is gone.
        framework::detail::setMessageBoxHook(
            [this](const QString&, const QString& text) { shownErrors << text; });
    }
    void TearDown() override {
        framework::detail::setMessageBoxHook({});
        // Windows are left here only when a test did not close them itself.
        for (PreviewWindow* w : PreviewWindow::windows()) delete w;
        window.reset();
        // Report forms are found among the window's children, so they would go with it in any
        // case. That a run destroys its own form is shown by the checks inside the tests, made
        // while the window still lives.
        EXPECT_EQ(rlTeskTr::detail::liveCount(), 0);
    }
    // Looks for an action of that name first, then for a tool button. Both trigger() and click()
    // work synchronously, so this returns only when the print run has ended, and several calls can
    // be nested on the stack.
    void choose(const char* command) {
        if (auto* action = window->findChild<QAction*>(QString::fromLatin1(command))) {
            action->trigger();
            return;
        }
        auto* button = window->findChild<QToolButton*>(QString::fromLatin1(command));
        ASSERT_NE(button, nullptr) << command;
        button->click();
    }

    std::unique_ptr<TFormTeskTransmissao> window;
    QStringList shownErrors;
};

}  // namespace

TEST_F(PrintCommand, PreviewShowsTheFilledFormAndTheRunDestroysItsReportForm) {
    QStringList seen;
    // Stays -1 when the step never ran, which the check after choose() then reports.
    int liveDuringPreview = -1;
    whenPreviewReady(1, [&](PreviewWindow* preview) {
        seen = pageTexts(preview);
        liveDuringPreview = rlTeskTr::detail::liveCount();
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("Relatório de Tesk de Transmissão"));
        preview->close();
    });
    choose("ToolButton1");
    EXPECT_EQ(liveDuringPreview, 1);
    EXPECT_EQ(rlTeskTr::detail::liveCount(), 0) << "the run destroyed its report form";
    // QStringList::contains compares whole entries, so each of these must stand on the page as one
    // text, not as part of a longer one or split over two lines.
    for (const char* text :
         {"Lote 12 da quadra 4", "em que o imóvel", "adquire de José", "por escritura de compra e venda",
          "pela importância de R$ 1.000,00, valor real da alienação.", "Ravento, ES 05 de Março de 2024.",
          "Transmitente: JOSE DA SILVA", "Adquirente: MARIA SOUZA", "Titular do Cartório: ANTONIO PEREIRA",
          "Carimbo do Cartório"})
        EXPECT_TRUE(seen.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(window->edtTransm->text(), QStringLiteral("JOSE DA SILVA")) << "the fields keep what was typed";
    EXPECT_TRUE(shownErrors.isEmpty());
}

TEST_F(PrintCommand, MenuItemAndToolButtonGiveIdenticalPages) {
    std::vector<report::StoredPage> pages;
    for (const char* command : {"ToolButton1", "Imprimir1"}) {
        whenPreviewReady(1, [&](PreviewWindow* preview) {
            pages.push_back(preview->pages().page(0));
            preview->close();
        });
        choose(command);
    }
    // Asserted before the indexing below: a preview that never came up adds no page.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0] == pages[1]);
}

// The second run starts inside the first one's step, so its event loop lies above the first on the
// stack. Closing the earlier preview can't end the earlier run until the later one has returned.
TEST_F(PrintCommand, RunsNestAndTheEarlierReportFormOutlivesTheLater) {
    QStringList first, second;
    std::vector<int> liveAfterClosingFirst;
    whenPreviewReady(1, [&](PreviewWindow* earlier) {
        first = pageTexts(earlier);
        // Typing and clearing while the preview is open, then printing again.
        window->edtTransm->setText(QStringLiteral("OUTRO NOME"));
        // Waits for two windows, since the earlier preview is already ready and would satisfy a
        // wait for one.
        whenPreviewReady(2, [&, earlier](PreviewWindow* later) {
            second = pageTexts(later);
            EXPECT_EQ(rlTeskTr::detail::liveCount(), 2);
            earlier->close();  // its window goes at once, its run waits for the later one
            // Gives the event loop time to act on the close before counting. later is captured by
            // value because the step that received it has returned when this fires.
            QTimer::singleShot(50, [&, later] {
                liveAfterClosingFirst.push_back(rlTeskTr::detail::liveCount());
                EXPECT_EQ(pageTexts(later), second);
                later->close();
            });
        });
        choose("ToolButton1");
        // The later run has returned; this one resumes only now.
        liveAfterClosingFirst.push_back(rlTeskTr::detail::liveCount());
    });
    choose("ToolButton1");
    EXPECT_TRUE(first.contains(QStringLiteral("Transmitente: JOSE DA SILVA")));
    EXPECT_TRUE(second.contains(QStringLiteral("Transmitente: OUTRO NOME")));
    EXPECT_FALSE(first.contains(QStringLiteral("Transmitente: OUTRO NOME")));
    // 2 was counted after the earlier window closed with both runs still on the stack, 1 after the
    // later run returned into the first step.
    EXPECT_EQ(liveAfterClosingFirst, (std::vector<int>{2, 1}));
    EXPECT_EQ(rlTeskTr::detail::liveCount(), 0);
}

namespace {
// A control whose printing fails, as an engine error during the generation would.
class FailingControl : public report::TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    void print(report::BandPrintContext&) override { throw framework::Error(QStringLiteral("Disco cheio")); }
};

// Puts a failing control into the next report form made under owner, before its page is generated.
class SabotageNextReport : public QObject {
public:
    // The filter sees the owner's ChildAdded events. The object must outlive the zero timer below,
    // which uses this; in the test it lives on the stack across choose().
    explicit SabotageNextReport(QObject* owner) : owner_(owner) { owner->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // ChildAdded arrives while the child is still being constructed, when it can't yet be
        // found by its own type, so the search is put off to the event loop. Only the first child
        // added arms it.
        if (event->type() == QEvent::ChildAdded && !armed_) {
            armed_ = true;
            // The report form is complete and filled by the time its preview lets events run.
            QTimer::singleShot(0, owner_, [this] {
                if (auto* form = owner_->findChild<TFormRelTeskTransmissao*>())
                    new FailingControl(form->DetailBand1);
            });
        }
        return false;
    }

private:
    QObject* owner_;
    bool armed_ = false;
};
}  // namespace

TEST_F(PrintCommand, AnErrorDuringThePreviewIsShownAndLeavesNoReportForm) {
    SabotageNextReport sabotage(window.get());
    choose("ToolButton1");
    // The thrown text has no full stop; the one shown has. A single entry also means that the
    // error was reported once.
    EXPECT_EQ(shownErrors, QStringList{QStringLiteral("Disco cheio.")});
    EXPECT_EQ(rlTeskTr::detail::liveCount(), 0);
    QCoreApplication::processEvents();
    // The next print works as usual.
    bool shown = false;
    // The filter is still installed, but armed_ stays set, so this run gets no failing control.
    whenPreviewReady(1, [&](PreviewWindow* preview) {
        shown = pageTexts(preview).contains(QStringLiteral("Transmitente: JOSE DA SILVA"));
        preview->close();
    });
    choose("ToolButton1");
    EXPECT_TRUE(shown);
}

// Every step but the last prints again from inside itself, so a hundred runs lie nested on the
// stack. The last step closes all the windows, and the runs then return from the innermost
// outwards.
TEST_F(PrintCommand, AHundredPreviewsOpenAtOnceAreAllFreedWhenTheyClose) {
    int opened = 0;
    std::function<void()> next = [&] {
        // opened counts the previews already seen, so the wait is for one window more: 1 at first,
        // 100 for the last. Waiting for fewer would take an earlier, ready preview for the new
        // one.
        whenPreviewReady(opened + 1, [&](PreviewWindow*) {
            ++opened;
            if (opened < 100) {
                next();
                choose("ToolButton1");
            } else {
                EXPECT_EQ(rlTeskTr::detail::liveCount(), 100);
                for (PreviewWindow* w : PreviewWindow::windows()) w->close();
            }
        });
    };
    next();
    choose("ToolButton1");
    EXPECT_EQ(opened, 100);
    EXPECT_EQ(rlTeskTr::detail::liveCount(), 0);
}

TEST_F(PrintCommand, HugeTextsGiveThePreviewsPageInUnderASecond) {
    window->memDcr->setPlainText(QString(10 * 1024 * 1024, QChar('a')));
    window->edtAno->setText(QString(1 << 20, QChar('9')));
    QElapsedTimer timer;
    qint64 ready = -1;
    whenPreviewReady(1, [&](PreviewWindow* preview) {
        // Includes the wait for the next 10 ms tick, so it is slightly above the true time.
        ready = timer.elapsed();
        preview->close();
    });
    timer.start();
    choose("ToolButton1");
    // -1 would pass the upper limit below, so a preview that never came is caught first.
    ASSERT_GE(ready, 0);
    EXPECT_LT(ready, testing_support::budgetMs(1000));
}

TEST_F(PrintCommand, ANamePastedWithLineBreaksPrintsAsTheFieldShowsIt) {
    // Each one-line field gets a paste of several lines; the caption on the page is what the field
    // holds, on one line.
    const auto pasteInto = [](QLineEdit* field, const QString& text) {
        // Emptied first, so that the paste replaces what SetUp typed. The text goes through the
        // clipboard and Ctrl+V because it is the field's own handling of a paste that is tested,
        // which setText() would bypass.
        field->clear();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    };
    pasteInto(window->edtTransm, QStringLiteral("João\r\nda Silva\nPereira"));
    pasteInto(window->edtAdq, QStringLiteral("Maria\rSouza"));
    pasteInto(window->edtTitular, QStringLiteral("Antônio\r\n\r\nPereira"));
    pasteInto(window->edtDia, QStringLiteral("5\r\n"));
    pasteInto(window->edtAno, QStringLiteral("20\n24"));
    for (QLineEdit* field :
         {window->edtTransm, window->edtAdq, window->edtTitular, window->edtDia, window->edtAno}) {
        EXPECT_FALSE(field->text().contains(QLatin1Char('\r'))) << field->objectName().toStdString();
        EXPECT_FALSE(field->text().contains(QLatin1Char('\n'))) << field->objectName().toStdString();
    }
    // CR LF gives one blank, not two, and so does the lone LF.
    EXPECT_EQ(window->edtTransm->text(), QStringLiteral("João da Silva Pereira"));

    QStringList seen;
    whenPreviewReady(1, [&](PreviewWindow* preview) {
        seen = pageTexts(preview);
        preview->close();
    });
    choose("ToolButton1");
    // The captions are built from what the fields now hold, so page and field are compared with
    // each other. The month was not touched and is still Março.
    for (const QString& caption : {QStringLiteral("Transmitente: ") + window->edtTransm->text(),
                                   QStringLiteral("Adquirente: ") + window->edtAdq->text(),
                                   QStringLiteral("Titular do Cartório: ") + window->edtTitular->text(),
                                   QStringLiteral("Ravento, ES %1 de Março de %2.")
                                       .arg(window->edtDia->text(), window->edtAno->text())})
        EXPECT_TRUE(seen.contains(caption))
            << caption.toStdString() << " not in " << seen.join(" | ").toStdString();
}
