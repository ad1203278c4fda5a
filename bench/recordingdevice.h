#pragma once
// The least a QPainter can do with a page: a paint device whose engine only keeps what it is
// asked to draw (text runs with their font and position, fills, lines, images) in a list, as the
// page store does. The floor of the print path draws onto it.

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

namespace bench {

struct RecordedOp {
    enum class Kind { Fill, Text, Line, Picture };
    Kind kind = Kind::Fill;
    QRectF rect;
    QLineF line;
    QPointF position;
    QString text;
    QFont font;
    QImage image;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(QSize sizeDots, int dpi);
    ~RecordingDevice() override;

    QPaintEngine* paintEngine() const override;
    const std::vector<RecordedOp>& ops() const;
    int count(RecordedOp::Kind kind) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize size_;
    int dpi_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace bench
