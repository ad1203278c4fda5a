#pragma once
// The month drop-down: a list of names only, with an incremental search. Each typed
// character is added to a search text, which starts afresh when 500 ms or more have passed since
// the previous key; the first name that begins with it, whatever the case, is selected. A key that
// matches no name is left to the list's standard handling; Backspace takes the last character off
// the search text and changes nothing else. Opened, the list shows maxVisibleItems rows as high as
// the font's text.

#include <QComboBox>
#include <QString>

class QEvent;
class QKeyEvent;

class MonthList : public QComboBox {
    Q_OBJECT

public:
    // The pause after which typing starts a new search.
    static constexpr qint64 kSearchRestartMs = 500;

    explicit MonthList(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString search_;
    qint64 lastKeyMs_ = 0;
    bool anyKeyYet_ = false;
};
