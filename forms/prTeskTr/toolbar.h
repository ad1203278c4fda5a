#pragma once
// The main window's toolbar: the button face with an etched line along
// the top edge only, and flat buttons whose hints come up as tool-tips half a second after the
// pointer comes to rest on them and go as soon as it leaves.

#include <QToolBar>

class QPaintEvent;

class EtchedToolBar : public QToolBar {
    Q_OBJECT

public:
    explicit EtchedToolBar(QWidget* parent = nullptr);

    // Gives a button of this toolbar the hint timing: shown after framework::kHintShowDelayMs, gone
    // the moment the pointer leaves the button; the toolbar's own buttons get it at construction of
    // the window.
    static void useHintTiming(QWidget* button);

protected:
    void paintEvent(QPaintEvent* event) override;
};
