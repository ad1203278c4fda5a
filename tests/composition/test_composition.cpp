/*
 * Pins the exact wording of the declaration paragraph, the date line and the signature captions.
 * Empty inputs fix the constant text and its length first; the filled cases then expect the length
 * to grow by just what was put in, so trimming or normalising an input fails. Lengths are in
 * UTF-16 units, where ç or ã counts as one. QString reads a plain char literal as UTF-8, so this
 * source has to stay in that encoding.
 */
#include "composition.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace composition;

namespace {
const QString kClosing = QStringLiteral(
    "Declaro(amos), sob as penas da lei, serem verdadeiras as declarações inseridas na presente tesk de "
    "transmissão.");
}

// The 200 are 81 characters of wording, four LF LF separators (8) and the closing sentence (111).
TEST(DeclarationParagraph, EmptyInputsGiveTheTwoHundredFixedCharacters) {
    const QString text = ComposeDeclaration({}, {}, {}, {});
    EXPECT_EQ(text.size(), 200);
    EXPECT_EQ(text, QStringLiteral(
                        "em que \n\nadquire de \n\npor escritura de \n\npela importância de , valor real "
                        "da alienação.\n\n") +
                        kClosing);
    EXPECT_EQ(kClosing.size(), 111);
    EXPECT_EQ(text.count(QChar('\n')), 8);
    EXPECT_FALSE(text.contains(QChar('\r')));
}

// Four LF LF separators cut the text into nine pieces, with wording at the even indices and an
// empty line at the odd ones. The size is asserted first because lines[8] needs all nine.
TEST(DeclarationParagraph, SplitAtLineFeedsReadsNineLines) {
    const QStringList lines = ComposeDeclaration(QStringLiteral("a"), QStringLiteral("b"),
                                                 QStringLiteral("c"), QStringLiteral("R$ 1.000,00"))
                                  .split(QChar('\n'));
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("em que a"));
    EXPECT_EQ(lines[2], QStringLiteral("adquire de b"));
    EXPECT_EQ(lines[4], QStringLiteral("por escritura de c"));
    EXPECT_EQ(lines[6], QStringLiteral("pela importância de R$ 1.000,00, valor real da alienação."));
    EXPECT_EQ(lines[8], kClosing);
    for (int i : {1, 3, 5, 7}) EXPECT_TRUE(lines[i].isEmpty()) << i;
}

struct DeclarationCase {
    const char* what;
    QString emQue, adquire, escritura, importancia;
    QString expectedFragment;
};

class DeclarationInputs : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclarationInputs, InputsAreCopiedUnchanged) {
    const DeclarationCase& c = GetParam();
    const QString text = ComposeDeclaration(c.emQue, c.adquire, c.escritura, c.importancia);
    EXPECT_TRUE(text.contains(c.expectedFragment)) << c.what << ": " << text.toStdString();
    // The fragment covers only part of the text; the total length shows that nothing was added or
    // dropped elsewhere. For the longest inputs it is 200 + 3 * 472 + 300 = 1916.
    EXPECT_EQ(text.size(),
              200 + c.emQue.size() + c.adquire.size() + c.escritura.size() + c.importancia.size());
}

