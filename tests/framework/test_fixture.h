#pragma once
// A fresh application object for every test, message boxes taken by a hook, and a watchdog that
// ends a run loop that would otherwise hang the suite.

#include <gtest/gtest.h>

#include "application.h"
#include "messagebox_p.h"

#include <QTimer>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

struct ShownBox {
    QString title;
    QString text;
};

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() : app_(std::make_unique<framework::Application>(argc_, argv_)) {
        framework::detail::setMessageBoxHook([this](const QString& title, const QString& text) {
            boxes.push_back({title, text});
        });
    }
    ~ApplicationTest() override {
        framework::detail::setMessageBoxHook({});
        app_.reset();
    }

    framework::Application& app() { return *app_; }

    // Runs the loop; a loop still running after timeoutMs fails the test and is ended.
    int runWithWatchdog(int timeoutMs = 10000) {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the run loop did not end";
            app().terminate();
        });
        watchdog.start(timeoutMs);
        return app().run();
    }

    std::vector<ShownBox> boxes;

private:
    int argc_ = 1;
    char name_[16] = "test_framework";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<framework::Application> app_;
};
