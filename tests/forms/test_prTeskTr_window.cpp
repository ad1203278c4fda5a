// The main window as its form builds it: components, places, fonts, toolbar, menu, focus, and the
// clear and close commands.
#include "programimages.h"
#include "timebudget.h"
#include "windowtest.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <vector>

namespace {

// Checks the main window from the outside, as a user meets it. The first tests find its parts by
// object name and compare classes, places, captions, fonts and pictures with literal values; the
// pixel values belong to a window font 13 pixels high, which several tests assert before
// measuring. Places are taken relative to the central widget, so the menu bar's height does not
// shift them. Later tests send keys, clicks and close requests and read back focus, text and
// selection. A few need no window and call the static geometry functions or the image loader
// directly.
QWidget* clientArea(const TFormTeskTransmissao& window) {
    return window.centralWidget();
}

// A widget's place within the client area.
QRect inClient(const TFormTeskTransmissao& window, const QWidget* widget) {
    // mapTo adds up the offsets of all parents on the way, so a toolbar button comes out in client
    // coordinates, not toolbar ones. It needs the client area to be an ancestor of the widget.
    return QRect(widget->mapTo(clientArea(window), QPoint(0, 0)), widget->size());
}

}  // namespace

TEST_F(MainWindowTest, HasTheOldComponentsByName) {
    struct Component {
        const char* name;
        const char* qtClass;
    };
    const std::vector<Component> components = {
        {"MainMenu1", "QMenuBar"},      {"Arquivo1", "QMenu"},
        {"Sair1", "QAction"},           {"ToolBar1", "QToolBar"},
        {"ToolButton1", "QToolButton"}, {"ToolButton2", "QToolButton"},
        {"Label1", "QLabel"},           {"memDcr", "Memo"},
        {"Label2", "QLabel"},           {"memEmQue", "Memo"},
        {"Label3", "QLabel"},           {"memAdquire", "Memo"},
        {"Label4", "QLabel"},           {"memEscritura", "Memo"},
        {"Label5", "QLabel"},           {"memImportancia", "Memo"},
        {"ToolButton3", "QToolButton"}, {"Label6", "QLabel"},
        {"edtTransm", "QLineEdit"},     {"Label7", "QLabel"},
        {"edtAdq", "QLineEdit"},        {"Label8", "QLabel"},
        {"edtTitular", "QLineEdit"},    {"StatusBar1", "QStatusBar"},
        {"Label9", "QLabel"},           {"edtDia", "QLineEdit"},
        {"cbxMes", "QComboBox"},        {"edtAno", "QLineEdit"},
        {"Imprimir1", "QAction"},       {"Limpar1", "QAction"},
        {"RichEdit1", "Memo"},
    };
    for (const Component& component : components) {
        // The search goes through all levels of children. Exactly one match is required, so that
        // looking up a part by its name alone is unambiguous.
        const QList<QObject*> found = window->findChildren<QObject*>(QString::fromLatin1(component.name));
        ASSERT_EQ(found.size(), 1) << component.name;
        // inherits compares class names from the meta-object and accepts subclasses, so a class
        // derived from QLineEdit would still pass as one.
        EXPECT_TRUE(found.first()->inherits(component.qtClass)) << component.name;
    }
    EXPECT_EQ(window->objectName(), QStringLiteral("FormTeskTransmissao"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tesk de Transmissão"));
    // ImageList1: the three toolbar images.
    for (const char* image :
         {":/ImageList1/imprimir.png", ":/ImageList1/limpar.png", ":/ImageList1/fechar.png"})
        EXPECT_FALSE(QImage(QString::fromLatin1(image)).isNull()) << image;
}

TEST_F(MainWindowTest, WindowFontIsThirteenPixelsHighExceptInMenuAndStatusBar) {
    // The layout's numbers below hold for this text height (package fonts-dejavu-extra).
    ASSERT_EQ(QFontMetrics(window->font()).height(), TFormTeskTransmissao::kDesignTextHeight);
    // pixelSize is -1 for a font sized in points, so this also shows that the window font is sized
    // in pixels.
    EXPECT_EQ(window->font().pixelSize(), 11);
    for (QWidget* field : std::initializer_list<QWidget*>{window->memDcr, window->edtAno, window->cbxMes,
                                                          child<QLabel>("Label1")})
        EXPECT_EQ(field->font(), window->font()) << field->objectName().toStdString();
    EXPECT_EQ(child<QMenuBar>("MainMenu1")->font().family(), QApplication::font().family());
    // pointSizeF is -1 for a font sized in pixels. A menu bar that took over the window's font
    // would therefore differ from an application font sized in points.
    EXPECT_EQ(child<QMenuBar>("MainMenu1")->font().pointSizeF(), QApplication::font().pointSizeF());
    EXPECT_EQ(child<QStatusBar>("StatusBar1")->font().pointSizeF(), QApplication::font().pointSizeF());
}

TEST_F(MainWindowTest, ClientAreaIs779By506BelowTheMenuBarAndFixed) {
    ASSERT_EQ(QFontMetrics(window->font()).height(), TFormTeskTransmissao::kDesignTextHeight);
    const QMenuBar* menu = child<QMenuBar>("MainMenu1");
    // The menu bar follows the application's font, so its height is read from the widget and not
    // written down as a number.
    EXPECT_EQ(clientArea(*window)->geometry(), QRect(0, menu->height(), 779, 506));
    EXPECT_EQ(window->size(), QSize(779, 506 + menu->height()));
    // Equal minimum and maximum sizes are what keeps the window fixed; the resize at the end is
    // clamped to them and changes nothing.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);

    window->resize(900, 700);
    EXPECT_EQ(window->size(), QSize(779, 506 + menu->height()));
}

TEST_F(MainWindowTest, ComponentsStandWhereTheLayoutPutsThem) {
    ASSERT_EQ(QFontMetrics(window->font()).height(), TFormTeskTransmissao::kDesignTextHeight);
    // Each place is x, y, width and height within the client area. The hidden RichEdit1 is listed
    // too, since it keeps its geometry without being shown.
    struct Place {
        const char* name;
        QRect rect;
    };
    const std::vector<Place> places = {
        {"ToolBar1", {0, 0, 779, 34}},
        {"memDcr", {8, 64, 761, 109}},
        {"memEmQue", {8, 194, 761, 41}},
        {"memAdquire", {8, 257, 761, 41}},
        {"memEscritura", {8, 318, 761, 41}},
        {"memImportancia", {8, 381, 761, 41}},
        {"edtTransm", {72, 430, 315, 21}},
        {"edtAdq", {454, 430, 315, 21}},
        {"edtTitular", {72, 456, 315, 21}},
        {"StatusBar1", {0, 487, 779, 19}},
        {"edtDia", {454, 456, 33, 21}},
        {"cbxMes", {490, 456, 103, 21}},
        {"edtAno", {595, 456, 41, 21}},
        {"RichEdit1", {368, 40, 49, 17}},
        // The toolbar's buttons: 34 by 30 side by side, under the etched line.
        {"ToolButton1", {0, 2, 34, 30}},
        {"ToolButton3", {34, 2, 34, 30}},
        {"ToolButton2", {68, 2, 34, 30}},
    };
    for (const Place& place : places) {
        const QWidget* widget = child<QWidget>(place.name);
        ASSERT_NE(widget, nullptr) << place.name;
        EXPECT_EQ(inClient(*window, widget), place.rect) << place.name;
    }
}

TEST_F(MainWindowTest, LabelsFitTheirCaptionsAndStandByTheirFields) {
    struct Caption {
        const char* label;
        QString text;
        int top;
        int lines;
        // Left-aligned labels start at x; right-aligned ones end 3 pixels before their field.
        bool right;
        // For a right-aligned label this is the first column after its box: a field at 72 gives
        // 69.
        int edge;
    };
    const std::vector<Caption> captions = {
        {"Label1", QStringLiteral("Características, confrontações e localizações"), 48, 1, false, 8},
        {"Label2", QStringLiteral("em que"), 178, 1, false, 8},
        {"Label3", QStringLiteral("adquire de"), 241, 1, false, 8},
        {"Label4", QStringLiteral("por escritura de"), 302, 1, false, 8},
        {"Label5", QStringLiteral("pela importância de"), 365, 1, false, 8},
        {"Label6", QStringLiteral("Transmitente"), 433, 1, true, 72 - 3},
        {"Label7", QStringLiteral("Adquirente"), 433, 1, true, 454 - 3},
        {"Label8", QStringLiteral("Titular do\u00a0\nCartório"), 451, 2, true, 72 - 3},
        {"Label9", QStringLiteral("Data"), 459, 1, true, 454 - 3},
    };
    const QFontMetrics metrics(window->font());
    for (const Caption& caption : captions) {
        const QLabel* label = child<QLabel>(caption.label);
        ASSERT_NE(label, nullptr) << caption.label;
        EXPECT_EQ(label->text(), caption.text) << caption.label;
        EXPECT_FALSE(label->wordWrap()) << caption.label;
        const QRect box = inClient(*window, label);
        EXPECT_EQ(box.top(), caption.top) << caption.label;
        // 13 pixels for each line of text, so the two lines of Label8 make 26.
        EXPECT_EQ(box.height(), caption.lines * 13) << caption.label;
        // left + width is used because QRect::right() is one less than the edge meant here.
        EXPECT_EQ(caption.right ? box.left() + box.width() : box.left(), caption.edge) << caption.label;
        // The text up to the first line break, or the whole caption if it has none. For Label8
        // that is the line with the trailing no-break space, which sets the width of the box.
        const QString widest = caption.text.section(QLatin1Char('\n'), 0, 0);
        EXPECT_EQ(box.width(), metrics.horizontalAdvance(widest)) << caption.label;
    }
}

TEST_F(MainWindowTest, Label8ShowsTwoRightAlignedLinesTheFirstEndingOneBlankShort) {
    QLabel* label = child<QLabel>("Label8");
    const QImage picture = label->grab().toImage();
    // The last column with ink in each 13-pixel line.
    const auto inkEnd = [&picture](int top) {
        // Goes from the right edge inwards and stops at the first column with a dark pixel. Grey
        // values of 128 and above do not count, which leaves out the faint fringe of smoothed
        // letters; -1 means a line without ink.
        for (int x = picture.width() - 1; x >= 0; --x)
            for (int y = top; y < top + 13; ++y)
                if (qGray(picture.pixel(x, y)) < 128) return x;
        return -1;
    };
    const int first = inkEnd(0);
    const int second = inkEnd(13);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // Both lines end in "o", so their ink ends differ by the blank alone.
    EXPECT_EQ(second - first, QFontMetrics(label->font()).horizontalAdvance(QLatin1Char(' ')));
    // The second line's ink must reach the last three columns, which shows that the text is
    // aligned to the right and not merely offset by a blank.
    EXPECT_GE(second, picture.width() - 3);
}

TEST_F(MainWindowTest, ToolbarShowsThreeFlatImageButtonsWithHints) {
    struct Button {
        const char* name;
        const char* hint;
        const char* image;
    };
    for (const Button& button :
         {Button{"ToolButton1", "Imprimir", "imprimir"}, Button{"ToolButton3", "Limpar", "limpar"},
          Button{"ToolButton2", "Fechar", "fechar"}}) {
        const QToolButton* tool = child<QToolButton>(button.name);
        ASSERT_NE(tool, nullptr) << button.name;
        EXPECT_EQ(tool->toolTip(), QString::fromLatin1(button.hint)) << button.name;
        // In milliseconds, as is the wake-up delay of 500 checked below.
        EXPECT_EQ(tool->toolTipDuration(), 2500) << button.name;
        EXPECT_TRUE(tool->text().isEmpty()) << button.name;
        EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonIconOnly) << button.name;
        EXPECT_TRUE(tool->autoRaise()) << button.name;
        EXPECT_FALSE(tool->isCheckable()) << button.name;
        EXPECT_EQ(tool->iconSize(), QSize(22, 22)) << button.name;
        // Images of different formats do not compare equal even if they look the same, so both
        // sides are converted to one format before the comparison.
        const QImage shown =
            tool->icon().pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage resource = QImage(QStringLiteral(":/ImageList1/%1.png").arg(QLatin1String(button.image)))
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(resource.isNull()) << button.image;
        EXPECT_EQ(shown, resource) << button.name;
        // Without a focus policy a mouse click on a button leaves the focus in the field being
        // edited.
        EXPECT_EQ(tool->focusPolicy(), Qt::NoFocus) << button.name;
        // The tool is passed along so that a style which answers differently for single widgets is
        // asked about this one.
        EXPECT_EQ(tool->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, tool), 500)
            << button.name;
    }
    // Only the toolbar's buttons have hints.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->toolTip().isEmpty()) {
            EXPECT_TRUE(widget->objectName().startsWith(QLatin1String("ToolButton")))
                << widget->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowTest, ToolbarDrawsAnEtchedLineAlongItsTopOnly) {
    QToolBar* toolbar = child<QToolBar>("ToolBar1");
    const QImage picture = toolbar->grab().toImage();
    const QPalette palette = toolbar->palette();
    // The buttons end at x = 102 and the bar is 779 wide, so column 769 shows only the bar's own
    // background.
    const int x = picture.width() - 10;  // right of the buttons
    EXPECT_EQ(picture.pixel(x, 0), palette.dark().color().rgb());
    EXPECT_EQ(picture.pixel(x, 1), palette.light().color().rgb());
    // From the third row to the last the column must be plain button colour, which rules out a
    // second line along the bottom edge.
    for (int y = 2; y < picture.height(); ++y)
        EXPECT_EQ(picture.pixel(x, y), palette.button().color().rgb()) << "row " << y;
}

