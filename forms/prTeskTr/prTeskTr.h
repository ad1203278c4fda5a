#pragma once
// The main window: the clerk types the particulars of one transfer of property into it and, from
// its toolbar or its menu "&Arquivo", prints the transfer form, clears the texts or closes the
// program. Its components, places, limits and captions come from the Designer form prTeskTr.ui.
//
// The window's 33 components keep their names: the widgets and actions carry them as object names
// (FormTeskTransmissao itself, MainMenu1, Arquivo1, Imprimir1, Limpar1, Sair1, ToolBar1, ToolButton1 to 3,
// Label1 to 9, the fields below, StatusBar1, RichEdit1); ImageList1 is the resource folder ":/ImageList1"
// that holds the three toolbar images; XPManifest1 has no counterpart at run time: the visual-styles manifest
// it stood for is part of the Windows resource script of the program.

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>

class QCloseEvent;
class QLineEdit;
class QShowEvent;
class Memo;
class MonthList;

namespace Ui {
class TFormTeskTransmissao;
}

class TFormTeskTransmissao : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window from its form and runs FormCreate; an error in FormCreate goes to the
    // default error handler and the window is still made.
    explicit TFormTeskTransmissao(QWidget* parent = nullptr);
    ~TFormTeskTransmissao() override;

    // The layout's numbers hold for a window font whose text is 13 pixels high.
    static constexpr int kDesignTextHeight = 13;

    // The window's font: a sans-serif stand-in for "MS Sans Serif" 11 pixels high at 96 dots per
    // inch, its height scaled with the screen's dots per inch.
    static QFont windowFont(qreal dotsPerInch);

    // A place and size of the layout for a window font whose text is textHeight pixels high.
    static QRect scaledToTextHeight(const QRect& designRect, int textHeight);

    // Where a window of the given outer size stands when centred on the screen: half of each
    // difference, the remainder dropped.
    static QPoint centredOrigin(const QRect& screen, const QSize& outerSize);

    // The fields that the commands read and write.
    Memo* memDcr = nullptr;
    Memo* memEmQue = nullptr;
    Memo* memAdquire = nullptr;
    Memo* memEscritura = nullptr;
    Memo* memImportancia = nullptr;
    QLineEdit* edtTransm = nullptr;
    QLineEdit* edtAdq = nullptr;
    QLineEdit* edtTitular = nullptr;
    QLineEdit* edtDia = nullptr;
    MonthList* cbxMes = nullptr;
    QLineEdit* edtAno = nullptr;

public slots:
    // The close command of the menu item "&Sair".
    void Sair1Click();
    // The close command of the tool button "Fechar".
    void ToolButton2Click();
    // The print command: the tool button "Imprimir" and the menu item "&Imprimir".
    void ToolButton1Click();
    // Puts today's date into the day, month and year fields. Throws framework::Error
    // "Invalid argument to date encode", before setting any field, for a date outside the years
    // 1 to 9999.
    void FormCreate();
    // The clear command: empties the five texts and the three names; the date and the focus stay.
    void ToolButton3Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Closing the window ends the application without a question; the window itself stays until
    // the application has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    void applyFonts();
    void scaleLayout(int textHeight);
    void fitLabelsToCaptions();
    void connectCommands();

    std::unique_ptr<Ui::TFormTeskTransmissao> ui;
    QSize outerSize() const;
    void centre();

    enum class Placement { NotYet, Centring, Placed };
    Placement placement_ = Placement::NotYet;
    QSize centredOuterSize_;
};
