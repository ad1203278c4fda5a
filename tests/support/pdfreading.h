#pragma once
// Reading printed PDFs back with poppler-utils: page sizes, the document title, and where each
// word landed on its page.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace testing_support {

struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;  // points from the page's top-left corner
};

struct PdfPage {
    double width = 0, height = 0;  // points
    std::vector<PdfWord> words;

    const PdfWord* find(const QString& text, int occurrence = 0) const {
        for (const PdfWord& w : words)
            if (w.text == text && occurrence-- == 0) return &w;
        return nullptr;
    }
};

inline QString runTool(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every page of the PDF with its words, by pdftotext -bbox.
inline std::vector<PdfPage> readPdf(const QString& path) {
    const QString xml =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    std::vector<PdfPage> pages;
    static const QRegularExpression page(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>)re"));
    for (const QString& line : xml.split(QLatin1Char('\n'))) {
        if (const auto m = page.match(line); m.hasMatch()) {
            pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        } else if (const auto w = word.match(line); w.hasMatch() && !pages.empty()) {
            pages.back().words.push_back({w.captured(5), w.captured(1).toDouble(), w.captured(2).toDouble(),
                                          w.captured(3).toDouble(), w.captured(4).toDouble()});
        }
    }
    return pages;
}

// The document title that pdfinfo reports.
inline QString pdfTitle(const QString& path) {
    for (const QString& line : runTool(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Title:"))) return line.mid(6).trimmed();
    return {};
}

// Page count and each page's size in whole points, as pdfinfo reports them.
inline QStringList pdfPageSizes(const QString& path) {
    QStringList sizes;
    const QString info = runTool(
        QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), path});
    static const QRegularExpression size(
        QStringLiteral(R"re(^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)re"));
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (const auto m = size.match(line); m.hasMatch())
            sizes << QStringLiteral("%1x%2")
                         .arg(qRound(m.captured(1).toDouble()))
                         .arg(qRound(m.captured(2).toDouble()));
    return sizes;
}

}  // namespace testing_support
