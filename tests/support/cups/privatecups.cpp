/*
 * Runs a print scheduler through an external script and watches what its queue produces. The
 * constructor starts it in a temporary folder, reads the socket, printer and PDF folder from the
 * script's output, and exports CUPS_SERVER, on which the later lpstat and libcups calls depend.
 * Waiting then works by polling, either on the PDF files or on the job states. The destructor
 * stops the scheduler.
 */
#include "privatecups.h"

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cups/cups.h>

namespace {

QString script() {
    return QStringLiteral(TESK_PRIVATE_CUPS_SCRIPT);
}

// A PDF ends with an %%EOF marker, so a file still being written fails this test. The size check
// also keeps the seek from going below zero.
bool isCompletePdf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16) return false;
    f.seek(f.size() - 16);
    return f.read(16).contains("%%EOF");
}

}  // namespace

PrivateCups::PrivateCups() : dir_(QDir::tempPath() + QStringLiteral("/tesk-cups-XXXXXX")) {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder: %1").arg(dir_.errorString());
        return;
    }
    QProcess start;
    start.start(script(), {QStringLiteral("start"), dir_.path()});
    if (!start.waitForFinished(60000) || start.exitStatus() != QProcess::NormalExit ||
        start.exitCode() != 0) {
        error_ = QStringLiteral("%1 start failed: %2")
                     .arg(script(), QString::fromLocal8Bit(start.readAllStandardError()));
        // A failed start may leave processes behind, so stop runs here too. The destructor calls
        // it again for the same folder.
        QProcess::execute(script(), {QStringLiteral("stop"), dir_.path()});
        return;
    }
    for (const QByteArray& line : start.readAllStandardOutput().split('\n')) {
        // Splits at the first '=', so a value may itself contain one; lines without any are
        // skipped.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        const QByteArray name = line.left(eq), value = line.mid(eq + 1);
        if (name == "CUPS_SERVER") socket_ = QString::fromLocal8Bit(value);
        if (name == "TESK_PRINTER") printer_ = QString::fromLocal8Bit(value);
        if (name == "TESK_PDF_DIR") pdfDir_ = QString::fromLocal8Bit(value);
    }
    if (socket_.isEmpty() || printer_.isEmpty() || pdfDir_.isEmpty()) {
        error_ = QStringLiteral("%1 start told nothing usable").arg(script());
        QProcess::execute(script(), {QStringLiteral("stop"), dir_.path()});
        return;
    }
    qputenv("CUPS_SERVER", socket_.toLocal8Bit());
    running_ = true;
}

PrivateCups::~PrivateCups() {
    // Runs before dir_ is destroyed, so the script still finds its folder.
    if (dir_.isValid()) QProcess::execute(script(), {QStringLiteral("stop"), dir_.path()});
}

QStringList PrivateCups::waitForPdfs(int count, int timeoutMs) const {
    QElapsedTimer timer;
    timer.start();
    // The limit is checked only between passes, and one pass can wait up to 10 seconds for lpstat.
    while (timer.elapsed() < timeoutMs) {
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
        lpstat.waitForFinished(10000);
        const bool idle = lpstat.readAllStandardOutput().trimmed().isEmpty();
        QStringList pdfs;
        // Time alone sorts newest first; Reversed puts the oldest first.
        const QFileInfoList files =
            QDir(pdfDir_).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
        for (const QFileInfo& f : files)
            if (isCompletePdf(f.absoluteFilePath())) pdfs << f.absoluteFilePath();
        // Earlier PDFs count too, so the list can be longer than count unless clearPdfs ran
        // before.
        if (idle && pdfs.size() >= count) return pdfs;
        QThread::msleep(100);
    }
    return {};
}

QList<PrivateCups::Job> PrivateCups::jobs() const {
    cups_job_t* list = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, printer_.toLocal8Bit().constData(), 0, CUPS_WHICHJOBS_ALL);
    QList<Job> result;
    for (int i = 0; i < count; ++i)
        result.append(Job{list[i].id, QString::fromUtf8(list[i].title), static_cast<int>(list[i].state)});
    // Titles were copied into QStrings above, as this frees the originals.
    cupsFreeJobs(count, list);
    std::sort(result.begin(), result.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return result;
}

bool PrivateCups::waitUntilIdle(int timeoutMs) const {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const QList<Job> all = jobs();
        // Pending, held and processing (3 to 5) keep the wait going; a stopped job (6) does not.
        // With no jobs at all it returns true at once, so submit first.
        if (std::none_of(all.begin(), all.end(), [](const Job& j) { return j.state < IPP_JSTATE_STOPPED; }))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void PrivateCups::clearPdfs() const {
    for (const QFileInfo& f : QDir(pdfDir_).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        QFile::remove(f.absoluteFilePath());
}
