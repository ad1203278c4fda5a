#pragma once
// A main window as the clerk meets it: created on a fixed day, shown and active.

#include "memo.h"
#include "monthlist.h"
#include "prTeskTr.h"
#include "prTeskTr_p.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QString>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedToday_ = prTeskTr::detail::today();
        prTeskTr::detail::today() = [] { return QDate(2024, 3, 7); };
        window = std::make_unique<TFormTeskTransmissao>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override {
        window.reset();
        prTeskTr::detail::today() = savedToday_;
    }

    template <class T>
    T* child(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    // Puts text on the clipboard and pastes it with Ctrl+V, as the clerk would.
    static void paste(QWidget* field, const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    std::unique_ptr<TFormTeskTransmissao> window;

private:
    std::function<QDate()> savedToday_;
};
