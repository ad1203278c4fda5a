/*
 * Supplies the benchmarks with form input and runs the print path on it without opening a window.
 * One builder returns an everyday deed, the other fills the fields to the main window's limits.
 * The print function turns such an input into composed texts, puts them into a temporary report
 * form and generates its page into the caller's store. Failures surface as exceptions, so no
 * benchmark goes on to measure a missing page or emblem.
 */
#include "clerkinput.h"

#include "composition.h"
#include "label.h"
#include "pagecanvas.h"
#include "quickrep.h"
#include "richtext.h"
#include "rlTeskTr.h"

#include <QFile>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

// Two characters, which is what lets a joined description match the limit's way of counting a line
// break.
const QString kCrLf = QStringLiteral("\r\n");

// Repeats words until the text holds exactly length characters.
QString filled(const QString& words, int length) {
    // Whole copies are appended until the text is long enough, then the surplus is cut: 58
    // characters of words and a length of 70 give two copies, 116, cut to 70. The words must not
    // be empty, or the loop would never end; a length of 0 gives an empty text.
    QString text;
    while (text.size() < length) text += words;
    text.truncate(length);
    return text;
}

}  // namespace

ClerkInput ClerkInput::typical() {
    ClerkInput in;
    // Six paragraphs joined by five breaks, with none after the last.
    in.dcr =
        QStringList{
            QStringLiteral(
                "Um terreno urbano com a área de 360,00 m² (trezentos e sessenta metros quadrados), "
                "situado na Rua das Palmeiras, n.º 125, Bairro Centro, nesta cidade, lote n.º 07 da "
                "quadra n.º 12 do loteamento Jardim Ravento, com as seguintes confrontações:"),
            QStringLiteral("frente, 12,00 m para a Rua das Palmeiras;"),
            QStringLiteral("fundos, 12,00 m confrontando com o lote n.º 14;"),
            QStringLiteral("lado direito, 30,00 m confrontando com o lote n.º 08;"),
            QStringLiteral("lado esquerdo, 30,00 m confrontando com o lote n.º 06."),
            QStringLiteral("Sobre o terreno existe uma casa residencial de alvenaria, coberta de telhas, com "
                           "área construída de 98,50 m², contendo sala, três quartos, cozinha, banheiro e "
                           "área de serviço. Inscrição imobiliária n.º 01.02.012.0007.001, matrícula n.º "
                           "4.321 do Cartório de Registro Geral de Imóveis da Comarca."),
        }
            .join(kCrLf);
    in.emQue =
        QStringLiteral("José da Silva Pereira, brasileiro, casado, comerciante, residente nesta cidade");
    in.adquire = QStringLiteral(
        "Maria Aparecida Souza Lima, brasileira, solteira, professora, residente "
        "na Rua do Comércio, n.º 40, nesta cidade");
    in.escritura = QStringLiteral("compra e venda lavrada neste Cartório, livro n.º 85, folhas 112");
    in.importancia = QStringLiteral("R$ 185.000,00 (cento e oitenta e cinco mil reais)");
    in.transm = QStringLiteral("José da Silva Pereira");
    in.adq = QStringLiteral("Maria Aparecida Souza Lima");
    in.titular = QStringLiteral("Antônio Carlos Ferreira");
    in.day = QStringLiteral("07");
    in.month = QStringLiteral("Março");
    in.year = QStringLiteral("2024");
    return in;
}

ClerkInput ClerkInput::longest() {
    // The main window's limits: 2006 for the description, 472 for the three middle texts, 300 for
    // the price and 70 for each name; a line break counts two.
    const QString words = QStringLiteral("confrontando com terreno de propriedade de João Gonçalves ");
    ClerkInput in;
    QStringList lines;
    int length = 0;
    // Each full line costs 40 characters plus 2 for the break after it. The loop stops after 47
    // lines at 1974, since another 42 would make 2016.
    while (length + 40 + 2 <= 2006) {
        lines << filled(words, 40);
        length += 42;
    }
    // The last line takes what is left, 2006 - 1974 = 32 characters, and has no break after it, so
    // the joined text is exactly 2006 long.
    lines << filled(words, 2006 - length);
    in.dcr = lines.join(kCrLf);
    in.emQue = filled(words, 472);
    in.adquire = filled(words, 472);
    in.escritura = filled(words, 472);
    in.importancia = filled(words, 300);
    in.transm = filled(words, 70);
    in.adq = filled(words, 70);
    in.titular = filled(words, 70);
    in.day = QStringLiteral("28");
    in.month = QStringLiteral("Fevereiro");
    in.year = QStringLiteral("2024");
    return in;
}

void printPath(const ClerkInput& in, report::PageStore& store) {
    using namespace composition;
    const QString declaration = ComposeDeclaration(in.emQue, in.adquire, in.escritura, in.importancia);
    // The form has no parent and is destroyed on return; the result outlives it in the caller's
    // store.
    const auto form = std::make_unique<TFormRelTeskTransmissao>(nullptr);
    form->qrlDcr->setLinesText(in.dcr);
    form->qrlComplem->setLinesText(declaration);
    form->qrlData->setCaption(ComposeDateLine(in.day, in.month, in.year));
    form->qrlTransm->setCaption(ComposeTransmCaption(in.transm));
    form->qrlAdq->setCaption(ComposeAdqCaption(in.adq));
    form->qrlTitular->setCaption(ComposeTitularCaption(in.titular));
    const report::OutputDevice device = report::OutputDevice::screen(form->QuickRep1->paperSizeTenths());
    // The count covers the whole store, so a caller that reuses one relies on generate replacing
    // the earlier page.
    if (!form->QuickRep1->generate(store, device, [] { return false; }) || store.pageCount() != 1)
        throw std::runtime_error("the transfer form did not come out as one page");
}

QByteArray emblemBytes() {
    QFile file(QStringLiteral(":/emblem/emblem.jpg"));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("the emblem resource is missing");
    return file.readAll();
}

}  // namespace bench
