/*
 * Puts off making an icon until it is painted, measured or asked for its name, then passes the
 * request on to the made icon. The result lives in a state that clones share, so whichever asks
 * first makes it for the others too.
 */
#include "lazyicon.h"

#include <QPainter>
#include <utility>

namespace framework {

LazyIconEngine::LazyIconEngine(std::function<QIcon()> make) : state_(std::make_shared<State>()) {
    state_->make = std::move(make);
}

const QIcon& LazyIconEngine::icon() const {
    if (!state_->made) {
        // Set before make runs, so that a make which comes back here gets the still null icon
        // instead of recursing.
        state_->made = true;
        if (state_->make) state_->icon = state_->make();
        // Frees whatever the function had captured.
        state_->make = nullptr;
    }
    return state_->icon;
}

void LazyIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap LazyIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().pixmap(size, mode, state);
}

QPixmap LazyIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
    return icon().pixmap(size, scale, mode, state);
}

QSize LazyIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().actualSize(size, mode, state);
}

QList<QSize> LazyIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return icon().availableSizes(mode, state);
}

QString LazyIconEngine::iconName() {
    return icon().name();
}

bool LazyIconEngine::isNull() {
    return icon().isNull();
}

QString LazyIconEngine::key() const {
    return QStringLiteral("LazyIconEngine");
}

QIconEngine* LazyIconEngine::clone() const {
    return new LazyIconEngine(*this);
}

}  // namespace framework
