#include "monthlist.h"

#include "applicationowned.h"
#include "prTeskTr_p.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QStyledItemDelegate>

namespace {

// Rows of the opened list as high as the font's text, with no padding around it.
class TextHighRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(),
                     QFontMetrics(option.font).height());
    }
};

// The application's style with the opened list as a plain list of rows, which shows as many rows as
// it is told to, not a menu of all twelve.
class ListPopupStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

qint64 steadyMs() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer.elapsed();
}

}  // namespace

std::function<qint64()>& prTeskTr::detail::monthListClock() {
    static std::function<qint64()> clock = steadyMs;
    return clock;
}

MonthList::MonthList(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setStyle(applicationOwned<ListPopupStyle>());  // one style for every month list
    setItemDelegate(new TextHighRows(this));
}

void MonthList::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    // A change of style brings back the style's own rows.
    if (event->type() == QEvent::StyleChange && !dynamic_cast<TextHighRows*>(itemDelegate()))
        setItemDelegate(new TextHighRows(this));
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

    const qint64 now = prTeskTr::detail::monthListClock()();
    if (!anyKeyYet_ || now - lastKeyMs_ >= kSearchRestartMs) search_.clear();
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
