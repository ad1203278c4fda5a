#include "toolbar.h"

#include "application.h"
#include "applicationowned.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QToolTip>

namespace {

// The application's style with the toolbar's measures: no margin or gap around the buttons (they
// stand side by side from the left edge, centred in the height below the etched line), and
// the hint delay (Qt asks the style of the widget under the pointer how long to wait).
class ToolBarStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
            case PM_ToolBarFrameWidth:
            case PM_ToolBarItemMargin:
            case PM_ToolBarItemSpacing:
                return 0;
            default:
                return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay) return framework::kHintShowDelayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Takes a button's tool-tip away the moment the pointer leaves the button. Qt by itself lets a
// tool-tip linger for a moment after the pointer has gone.
class HintCloser : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Leave && QToolTip::isVisible()) {
            QToolTip::hideText();
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->windowType() == Qt::ToolTip && window->isVisible()) window->hide();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

EtchedToolBar::EtchedToolBar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setStyle(applicationOwned<ToolBarStyle>());  // one style for the toolbars and their buttons
}

void EtchedToolBar::useHintTiming(QWidget* button) {
    button->setStyle(applicationOwned<ToolBarStyle>());
    button->installEventFilter(applicationOwned<HintCloser>());
}

void EtchedToolBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    // Etched: a shadow line with a light line under it.
    painter.setPen(palette().dark().color());
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().light().color());
    painter.drawLine(0, 1, width() - 1, 1);
}
