// The report form comes from its description: the 22 components in order, and a damaged
// emblem that stops the form from being made at all.
#include "band.h"
#include "description.h"
#include "host.h"
#include "label.h"
#include "pagecanvas.h"
#include "pagestore.h"
#include "quickrep.h"
#include "richtext.h"
#include "rlTeskTr.h"
#include "rlTeskTr_p.h"

#include <gtest/gtest.h>

#include <QFile>
#include <memory>

// Builds the report form through TFormRelTeskTransmissao and through the description readers, and
// checks it at three levels: component names and properties, the errors that bad input raises, and
// the generated page. The failure tests hand the reader an owner and then look at its children, so
// a partly built form left behind would show. The last test compares whole stored pages, with a
// form read from the description file as the reference. The live count of 1 in the first test
// holds only while no other form is alive in the process.
TEST(ReportFormDescription, HoldsTheComponentsInDeclarationOrder) {
    QObject owner;
    auto* form = new TFormRelTeskTransmissao(&owner);
    QStringList header, detail, summary;
    for (auto* c : form->PageHeaderBand1->controls()) header << c->objectName();
    for (auto* c : form->DetailBand1->controls()) detail << c->objectName();
    for (auto* c : form->SummaryBand1->controls()) summary << c->objectName();
    // The lists are compared position by position, so a control that moved within its band fails
    // just as a missing one does. They name 8 + 2 + 8 = 18 controls, which with the three bands
    // and QuickRep1 makes 22.
    EXPECT_EQ(header, QStringList({"QRImage1", "QRLabel1", "QRLabel2", "QRLabel3", "QRLabel4", "QRLabel5",
                                   "QRLabel6", "QRLabel7"}));
    EXPECT_EQ(detail, QStringList({"qrlDcr", "qrlComplem"}));
    EXPECT_EQ(summary, QStringList({"QRShape1", "qrlTransm", "QRShape2", "qrlAdq", "QRShape3", "qrlTitular",
                                    "qrlData", "QRLabel8"}));
    EXPECT_EQ(form->QuickRep1->reportTitle(), QStringLiteral("Relatório de Tesk de Transmissão"));
    // Tenths of a millimetre: 210 by 297 mm, A4 upright.
    EXPECT_EQ(form->QuickRep1->paperSizeTenths(), QSizeF(2100, 2970));
    EXPECT_EQ(form->qrlData->caption(), QStringLiteral("Ravento, ES"));
    EXPECT_EQ(form->QRLabel8->caption(), QStringLiteral("Carimbo do Cartório"));
    EXPECT_EQ(rlTeskTr::detail::liveCount(), 1);
    // Deleting a child QObject takes it out of its parent's list, so the owner does not delete it
    // a second time.
    delete form;
    EXPECT_EQ(rlTeskTr::detail::liveCount(), 0);
    EXPECT_TRUE(owner.children().isEmpty());
}

class DamagedEmblem : public ::testing::TestWithParam<const char*> {};

// Takes the real description and changes nothing but the emblem's path, so the failure comes from
// the picture. Were the path not found in the text, the reading would succeed and reach FAIL.
TEST_P(DamagedEmblem, StopsTheFormBeingMadeWithTheReadingMessage) {
    QFile file(QStringLiteral(TESK_DESCRIPTION));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray json = file.readAll();
    json.replace(":/emblem/emblem.jpg", QByteArray(TESK_FIXTURES "/") + GetParam());
    QObject owner;
    try {
        report::readReportDescription(json, &owner);
        FAIL() << "a damaged emblem must stop the reading";
    } catch (const framework::Error& error) {
        // Only the start of the message is compared; the error number after # is left open, so
        // both fixtures fit.
        EXPECT_TRUE(
            error.message().startsWith(QStringLiteral("Error reading QRImage1.Picture.Data: JPEG error #")))
            << error.message().toStdString();
    }
    EXPECT_TRUE(owner.children().isEmpty()) << "nothing of the form is left";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedEmblem,
                         ::testing::Values("not-a-jpeg.jpg", "cut-after-frame-header.jpg"));

// Covers two stages: text that does not parse as JSON, and well-formed JSON whose component is
// refused.
TEST(ReportFormDescription, AnUnreadableDescriptionIsAClearError) {
    QObject owner;
    EXPECT_THROW(report::readReportDescription("{ not json", &owner), framework::Error);
    EXPECT_THROW(report::readReportDescription(R"({"children":[{"kind":"TQRWidget","name":"X"}]})", &owner),
                 framework::Error);
    EXPECT_TRUE(owner.children().isEmpty());
}

namespace {

// The first page that a report component generates for the screen, as it stands.
report::StoredPage screenPage(report::TQuickRep& report) {
    report::PageStore store;
    EXPECT_TRUE(
        report.generate(store, report::OutputDevice::screen(report.paperSizeTenths()), [] { return false; }));
    // EXPECT_TRUE does not stop the function, so an empty store can get here; a blank page is
    // returned instead of indexing into nothing.
    return store.pageCount() > 0 ? store.page(0) : report::StoredPage();
}

}  // namespace

// Every form is built from the description read once, and each is its own: what one print
// command fills in or the printer set-up changes reaches no other form, and a new form is the
// same as one read from the description file itself.
TEST(ReportFormDescription, EachFormIsItsOwnAndTheSameAsOneReadFromTheFile) {
    QObject owner;
    report::TQuickRep* fromFile = report::readReportDescriptionFile(QStringLiteral(TESK_DESCRIPTION), &owner);
    const report::StoredPage designed = screenPage(*fromFile);
    // Two blank pages would compare equal, so the reference must hold drawing operations before
    // anything is measured against it.
    ASSERT_FALSE(designed.ops().empty());

    auto first = std::make_unique<TFormRelTeskTransmissao>(nullptr);
    EXPECT_EQ(screenPage(*first->QuickRep1), designed);
    first->qrlTransm->setCaption(QStringLiteral("Alguém que transmite"));
    first->qrlDcr->setLinesText(QStringLiteral("Um terreno urbano"));
    first->qrlData->setCaption(QStringLiteral("Ravento, ES, 05 de Março de 2024"));
    first->QuickRep1->setOrientation(QPageLayout::Landscape);
    first->QuickRep1->printerSettings().copies = 3;
    // Shows that the page comparison notices such changes, without which the equalities below
    // would prove little.
    EXPECT_NE(screenPage(*first->QuickRep1), designed);

    // Made while the changed first form is still alive, so anything the two shared would show
    // here.
    auto second = std::make_unique<TFormRelTeskTransmissao>(nullptr);
    EXPECT_EQ(second->QuickRep1->orientation(), QPageLayout::Portrait);
    EXPECT_EQ(second->QuickRep1->printerSettings().copies, 1);
    EXPECT_EQ(second->qrlData->caption(), QStringLiteral("Ravento, ES"));
    EXPECT_TRUE(second->qrlDcr->paragraphs().isEmpty());
    EXPECT_EQ(screenPage(*second->QuickRep1), designed);
    first.reset();
    EXPECT_EQ(screenPage(*second->QuickRep1), designed) << "a form depends on one destroyed before it";
}
