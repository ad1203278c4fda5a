// Every page the transfer form gives, however long its texts, is saved to a report file and
// comes back unchanged: the writer never makes a file that the reader refuses.
#include "composition.h"
#include "label.h"
#include "longtexts.h"
#include "quickrep.h"
#include "reportfile.h"
#include "richtext.h"
#include "rlTeskTr.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

namespace {

struct Texts {
    const char* name;
    QString dcr, em, adq, escritura, importancia, transm, adqName, titular, day, year;
};

using testing_support::repeatedTo;

// The fields at their limits, with line breaks typed where the multi-line fields take them.
Texts atTheLimits(const char* name, const QString& year) {
    const QString words = QStringLiteral("Lote 12 da quadra 4, confrontações à Rua São João ");
    const QString lines = QStringLiteral("linha\r\n");
    return {name,
            repeatedTo(words, 2006),
            repeatedTo(lines, 472),
            repeatedTo(words, 472),
            repeatedTo(QStringLiteral("W"), 472),
            repeatedTo(words, 300),
            repeatedTo(QStringLiteral("MARIA DA CONCEIÇÃO "), 70),
            repeatedTo(QStringLiteral("W"), 70),
            repeatedTo(QStringLiteral("Tabelião "), 70),
            QStringLiteral("31"),
            year};
}

report::PageStore generated(const Texts& t) {
    auto form = std::make_unique<TFormRelTeskTransmissao>(nullptr);
    using namespace composition;
    form->qrlDcr->setLinesText(t.dcr);
    form->qrlComplem->setLinesText(ComposeDeclaration(t.em, t.adq, t.escritura, t.importancia));
    form->qrlData->setCaption(ComposeDateLine(t.day, QStringLiteral("Setembro"), t.year));
    form->qrlTransm->setCaption(ComposeTransmCaption(t.transm));
    form->qrlAdq->setCaption(ComposeAdqCaption(t.adqName));
    form->qrlTitular->setCaption(ComposeTitularCaption(t.titular));
    report::PageStore store(QStringLiteral("Relatório"));
    const report::OutputDevice device = report::OutputDevice::screen(form->QuickRep1->paperSizeTenths());
    EXPECT_TRUE(form->QuickRep1->generate(store, device, [] { return false; }));
    return store;
}

}  // namespace

TEST(TransferFormReportFile, PagesOfTheLongestTextsSaveAndLoadUnchanged) {
    // A folder of this run's own: suites of other builds may run at the same time.
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Texts cases[] = {
        atTheLimits("every field full, a short year", QStringLiteral("2024")),
        atTheLimits("a year of 200,000 digits", repeatedTo(QStringLiteral("1234567890"), 200000)),
        atTheLimits("a year of 10 MB", repeatedTo(QStringLiteral("2024 "), 10 * 1000 * 1000)),
        atTheLimits("a year of 200,000 CJK characters", repeatedTo(QStringLiteral("年月日"), 200000)),
    };
    for (const Texts& t : cases) {
        SCOPED_TRACE(t.name);
        const report::PageStore store = generated(t);
        ASSERT_EQ(store.pageCount(), 1);
        const QString path = dir.filePath(QStringLiteral("form.QRP"));
        report::saveReportFile(store, path);
        const report::PageStore loaded = report::loadReportFile(path);
        ASSERT_EQ(loaded.pageCount(), 1);
        EXPECT_TRUE(loaded.page(0) == store.page(0));
        EXPECT_EQ(loaded.title(), store.title());
    }
}
