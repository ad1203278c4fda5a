/*
 * Joins the clerk's fields with the form's fixed Portuguese wording, each function returning a new
 * string that depends on its arguments alone.
 */
#include "composition.h"

namespace composition {

namespace {
// Two line feeds leave an empty paragraph between clauses when the text is split at LF, as
// drawFloorPage does.
const QString kSeparator = QStringLiteral("\n\n");
const QString kClosingDeclaration = QStringLiteral(
    "Declaro(amos), sob as penas da lei, serem verdadeiras as declarações inseridas na presente "
    "tesk de transmissão.");
}  // namespace

QString ComposeDeclaration(const QString& emQue, const QString& adquire, const QString& escritura,
                           const QString& importancia) {
    // An empty input does not drop its clause: without adquire the text still has "adquire de "
    // with nothing after it.
    return QStringLiteral("em que ") + emQue + kSeparator + QStringLiteral("adquire de ") + adquire +
           kSeparator + QStringLiteral("por escritura de ") + escritura + kSeparator +
           QStringLiteral("pela importância de ") + importancia +
           QStringLiteral(", valor real da alienação.") + kSeparator + kClosingDeclaration;
}

QString ComposeDateLine(const QString& day, const QString& month, const QString& year) {
    return QStringLiteral("Ravento, ES ") + day + QStringLiteral(" de ") + month + QStringLiteral(" de ") +
           year + QStringLiteral(".");
}

QString ComposeTransmCaption(const QString& name) {
    return QStringLiteral("Transmitente: ") + name;
}
QString ComposeAdqCaption(const QString& name) {
    return QStringLiteral("Adquirente: ") + name;
}
QString ComposeTitularCaption(const QString& name) {
    return QStringLiteral("Titular do Cartório: ") + name;
}

}  // namespace composition
