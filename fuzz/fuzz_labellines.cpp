// Label line forming with random captions, fonts and box widths: never a crash, never a hang,
// and every line that is formed keeps to the rules (fits its box, comes from the caption in
// order, holds no line break).
#include "label.h"
#include "textmetrics.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

namespace {
QGuiApplication* app = nullptr;

uint8_t take(const uint8_t*& data, size_t& size) {
    if (size == 0) return 0;
    --size;
    return *data++;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t flags = take(data, size);
    const double points = 4 + take(data, size) % 40;
    const double widthTenths = take(data, size) * 8.0;  // 0 to about 204 mm
    // The rest is the caption, read as UTF-16 so that any character can appear.
    QString caption(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));

    report::TQRLabel label;
    report::FontSpec font;
    font.pointSize = points;
    font.bold = flags & 1;
    font.italic = flags & 2;
    label.setFont(font);
    label.setSize({50, 0, 0, widthTenths});
    label.setAlignment((flags & 4) ? Qt::AlignHCenter : ((flags & 8) ? Qt::AlignRight : Qt::AlignLeft));
    label.setAutoSize(flags & 16);
    label.setCaption(caption);

    const QStringList lines = label.lines();
    const QString source = QString(caption).remove(QChar('\n'));
    if (lines.size() > source.count(QChar('\r')) + 1 + source.size()) std::abort();
    const report::TextMetrics metrics = report::TextMetrics::screen(font, 100);
    const int boxPixels = report::tenthsToPixels(label.size().width);
    qsizetype from = 0;
    for (const QString& line : lines) {
        if (line.contains(QChar('\r')) || line.contains(QChar('\n'))) std::abort();
        const qsizetype at = source.indexOf(line, from);
        if (at < 0) std::abort();  // every line is a piece of the caption, in order
        from = at + line.size();
        if (!label.autoSize() && !line.isEmpty() && metrics.width(line) + 1.0 > boxPixels + 1e-6)
            std::abort();
    }
    return 0;
}