TEST_F(MainWindowTest, MenuArquivoHoldsImprimirLimparSairWithoutShortcutsOrIcons) {
    const QMenuBar* bar = child<QMenuBar>("MainMenu1");
    ASSERT_EQ(bar->actions().size(), 1);
    const QMenu* menu = child<QMenu>("Arquivo1");
    // The bar's single entry must be this menu's own action, not just another one with the same
    // caption.
    EXPECT_EQ(bar->actions().first(), menu->menuAction());
    EXPECT_EQ(menu->title(), QStringLiteral("&Arquivo"));
    const QList<QAction*> items = menu->actions();
    // A separator is an action too and would raise this count.
    ASSERT_EQ(items.size(), 3);
    // The ampersand marks the letter for keyboard access in the menu; it is part of the text and
    // does not count as a shortcut, so the shortcuts below are still empty.
    const QStringList captions = {QStringLiteral("&Imprimir"), QStringLiteral("&Limpar"),
                                  QStringLiteral("&Sair")};
    const QStringList names = {QStringLiteral("Imprimir1"), QStringLiteral("Limpar1"),
                               QStringLiteral("Sair1")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->objectName(), names[i]);
        EXPECT_EQ(items[i]->text(), captions[i]);
        EXPECT_TRUE(items[i]->shortcut().isEmpty()) << i;
        EXPECT_TRUE(items[i]->icon().isNull()) << i;
        EXPECT_FALSE(items[i]->isCheckable()) << i;
        EXPECT_FALSE(items[i]->isSeparator()) << i;
    }
}

