#include "toolbar.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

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
        if (hint == QStyle::SH_ToolTip_WakeUpDelay) return EtchedToolBar::hintDelayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style for the toolbars and their buttons, living as long as the application, so that no
// widget outlives it.
QStyle* toolBarStyle() {
    static QPointer<ToolBarStyle> style;
    if (!style) {
        style = new ToolBarStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

EtchedToolBar::EtchedToolBar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setStyle(toolBarStyle());
}

void EtchedToolBar::useHintDelay(QWidget* button) {
    button->setStyle(toolBarStyle());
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
