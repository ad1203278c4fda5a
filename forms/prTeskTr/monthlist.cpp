#include "monthlist.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <utility>

namespace {

qint64 steadyMs() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer.elapsed();
}

}  // namespace

MonthList::MonthList(QWidget* parent) : QComboBox(parent), clock_(steadyMs) {
    setEditable(false);
}

void MonthList::setClock(Clock clock) {
    clock_ = std::move(clock);
}

void MonthList::keyPressEvent(QKeyEvent* event) {
    const bool backspace = event->key() == Qt::Key_Backspace;
    const QString typed = event->text();
    const bool character = !backspace && !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!backspace && !character) {
        QComboBox::keyPressEvent(event);
        return;
    }

    const qint64 now = clock_();
    if (!anyKeyYet_ || now - lastKeyMs_ >= searchRestartMs) search_.clear();
    anyKeyYet_ = true;
    lastKeyMs_ = now;

    if (backspace) {
        search_.chop(1);
        event->accept();
        return;
    }
    search_ += typed;
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(search_, Qt::CaseInsensitive)) {
            setCurrentIndex(i);
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}