TEST_F(MainWindowTest, StatusBarIsEmptyWithoutSizeGrip) {
    const QStatusBar* status = child<QStatusBar>("StatusBar1");
    EXPECT_TRUE(status->currentMessage().isEmpty());
    EXPECT_FALSE(status->isSizeGripEnabled());
    EXPECT_EQ(status->focusPolicy(), Qt::NoFocus);
    // Hovering a hint shows no status text.
    QHoverEvent hover(QEvent::HoverEnter, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
    // sendEvent delivers at once, so the status bar can be read on the next line without running
    // the event loop.
    QApplication::sendEvent(child<QToolButton>("ToolButton1"), &hover);
    EXPECT_TRUE(status->currentMessage().isEmpty());
}

TEST_F(MainWindowTest, CentredOnThePrimaryScreenWhenFirstShownOnly) {
    // This is the whole screen, not the part left free by panels; the window is centred with its
    // frame included.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect outer = window->frameGeometry();
    EXPECT_EQ(outer.topLeft(), QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                                      screen.y() + (screen.height() - outer.height()) / 2));

    window->hide();
    // Moved while hidden, so that centring again on the second show would be visible. move places
    // the frame's corner, which is why frameGeometry is compared afterwards.
    window->move(3, 4);
    window->show();
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(3, 4));
}

