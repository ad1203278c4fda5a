#pragma once
// The texts of the transfer form composed from what the clerk typed. Pure functions: every
// input is copied character for character, nothing trimmed, converted or checked.

#include <QString>

namespace composition {

// "em que " + emQue, LF LF, "adquire de " + adquire, LF LF, "por escritura de " + escritura,
// LF LF, "pela importância de " + importancia + ", valor real da alienação.", LF LF and the
// closing declaration. 200 fixed characters plus the four inputs.
QString ComposeDeclaration(const QString& emQue, const QString& adquire, const QString& escritura,
                           const QString& importancia);

// "Ravento, ES " + day + " de " + month + " de " + year + ".".
QString ComposeDateLine(const QString& day, const QString& month, const QString& year);

QString ComposeTransmCaption(const QString& name);   // "Transmitente: " + name
QString ComposeAdqCaption(const QString& name);      // "Adquirente: " + name
QString ComposeTitularCaption(const QString& name);  // "Titular do Cartório: " + name

}  // namespace composition
