#pragma once
// Lets the application's waiting messages run now and then during a long generation, so that
// its windows stay responsive and a Cancel or a close can be seen, without slowing a short one.

#include <QCoreApplication>
#include <QElapsedTimer>

namespace report {

class EventPump {
public:
    explicit EventPump(int intervalMs = 50) : intervalMs_(intervalMs) { timer_.start(); }

    // Processes the waiting messages once the interval has passed since they last were.
    void pump() {
        if (timer_.elapsed() < intervalMs_) return;
        QCoreApplication::processEvents();
        timer_.restart();
    }

private:
    QElapsedTimer timer_;
    int intervalMs_;
};

}  // namespace report