TEST(CentredOrigin, DropsTheRemainderOfEachHalf) {
    // The difference is halved, not each size: (800 - 785) / 2 = 7 and (600 - 547) / 2 = 26.
    // Halving first would give 400 - 392 = 8.
    EXPECT_EQ(TFormTeskTransmissao::centredOrigin(QRect(0, 0, 800, 600), QSize(785, 547)), QPoint(7, 26));
    EXPECT_EQ(TFormTeskTransmissao::centredOrigin(QRect(0, 0, 1024, 768), QSize(786, 548)), QPoint(119, 110));
    // The screen's own origin is added: 1920 + (1280 - 786) / 2 = 2167.
    EXPECT_EQ(TFormTeskTransmissao::centredOrigin(QRect(1920, 0, 1280, 1024), QSize(786, 548)),
              QPoint(2167, 238));
}

TEST(ScaledToTextHeight, ScalesEdgesByTheTextHeightRounded) {
    struct Case {
        int textHeight;
        QRect design;
        QRect expected;
    };
    // The edges are rounded and the size follows from them, so neighbours share an edge. At height
    // 12 the edge at 34 becomes 31 and the one at 68 becomes 63: the first button is 31 wide, the
    // second 32, with no gap between them.
    const std::vector<Case> cases = {
        {13, {8, 64, 761, 109}, {8, 64, 761, 109}},
        // 16/13: left 9.85 -> 10, right 946.5 -> 946, top 78.8 -> 79, bottom 212.9 -> 213.
        {16, {8, 64, 761, 109}, {10, 79, 936, 134}},
        {16, {0, 0, 779, 506}, {0, 0, 959, 623}},
        // 26/13 doubles everything.
        {26, {454, 456, 33, 21}, {908, 912, 66, 42}},
        // 12/13: the 34-pixel toolbar buttons at 0 and 34 stay adjacent.
        {12, {0, 2, 34, 30}, {0, 2, 31, 28}},
        {12, {34, 2, 34, 30}, {31, 2, 32, 28}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFormTeskTransmissao::scaledToTextHeight(c.design, c.textHeight), c.expected)
            << c.textHeight << " " << c.design.x() << "," << c.design.y();
}

TEST_F(MainWindowTest, FocusStartsInMemDcrAndTabGoesAroundInOrder) {
    const QStringList order = {"memDcr",         "memEmQue",  "memAdquire", "memEscritura",
                               "memImportancia", "edtTransm", "edtAdq",     "edtTitular",
                               "edtDia",         "cbxMes",    "edtAno"};
    // The focus widget is dereferenced from here on, so the test stops if there is none.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), order.first());

    // Runs one step past the last name: the eleventh Tab must wrap from edtAno to memDcr, which
    // the remainder expresses.
    for (int i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), order[i % order.size()]) << "Tab " << i;
    }
    // The focus is back on memDcr here, so the first step backwards must wrap to edtAno and the
    // last one returns to memDcr.
    for (int i = order.size() - 1; i >= 0; --i) {
        // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), order[i]) << "Shift+Tab to " << i;
    }
    // Tab inserted nothing anywhere.
    EXPECT_TRUE(window->memDcr->wholeText().isEmpty());
}

