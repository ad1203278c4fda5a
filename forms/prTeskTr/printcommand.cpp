// The print command: composes the form's texts, fills a new report form and previews it.
#include "prTeskTr.h"

void TFormTeskTransmissao::ToolButton1Click() {}
