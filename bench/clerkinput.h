#pragma once
// What the clerk types into the main window, as the print command reads it, and the print path
// that turns it into the generated page.

#include "pagestore.h"

#include <QString>

namespace bench {

struct ClerkInput {
    QString dcr;  // the property's characteristics, CR LF between lines
    QString emQue;
    QString adquire;
    QString escritura;
    QString importancia;
    QString transm;
    QString adq;
    QString titular;
    QString day;
    QString month;
    QString year;

    // A form as a clerk fills it on an ordinary day.
    static ClerkInput typical();
    // Every field at the length limit of the main window, the description in many short lines.
    static ClerkInput longest();
};

// The print command without its preview: composes the texts, creates and fills a report form,
// generates its page into store for the screen and destroys the form again.
void printPath(const ClerkInput& input, report::PageStore& store);

// The emblem's JPEG bytes as the report form's description embeds them.
QByteArray emblemBytes();

}  // namespace bench