TEST_F(MainWindowTest, HiddenMemoAndBarsNeverTakeTheFocus) {
    const Memo* hidden = child<Memo>("RichEdit1");
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(hidden->maxLength(), 0);
    EXPECT_EQ(hidden->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(child<QToolBar>("ToolBar1")->focusPolicy(), Qt::NoFocus);
    // There are eleven stops, so thirty Tabs go round more than twice and would reach a widget
    // that had slipped into the chain.
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus->inherits("QLineEdit") || focus->inherits("Memo") || focus->inherits("QComboBox"))
            << focus->objectName().toStdString();
        EXPECT_NE(focus, hidden);
    }
}

TEST_F(MainWindowTest, TabIntoANameSelectsItAClickSelectsNothing) {
    window->edtTransm->setText(QStringLiteral("Fulano de Tal"));
    // memImportancia comes just before edtTransm in the tab order, so one Tab enters the name
    // field by keyboard.
    window->memImportancia->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window->memImportancia, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->edtTransm);
    EXPECT_EQ(window->edtTransm->selectedText(), QStringLiteral("Fulano de Tal"));

    // The focus leaves the field first, so that it is the click that brings it back.
    window->memDcr->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(window->edtTransm, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_EQ(QApplication::focusWidget(), window->edtTransm);
    EXPECT_FALSE(window->edtTransm->hasSelectedText());
}

