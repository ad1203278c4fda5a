#pragma once
// The month drop-down: a list of names only, with an incremental search. Each typed
// character is added to a search text, which starts afresh when 500 ms or more have passed since
// the previous key; the first name that begins with it, whatever the case, is selected. A key that
// matches no name is left to the list's standard handling; Backspace takes the last character off
// the search text and changes nothing else. Opened, the list shows maxVisibleItems rows as high as
// the font's text.

#include <QComboBox>
#include <QString>
#include <functional>

class QEvent;
class QKeyEvent;

class MonthList : public QComboBox {
    Q_OBJECT

public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;

    // The pause after which typing starts a new search.
    static constexpr qint64 kSearchRestartMs = 500;

    explicit MonthList(QWidget* parent = nullptr);

    // Replaces the clock that times the keys (for tests).
    void setClock(Clock clock);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Clock clock_;
    QString search_;
    qint64 lastKeyMs_ = 0;
    bool anyKeyYet_ = false;
};
