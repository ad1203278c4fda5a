#pragma once
// One shared object of a kind for the whole program, such as a style that many widgets use: made on
// first use and owned by the application object, so that it lives as long as the application and no
// widget outlives it. A later application object gets a fresh one.

#include <QCoreApplication>
#include <QPointer>

template <class T>
T* applicationOwned() {
    static QPointer<T> shared;
    if (!shared) {
        shared = new T;
        shared->setParent(QCoreApplication::instance());
    }
    return shared;
}
