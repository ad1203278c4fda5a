#include "prTeskTr.h"
#include "prTeskTr_p.h"

#include "application.h"
#include "memo.h"
#include "monthlist.h"
#include "programimages.h"
#include "toolbar.h"
#include "ui_prTeskTr.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QToolButton>
#include <QWindow>

namespace {

// The layout's numbers and the window font hold at this density.
constexpr int kDesignDotsPerInch = 96;
constexpr int kDesignFontPixels = 11;

// value * numerator / denominator, rounded half away from zero.
int mulDiv(int value, int numerator, int denominator) {
    const qint64 product = qint64(value) * numerator;
    const qint64 half = denominator / 2;
    return int(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

// The system's font, set so that the window's own font does not reach the widget.
QFont systemFont() {
    QFont font = QApplication::font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

}  // namespace

std::function<QDate()>& prTeskTr::detail::today() {
    static std::function<QDate()> source = [] { return QDate::currentDate(); };
    return source;
}

TFormTeskTransmissao::TFormTeskTransmissao(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TFormTeskTransmissao>()) {
    ui->setupUi(this);
    // The form holds the twelve names with none selected, until FormCreate selects today's month.
    ui->cbxMes->setCurrentIndex(-1);

    memDcr = ui->memDcr;
    memEmQue = ui->memEmQue;
    memAdquire = ui->memAdquire;
    memEscritura = ui->memEscritura;
    memImportancia = ui->memImportancia;
    edtTransm = ui->edtTransm;
    edtAdq = ui->edtAdq;
    edtTitular = ui->edtTitular;
    edtDia = ui->edtDia;
    cbxMes = ui->cbxMes;
    edtAno = ui->edtAno;

    // A fixed single border with the system menu, minimize and close, and no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    applyFonts();
    scaleLayout(QFontMetrics(font()).height());
    fitLabelsToCaptions();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // ImageList1, in the order of the buttons' image indexes.
    ui->ToolButton1->setIcon(programimages::toolbarImage(QStringLiteral("imprimir")));
    ui->ToolButton3->setIcon(programimages::toolbarImage(QStringLiteral("limpar")));
    ui->ToolButton2->setIcon(programimages::toolbarImage(QStringLiteral("fechar")));
    for (QToolButton* button : {ui->ToolButton1, ui->ToolButton3, ui->ToolButton2})
        EtchedToolBar::useHintTiming(button);

    connectCommands();
    memDcr->setFocus(Qt::OtherFocusReason);

    framework::guarded([this] { FormCreate(); });
}

TFormTeskTransmissao::~TFormTeskTransmissao() = default;

QFont TFormTeskTransmissao::windowFont(qreal dotsPerInch) {
    QFont font;
    // Of the fonts at hand, DejaVu Sans Condensed comes closest to "MS Sans Serif": 13 pixels
    // of text height and much the same widths at 11 pixels.
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(mulDiv(kDesignFontPixels, qRound(dotsPerInch), kDesignDotsPerInch));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

QRect TFormTeskTransmissao::scaledToTextHeight(const QRect& designRect, int textHeight) {
    // Edges are scaled, not sizes, so that neighbours stay neighbours.
    const int left = mulDiv(designRect.x(), textHeight, kDesignTextHeight);
    const int top = mulDiv(designRect.y(), textHeight, kDesignTextHeight);
    const int right = mulDiv(designRect.x() + designRect.width(), textHeight, kDesignTextHeight);
    const int bottom = mulDiv(designRect.y() + designRect.height(), textHeight, kDesignTextHeight);
    return QRect(left, top, right - left, bottom - top);
}

QPoint TFormTeskTransmissao::centredOrigin(const QRect& screen, const QSize& outerSize) {
    return QPoint(screen.x() + (screen.width() - outerSize.width()) / 2,
                  screen.y() + (screen.height() - outerSize.height()) / 2);
}

void TFormTeskTransmissao::applyFonts() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    setFont(windowFont(screen ? screen->logicalDotsPerInchY() : kDesignDotsPerInch));
    ui->MainMenu1->setFont(systemFont());
    ui->StatusBar1->setFont(systemFont());
}

void TFormTeskTransmissao::scaleLayout(int textHeight) {
    QSize client(779, 506);
    if (textHeight != kDesignTextHeight) {
        const QRect scaledClient = scaledToTextHeight(QRect(QPoint(0, 0), client), textHeight);
        client = scaledClient.size();
        const auto scale = [textHeight](QWidget* widget) {
            widget->setGeometry(scaledToTextHeight(widget->geometry(), textHeight));
        };
        for (QWidget* widget : ui->clientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            scale(widget);
        // The toolbar lays its buttons out side by side at their fixed size.
        for (QToolButton* button : {ui->ToolButton1, ui->ToolButton3, ui->ToolButton2})
            button->setFixedSize(
                scaledToTextHeight(QRect(QPoint(0, 0), button->minimumSize()), textHeight).size());
    }
    ui->clientArea->setFixedSize(client);
}

void TFormTeskTransmissao::fitLabelsToCaptions() {
    // Each label is as large as its caption; a right-aligned one keeps its right edge. Label8's
    // first line ends in a no-break space: a right-aligned label would drop a plain trailing
    // blank, and the blank counts in the caption's width, so "Titular do" ends one blank short of
    // "Cartório".
    for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6, ui->Label7,
                          ui->Label8, ui->Label9}) {
        const QFontMetrics metrics(label->font());
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        int width = 0;
        for (const QString& line : lines) width = qMax(width, metrics.horizontalAdvance(line));
        const QRect box = label->geometry();
        const int left = label->alignment() & Qt::AlignRight ? box.x() + box.width() - width : box.x();
        label->setGeometry(left, box.y(), width, int(lines.size()) * metrics.height());
    }
}

void TFormTeskTransmissao::connectCommands() {
    // Every command runs guarded: an error escaping it goes to the default error handler.
    using Handler = void (TFormTeskTransmissao::*)();
    const auto guardedCall = [this](Handler handler) {
        return [this, handler] { framework::guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(ui->ToolButton1, &QToolButton::clicked, this,
            guardedCall(&TFormTeskTransmissao::ToolButton1Click));
    connect(ui->Imprimir1, &QAction::triggered, this, guardedCall(&TFormTeskTransmissao::ToolButton1Click));
    connect(ui->ToolButton3, &QToolButton::clicked, this,
            guardedCall(&TFormTeskTransmissao::ToolButton3Click));
    connect(ui->Limpar1, &QAction::triggered, this, guardedCall(&TFormTeskTransmissao::ToolButton3Click));
    connect(ui->ToolButton2, &QToolButton::clicked, this,
            guardedCall(&TFormTeskTransmissao::ToolButton2Click));
    connect(ui->Sair1, &QAction::triggered, this, guardedCall(&TFormTeskTransmissao::Sair1Click));
}

void TFormTeskTransmissao::Sair1Click() {
    close();
}

void TFormTeskTransmissao::ToolButton2Click() {
    close();
}

void TFormTeskTransmissao::FormCreate() {
    // One reading of the clock: day, month and year always name the same date.
    const QDate date = prTeskTr::detail::today()();
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        throw framework::Error(QStringLiteral("Invalid argument to date encode"));
    // ASCII digits with leading zeros, whatever the regional settings say.
    edtDia->setText(QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')));
    edtAno->setText(QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')));
    cbxMes->setCurrentIndex(date.month() - 1);
}

void TFormTeskTransmissao::ToolButton3Click() {
    memDcr->clear();
    memEmQue->clear();
    memAdquire->clear();
    memEscritura->clear();
    memImportancia->clear();
    edtTransm->clear();
    edtAdq->clear();
    edtTitular->clear();
}

void TFormTeskTransmissao::showEvent(QShowEvent* event) {
    // Centred on the primary screen the first time only; afterwards it stays where it is put.
    if (placement_ == Placement::NotYet) {
        placement_ = Placement::Centring;
        centre();
    }
    QMainWindow::showEvent(event);
}

void TFormTeskTransmissao::changeEvent(QEvent* event) {
    // The window manager's frame may be known only once the window is on the screen: at the first
    // activation the window is centred again if its frame turned out other than assumed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && placement_ == Placement::Centring) {
        placement_ = Placement::Placed;
        if (outerSize() != centredOuterSize_) centre();
    }
    QMainWindow::changeEvent(event);
}

QSize TFormTeskTransmissao::outerSize() const {
    if (const QWindow* handle = windowHandle()) {
        const QMargins frame = handle->frameMargins();
        return size().grownBy(frame);
    }
    return frameGeometry().size();
}

void TFormTeskTransmissao::centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    centredOuterSize_ = outerSize();
    move(centredOrigin(screen->geometry(), centredOuterSize_));
}

void TFormTeskTransmissao::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (framework::Application* application = framework::Application::instance())
        application->terminate();
    else
        QCoreApplication::exit(0);  // quit() would first ask this window to close, and it refuses
}