INSTANTIATE_TEST_SUITE_P(
    Composition, DeclarationInputs,
    ::testing::Values(
        DeclarationCase{"CR LF inside an input is kept beside the LF LF separators", "linha 1\r\nlinha 2", "",
                        "", "", "em que linha 1\r\nlinha 2\n\nadquire de "},
        DeclarationCase{"input ending with a line break gives CR LF LF LF", "fim\r\n", "", "", "",
                        "em que fim\r\n\n\nadquire de "},
        DeclarationCase{"amount ending with a line break moves the closing words to a line of their own", "",
                        "", "", "10\r\n", "pela importância de 10\r\n, valor real da alienação."},
        DeclarationCase{"blank typed after the amount stands before the comma", "", "", "", "R$ 5 ",
                        "pela importância de R$ 5 , valor real da alienação."},
        DeclarationCase{"blanks before inputs stay", "  x", " y", "\tz", "", "em que   x\n\nadquire de  y"},
        DeclarationCase{"tab and characters outside Windows-1252 pass through", "\t€ “aspas” 日本", "", "",
                        "", "em que \t€ “aspas” 日本\n\n"},
        DeclarationCase{"the longest inputs give 1916 characters", QString(472, 'a'), QString(472, 'b'),
                        QString(472, 'c'), QString(300, 'd'), QString(300, 'd') + ", valor real"}),
    [](const ::testing::TestParamInfo<DeclarationCase>& info) {
        // A gtest name may hold only letters, digits and underscores, so the index names the case
        // and its description goes into the failure message.
        return "case" + std::to_string(info.index);
    });

struct DateCase {
    QString day, month, year, expected;
};

class DateLine : public ::testing::TestWithParam<DateCase> {};

// Three inputs alternate with four fixed pieces. An empty input leaves its neighbours as they are,
// hence the two blanks in "ES  de", and day and year may be any text.
TEST_P(DateLine, IsTheSevenPiecesInOrder) {
    const DateCase& c = GetParam();
    EXPECT_EQ(ComposeDateLine(c.day, c.month, c.year), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Composition, DateLine,
    ::testing::Values(DateCase{"05", "Março", "2024", "Ravento, ES 05 de Março de 2024."},
                      DateCase{"", "Março", "2024", "Ravento, ES  de Março de 2024."},
                      DateCase{"05", "", "2024", "Ravento, ES 05 de  de 2024."},
                      DateCase{"05", "Março", "", "Ravento, ES 05 de Março de ."},
                      DateCase{"", "", "", "Ravento, ES  de  de ."},
                      DateCase{"5", "Fevereiro", "31", "Ravento, ES 5 de Fevereiro de 31."},
                      DateCase{"xy", "Dezembro", "dois mil e vinte",
                               "Ravento, ES xy de Dezembro de dois mil e vinte."}));

TEST(DateLine, EmptyInputsGiveTheTwentyOneFixedCharacters) {
    // 12 for "Ravento, ES " with its blank, 4 for each of the two " de " and 1 for the full stop.
    EXPECT_EQ(ComposeDateLine({}, {}, {}).size(), 21);
}

TEST(DateLine, AYearOfAMegabyteGoesInWhole) {
    const QString year(1 << 20, '9');
    // 21 fixed characters, 2 for "01", 4 for "Maio" and 1048576 nines; a cap on the length would
    // show here.
    EXPECT_EQ(ComposeDateLine("01", "Maio", year).size(), 21 + 2 + 4 + (1 << 20));
}

// Each length is prefix plus name, as in 14 + 70 = 84. The last name has leading, doubled and
// trailing blanks, which trimming or simplifying would lose.
TEST(SignatureCaptions, PrefixFollowedByTheNameUnchanged) {
    EXPECT_EQ(ComposeTransmCaption({}), QStringLiteral("Transmitente: "));
    EXPECT_EQ(ComposeAdqCaption({}), QStringLiteral("Adquirente: "));
    EXPECT_EQ(ComposeTitularCaption({}), QStringLiteral("Titular do Cartório: "));
    EXPECT_EQ(ComposeTransmCaption({}).size(), 14);
    EXPECT_EQ(ComposeAdqCaption({}).size(), 12);
    EXPECT_EQ(ComposeTitularCaption({}).size(), 21);
    const QString name(70, 'M');
    EXPECT_EQ(ComposeTransmCaption(name).size(), 84);
    EXPECT_EQ(ComposeAdqCaption(name).size(), 82);
    EXPECT_EQ(ComposeTitularCaption(name).size(), 91);
    EXPECT_EQ(ComposeAdqCaption(QStringLiteral(" José  da Silva ")),
              QStringLiteral("Adquirente:  José  da Silva "));
}