TEST_F(MainWindowTest, TabIntoAMemoSelectsNothingAndKeepsTheCaret) {
    Memo* memo = window->memEmQue;
    memo->setPlainText(QStringLiteral("vende o imóvel"));
    // textCursor returns a copy; the new position reaches the memo only through setTextCursor.
    QTextCursor caret = memo->textCursor();
    // Position 5 is after "vende", neither the start nor the end, so a caret reset to either would
    // show.
    caret.setPosition(5);
    memo->setTextCursor(caret);
    window->memDcr->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window->memDcr, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), memo);
    EXPECT_FALSE(memo->textCursor().hasSelection());
    EXPECT_EQ(memo->textCursor().position(), 5);
}

TEST_F(MainWindowTest, EnterStartsALineInAMemoAndAddsNothingToAnEdit) {
    window->memImportancia->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(window->memImportancia, QStringLiteral("R$ 1.000,00"));
    QTest::keyClick(window->memImportancia, Qt::Key_Return);
    QTest::keyClicks(window->memImportancia, QStringLiteral("(mil reais)"));
    // The line break typed with Return comes out of wholeText as "\r\n".
    EXPECT_EQ(window->memImportancia->wholeText(), QStringLiteral("R$ 1.000,00\r\n(mil reais)"));

    window->edtTransm->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(window->edtTransm, QStringLiteral("Fulano"));
    // Key_Return is the main key and Key_Enter the one on the number pad; neither may change the
    // text or move the focus.
    QTest::keyClick(window->edtTransm, Qt::Key_Return);
    QTest::keyClick(window->edtTransm, Qt::Key_Enter);
    EXPECT_EQ(window->edtTransm->text(), QStringLiteral("Fulano"));
    EXPECT_EQ(QApplication::focusWidget(), window->edtTransm);
}

// The clear command, from the tool button "Limpar" and from the menu item "&Limpar".
class ClearCommand : public MainWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    // True stands for the tool button, false for the menu item. Both calls run the command before
    // they return, so the result can be checked straight afterwards.
    void choose() {
        if (GetParam())
            child<QToolButton>("ToolButton3")->click();
        else
            child<QAction>("Limpar1")->trigger();
    }
};

