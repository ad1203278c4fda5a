// Label line forming with random captions, fonts and box widths: never a crash, never a hang,
// and every line that is formed keeps to the rules (fits its box, comes from the caption in
// order, holds no line break).
#include "label.h"
#include "textmetrics.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
QGuiApplication* app = nullptr;

[[noreturn]] void broken(const char* rule, const QString& line) {
    std::fprintf(stderr, "label line breaks the rule: %s:", rule);
    for (QChar c : line) std::fprintf(stderr, " %04x", c.unicode());
    std::fprintf(stderr, "\n");
    std::abort();
}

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
    // The rest is the caption: one Windows-1252 character a byte, as the program's texts are.
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    QString caption;
    caption.reserve(static_cast<qsizetype>(size));
    // Control characters other than CR and LF are left out: a tab's width depends on where it
    // stands in a line, which the rules do not cover.
    for (size_t i = 0; i < size; ++i) {
        if (data[i] < 0x20 && data[i] != '\r' && data[i] != '\n') continue;
        caption += QChar(data[i] >= 0x80 && data[i] < 0xA0 ? high[data[i] - 0x80] : char16_t(data[i]));
    }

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
    if (lines.size() > source.count(QChar('\r')) + 1 + source.size())
        broken("more lines than characters", {});
    const report::TextMetrics metrics(font);
    const int boxPixels = report::tenthsToPixels(label.size().width);
    qsizetype from = 0;
    for (const QString& line : lines) {
        if (line.contains(QChar('\r')) || line.contains(QChar('\n')))
            broken("a line break inside a line", line);
        const qsizetype at = source.indexOf(line, from);
        if (at < 0) broken("not a piece of the caption in order", line);
        from = at + line.size();
        if (!label.autoSize() && !line.isEmpty() && metrics.width(line) * 96 / 254 + 1.0 > boxPixels + 1e-6)
            broken(qPrintable(QStringLiteral("wider than the box of %1 px: %2")
                                  .arg(boxPixels)
                                  .arg(metrics.width(line) * 96 / 254)),
                   line);
    }
    return 0;
}
