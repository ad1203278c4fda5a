#pragma once
// How the main window's text fields take what an input method commits when they must change it
// (cut it to the room left, or make its line breaks blanks).

#include <QInputMethodEvent>
#include <QString>

// Hands event on to handOn with its commit string replaced by commit, the text being composed, its
// attributes and the range it replaces kept; event itself when commit is what it carries already.
template <class Handler>
void handOnWithCommit(QInputMethodEvent* event, const QString& commit, Handler handOn) {
    if (commit == event->commitString()) {
        handOn(event);
        return;
    }
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(commit, event->replacementStart(), event->replacementLength());
    handOn(&changed);
    event->accept();
}