TEST_P(ClearCommand, EmptiesTextsAndNamesKeepsDateAndFocus) {
    // Two lines in each memo, so that the block count below can tell a cleared memo from one that
    // kept an empty line.
    for (Memo* memo :
         {window->memDcr, window->memEmQue, window->memAdquire, window->memEscritura, window->memImportancia})
        memo->setPlainText(QStringLiteral("primeira linha\nsegunda linha"));
    for (QLineEdit* name : {window->edtTransm, window->edtAdq, window->edtTitular})
        name->setText(QStringLiteral("Fulano"));
    // The clerk changed the date.
    window->edtDia->setText(QStringLiteral("xy"));
    // The index counts from zero, so 5 is the sixth month, "Junho".
    window->cbxMes->setCurrentIndex(5);
    window->edtAno->setText(QStringLiteral("1999"));
    // The focus is put in one of the memos that get emptied, the case where clearing could most
    // easily disturb it.
    window->memAdquire->setFocus(Qt::OtherFocusReason);

    choose();

    for (Memo* memo : {window->memDcr, window->memEmQue, window->memAdquire, window->memEscritura,
                       window->memImportancia}) {
        EXPECT_TRUE(memo->wholeText().isEmpty()) << memo->objectName().toStdString();
        // An empty text document still has one block, so 1 is the lowest count possible.
        EXPECT_EQ(memo->document()->blockCount(), 1) << memo->objectName().toStdString();
    }
    for (QLineEdit* name : {window->edtTransm, window->edtAdq, window->edtTitular})
        EXPECT_TRUE(name->text().isEmpty()) << name->objectName().toStdString();
    EXPECT_EQ(window->edtDia->text(), QStringLiteral("xy"));
    EXPECT_EQ(window->cbxMes->currentText(), QStringLiteral("Junho"));
    EXPECT_EQ(window->edtAno->text(), QStringLiteral("1999"));
    EXPECT_EQ(QApplication::focusWidget(), window->memAdquire);

    // Clearing empty fields changes nothing and shows nothing.
    choose();
    EXPECT_TRUE(window->memDcr->wholeText().isEmpty());
    // A message box would be modal, so no active modal widget means that nothing was asked or
    // reported.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Bool() supplies false and true, so the test runs once by each route.
INSTANTIATE_TEST_SUITE_P(ToolButtonAndMenuItem, ClearCommand, ::testing::Bool());

// The ways of closing the main window: each asks the application to end and leaves the window up.
class CloseCommand : public MainWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CloseCommand, EndsTheRunLoopWithoutHidingTheWindow) {
    const QString way = QString::fromLatin1(GetParam());
    window->memDcr->setPlainText(QStringLiteral("texto que se perde"));
    // The application's own run loop, as the program runs it. A loop of the test's own would not
    // do: asking the application to end leaves every loop started later in the process returning
    // at once, until the application's run loop starts afresh, so a second close in the same
    // process would find its loop ended before it began.
    bool ended = false;
    // The timer fires only once exec is running. Asking to end before that would have no effect on
    // a loop that has not started. The local variables are captured by reference, which holds
    // because exec returns before they go out of scope.
    QTimer::singleShot(0, window.get(), [&] {
        if (way == QLatin1String("Sair1"))
            child<QAction>("Sair1")->trigger();
        else if (way == QLatin1String("ToolButton2"))
            child<QToolButton>("ToolButton2")->click();
        else
            window->close();  // the close box, Alt+F4, the system menu
    });
    // If closing does not end the loop, this does, with code 1, so the test fails instead of
    // hanging.
    QTimer::singleShot(testing_support::budgetMs(5000), qApp, [] { QCoreApplication::exit(1); });
    // An ordinary quit returns 0 and the time limit returns 1, so the exit code tells which of
    // them ended the loop.
    ended = QApplication::exec() == 0;
    EXPECT_TRUE(ended) << "the run loop did not end";
    // Ending the run loop must not hide or close the window.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a question was asked";
}

// "closeBox" matches neither name compared in the test, so it falls through to window->close().
INSTANTIATE_TEST_SUITE_P(SairFecharCloseBox, CloseCommand,
                         ::testing::Values("Sair1", "ToolButton2", "closeBox"));

TEST_F(MainWindowTest, CloseEventIsRefusedSoTheWindowStaysUntilTheEnd) {
    // A new event counts as accepted, so finding it refused afterwards shows that the window's
    // handler turned it down.
    QCloseEvent event;
    QApplication::sendEvent(window.get(), &event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_TRUE(window->isVisible());
}

TEST(ProgramImages, ReadOnlyPngsAndGiveNothingForOtherFiles) {
    EXPECT_EQ(programimages::readPng(QStringLiteral(":/MAINICON/tesktr.png")).size(), QSize(32, 32));
    // Failure is reported as a null image, for another extension as well as for a missing PNG.
    EXPECT_TRUE(programimages::readPng(QStringLiteral(":/MAINICON/tesktr.svg")).isNull());
    EXPECT_TRUE(programimages::readPng(QStringLiteral(":/ImageList1/missing.png")).isNull());
    // toolbarImage takes the bare picture name, without folder or extension, and also answers an
    // unknown name with a null result.
    EXPECT_TRUE(programimages::toolbarImage(QStringLiteral("missing")).isNull());
    EXPECT_FALSE(programimages::toolbarImage(QStringLiteral("fechar")).isNull());
}
