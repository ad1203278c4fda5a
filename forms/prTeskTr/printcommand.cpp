// The print command: composes the form's texts, fills a new report form and previews it.
#include "composition.h"
#include "label.h"
#include "memo.h"
#include "monthlist.h"
#include "prTeskTr.h"
#include "quickrep.h"
#include "richtext.h"
#include "rlTeskTr.h"

#include <QLineEdit>
#include <memory>

void TFormTeskTransmissao::ToolButton1Click() {
    using namespace composition;
    // The declaration is composed before the report form exists: creating it may let waiting
    // commands run, and those must not change what this run has already read.
    const QString declaration = ComposeDeclaration(memEmQue->wholeText(), memAdquire->wholeText(),
                                                   memEscritura->wholeText(), memImportancia->wholeText());

    // The run's own report form, destroyed exactly once on every way out.
    const auto report = std::make_unique<TFormRelTeskTransmissao>(this);
    report->qrlDcr->setLinesText(memDcr->wholeText());
    report->qrlComplem->setLinesText(declaration);
    report->qrlData->setCaption(ComposeDateLine(edtDia->text(), cbxMes->currentText(), edtAno->text()));
    report->qrlTransm->setCaption(ComposeTransmCaption(edtTransm->text()));
    report->qrlAdq->setCaption(ComposeAdqCaption(edtAdq->text()));
    report->qrlTitular->setCaption(ComposeTitularCaption(edtTitular->text()));
    report->QuickRep1->Preview();
}
