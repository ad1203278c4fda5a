/*
 * Stands in for a drawing surface and keeps what a QPainter asks for as a list of operations. The
 * painter fetches the engine through paintEngine() and starts it with begin, which empties the
 * list; the draw callbacks then append to it. ops() and count() read that same list, so results
 * must be taken before the next painter begins on the device.
 */
#include "recordingdevice.h"

#include <QTextItem>
#include <algorithm>
#include <array>
#include <climits>

namespace bench {

class RecordingDevice::Engine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating any, so primitives arrive in the
    // caller's coordinates, without the painter's transform applied.
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<RecordedOp> ops;

    bool begin(QPaintDevice*) override {
        ops.clear();
        return true;
    }
    bool end() override { return true; }
    // Pen, brush, clip and transform changes are ignored, so they leave no mark on the record. The
    // font survives because each text item carries it.
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    // A new operation of kind at the end of the record.
    RecordedOp& add(RecordedOp::Kind kind) {
        // The reference holds until the next add, which may move the vector's elements.
        RecordedOp& op = ops.emplace_back();
        op.kind = kind;
        return op;
    }

    void drawRects(const QRectF* rects, int count) override {
        // One operation per rectangle, so count() counts shapes, not calls.
        for (int i = 0; i < count; ++i) add(RecordedOp::Kind::Fill).rect = rects[i];
    }
    void drawRects(const QRect* rects, int count) override {
        // The temporary array lives until the end of the full expression, long enough for the
        // call.
        for (int i = 0; i < count; ++i) drawRects(std::array{QRectF(rects[i])}.data(), 1);
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) add(RecordedOp::Kind::Line).line = lines[i];
    }
    void drawLines(const QLine* lines, int count) override {
        for (int i = 0; i < count; ++i) drawLines(std::array{QLineF(lines[i])}.data(), 1);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        RecordedOp& op = add(RecordedOp::Kind::Text);
        op.position = p;
        op.text = item.text();
        op.font = item.font();
    }
    // The source rectangle is not kept; the record holds the whole image, whose pixels QImage
    // shares until one copy changes.
    void drawImage(const QRectF& r, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override {
        RecordedOp& op = add(RecordedOp::Kind::Picture);
        op.rect = r;
        op.image = image;
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
};

RecordingDevice::RecordingDevice(QSize sizeDots, int dpi)
    : size_(sizeDots), dpi_(dpi), engine_(std::make_unique<Engine>()) {}

// Defined here because unique_ptr needs the complete Engine to delete it, and the header only
// declares that class.
RecordingDevice::~RecordingDevice() = default;

QPaintEngine* RecordingDevice::paintEngine() const {
    return engine_.get();
}

const std::vector<RecordedOp>& RecordingDevice::ops() const {
    return engine_->ops;
}

int RecordingDevice::count(RecordedOp::Kind kind) const {
    return static_cast<int>(std::count_if(engine_->ops.begin(), engine_->ops.end(),
                                          [kind](const RecordedOp& op) { return op.kind == kind; }));
}

int RecordingDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // For example, 960 dots at 96 dpi give 254 mm.
            return qRound(size_.width() * 25.4 / dpi_);
        case PdmHeightMM:
            return qRound(size_.height() * 25.4 / dpi_);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi_;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt divides this value by the same factor, so it reads back as a ratio of 1; the
            // default 0 would give a ratio of 0.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
    }
}

}  // namespace bench
