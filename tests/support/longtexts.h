#pragma once
// Long texts for the tests: a piece repeated to a length, and prose as a long property
// description is typed.

#include <QString>

namespace testing_support {

// piece repeated until the text is length UTF-16 units long, the last repetition cut.
inline QString repeatedTo(const QString& piece, qsizetype length) {
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length) text += piece;
    text.truncate(length);
    return text;
}

// A sentence of a property description, without line breaks, ending in a blank.
inline QString propertyProse() {
    return QStringLiteral(
        "Um terreno urbano com a área de trezentos e sessenta metros quadrados, situado na Rua das "
        "Palmeiras, confrontando pela frente com a referida rua e pelos fundos com o lote de número "
        "doze. ");
}

}  // namespace testing_support
