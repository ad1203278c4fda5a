/*
 * Builds the report form that the print command fills, and binds its public pointers to the
 * components made. The constructor first has the description create the components under the form,
 * then looks each one up by object name. The pointers are borrowed from the form's object tree and
 * end with it.
 */
#include "rlTeskTr.h"
#include "rlTeskTr_p.h"

#include "band.h"
#include "description.h"
#include "host.h"
#include "label.h"
#include "qrimage.h"
#include "quickrep.h"
#include "richtext.h"
#include "shape.h"

namespace {
int live = 0;

// The search covers the form's whole object tree, not just its direct children.
template <class T>
T* component(QObject* form, const char* name) {
    T* found = form->findChild<T*>(QString::fromLatin1(name));
    // Null means a missing name or a component of another type: a "qrlDcr" described as a label
    // also throws here.
    if (!found)
        throw framework::Error(QStringLiteral("Component %1 not found").arg(QString::fromLatin1(name)));
    return found;
}
}  // namespace

TFormRelTeskTransmissao::TFormRelTeskTransmissao(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("FormRelTeskTransmissao"));
    // On an error the QObject base, already built, takes every component made so far with it.
    // The description is read once, by the first form made; every form is built from it.
    static const report::ReportDescription description =
        report::ReportDescription::fromFile(QStringLiteral(":/rlTeskTr/rlTeskTr.json"));
    // Must precede the lookups, which find only existing objects. If reading the description
    // threw, the static stays uninitialised and the next form tries again.
    description.build(this);
    QuickRep1 = component<report::TQuickRep>(this, "QuickRep1");
    PageHeaderBand1 = component<report::TQRBand>(this, "PageHeaderBand1");
    QRImage1 = component<report::TQRImage>(this, "QRImage1");
    QRLabel1 = component<report::TQRLabel>(this, "QRLabel1");
    QRLabel2 = component<report::TQRLabel>(this, "QRLabel2");
    QRLabel3 = component<report::TQRLabel>(this, "QRLabel3");
    QRLabel4 = component<report::TQRLabel>(this, "QRLabel4");
    QRLabel5 = component<report::TQRLabel>(this, "QRLabel5");
    QRLabel6 = component<report::TQRLabel>(this, "QRLabel6");
    QRLabel7 = component<report::TQRLabel>(this, "QRLabel7");
    DetailBand1 = component<report::TQRBand>(this, "DetailBand1");
    qrlDcr = component<report::TQRRichText>(this, "qrlDcr");
    qrlComplem = component<report::TQRRichText>(this, "qrlComplem");
    SummaryBand1 = component<report::TQRBand>(this, "SummaryBand1");
    QRShape1 = component<report::TQRShape>(this, "QRShape1");
    qrlTransm = component<report::TQRLabel>(this, "qrlTransm");
    QRShape2 = component<report::TQRShape>(this, "QRShape2");
    qrlAdq = component<report::TQRLabel>(this, "qrlAdq");
    QRShape3 = component<report::TQRShape>(this, "QRShape3");
    qrlTitular = component<report::TQRLabel>(this, "qrlTitular");
    qrlData = component<report::TQRLabel>(this, "qrlData");
    QRLabel8 = component<report::TQRLabel>(this, "QRLabel8");
    // Counted last: when construction throws, the destructor never runs, so an earlier increment
    // would never be taken back.
    ++live;
}

TFormRelTeskTransmissao::~TFormRelTeskTransmissao() {
    --live;
}

int rlTeskTr::detail::liveCount() {
    return live;
}
