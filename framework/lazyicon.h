#pragma once
// An icon that is made the first time it is drawn or asked about. Qt's styles read their standard
// pictures from files whose format Qt then guesses by asking every image-format plugin it has,
// loading each one; a tool bar or menu bar makes such a picture for its overflow button while it
// is built, though the button shows only when the bar is too narrow for its buttons, which in
// most windows is never. Made lazily, the picture costs nothing at start-up.

#include <QIcon>
#include <QIconEngine>
#include <functional>
#include <memory>

namespace framework {

class LazyIconEngine : public QIconEngine {
public:
    explicit LazyIconEngine(std::function<QIcon()> make);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

protected:
    struct State {
        std::function<QIcon()> make;
        QIcon icon;
        bool made = false;
    };
    // Copies of the icon share one making.
    std::shared_ptr<State> state_;

private:
    const QIcon& icon() const;
};

}  // namespace framework
