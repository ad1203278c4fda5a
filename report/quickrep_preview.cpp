// Kept apart from quickrep.cpp so that code that only generates pages links no preview window.
#include "preview.h"
#include "quickrep.h"

namespace report {

void TQuickRep::Preview() {
    runPreview(*this);
}

}  // namespace report
