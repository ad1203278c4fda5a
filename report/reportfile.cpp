#include "reportfile.h"
#include "reportfile_p.h"

#include "units.h"

#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

// Layout, all numbers little-endian:
//   header   magic "TeskQRP" 0x1A, u32 version, u32 CRC-32 of everything after the header
//   body     string title, u32 page count, pages
//   page     i32 width, i32 height (dots), f64 dpiX, f64 dpiY, u32 op count, ops
//   op       u8 kind, rect (i32 x, y, width, height), point from, point to (i32 x, y),
//            string text, font (string family, f64 points, u8 bold, u8 italic), f64 stretch,
//            colour (u8 valid, u16 red, green, blue, alpha), i32 pen width, image
//   image    u32 QImage::Format (0: no image), i32 width, i32 height, u32 colour count,
//            u32 colours (ARGB), rows of width * depth / 8 bytes rounded up, top row first
//   string   u32 length in UTF-16 units, the units

namespace report {

namespace {

constexpr char kMagic[8] = {'T', 'e', 's', 'k', 'Q', 'R', 'P', '\x1a'};
constexpr quint32 kVersion = 2;
// Version 1 had no narrowing of texts: its texts read as drawn at full width.
constexpr quint32 kOldestVersion = 1;

// What a report file may hold. The writer refuses, and the reader takes for damage, anything
// beyond: both ask the same functions below, so that every file written can be read.
constexpr quint32 kMaxPages = 10000;
constexpr quint32 kMaxOpsPerPage = 1000000;
constexpr int kMaxPageDots = 30000;
constexpr double kMinDpi = 24;
constexpr double kMaxDpi = 4800;
constexpr double kMaxPageTenths = 10000;  // one metre either way
// Positions and extents of operations, wide enough for a one-line label of millions of
// characters; a rectangle's far edges stay within it too, so that nothing overflows.
constexpr qint64 kMaxCoordinate = qint64(1) << 30;
constexpr double kMaxPointSize = 1000;
constexpr int kMaxPenWidth = 10000;
constexpr int kMaxImageSide = 20000;
// The smallest an operation can be in the file: every field present, strings and image empty.
constexpr qsizetype minOpBytes(quint32 version) {
    return 1 + 16 + 8 + 8 + 4 + (4 + 8 + 1 + 1) + (version >= 2 ? 8 : 0) + (1 + 8) + 4 + 4;
}
// A page takes at least 28 bytes.
constexpr qsizetype kMinPageBytes = 4 + 4 + 8 + 8 + 4;

bool coordinateFits(qint64 v) {
    return v >= -kMaxCoordinate && v <= kMaxCoordinate;
}

bool pointFits(const QPoint& p) {
    return coordinateFits(p.x()) && coordinateFits(p.y());
}

bool rectFits(qint64 x, qint64 y, qint64 width, qint64 height) {
    return coordinateFits(x) && coordinateFits(y) && coordinateFits(width) && coordinateFits(height) &&
           coordinateFits(x + width) && coordinateFits(y + height);
}

bool rectFits(const QRect& r) {
    return rectFits(r.x(), r.y(), r.width(), r.height());
}

bool dpiFits(double dpi) {
    return std::isfinite(dpi) && dpi >= kMinDpi && dpi <= kMaxDpi;
}

bool pageSizeFits(QSize dots, double dpiX, double dpiY) {
    return dots.width() >= 1 && dots.height() >= 1 && dots.width() <= kMaxPageDots &&
           dots.height() <= kMaxPageDots && dpiFits(dpiX) && dpiFits(dpiY) &&
           dotsToTenths(dots.width(), dpiX) <= kMaxPageTenths &&
           dotsToTenths(dots.height(), dpiY) <= kMaxPageTenths;
}

bool pointSizeFits(double points) {
    return std::isfinite(points) && points > 0 && points <= kMaxPointSize;
}

bool imageSizeFits(qint64 width, qint64 height) {
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide;
}

// Why an operation cannot be stored, or null when it can.
const char* opProblem(const DrawOp& op) {
    if (!rectFits(op.rect) || !pointFits(op.from) || !pointFits(op.to))
        return "a drawing lies too far off the page";
    if (!pointSizeFits(op.font.pointSize)) return "a font size is out of range";
    if (!(op.stretch > 0 && op.stretch <= 1)) return "a text is narrowed out of range";
    if (op.penWidth < 0 || op.penWidth > kMaxPenWidth) return "a line is too thick";
    if (!op.image.isNull() && !imageSizeFits(op.image.width(), op.image.height()))
        return "a picture is too large";
    return nullptr;
}

// Why a page cannot be stored (or, when read, shown), or null when it can.
const char* pageProblem(const StoredPage& page) {
    if (!pageSizeFits(page.sizeDots(), page.dpiX(), page.dpiY())) return "a page size is out of range";
    if (page.ops().size() > kMaxOpsPerPage) return "a page holds too many drawings";
    for (const DrawOp& op : page.ops())
        if (const char* problem = opProblem(op)) return problem;
    if (page.drawCost() > kMaxPageDrawCost) return "a page would take too long to draw";
    return nullptr;
}

bool storableFormat(QImage::Format format) {
    switch (format) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8:
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGB16:
        case QImage::Format_RGB888:
        case QImage::Format_RGBX8888:
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBA8888_Premultiplied:
        case QImage::Format_Grayscale8:
        case QImage::Format_Grayscale16:
        case QImage::Format_BGR888:
            return true;
        default:
            return false;
    }
}

bool indexedFormat(QImage::Format format) {
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
           format == QImage::Format_Indexed8;
}

qsizetype rowBytes(int width, int depth) {
    return (static_cast<qsizetype>(width) * depth + 7) / 8;
}

class Writer {
public:
    void bytes(const void* data, qsizetype size) { out_.append(static_cast<const char*>(data), size); }
    void u8(quint8 v) { out_.append(static_cast<char>(v)); }
    void u16(quint16 v) {
        v = qToLittleEndian(v);
        bytes(&v, sizeof v);
    }
    void u32(quint32 v) {
        v = qToLittleEndian(v);
        bytes(&v, sizeof v);
    }
    void i32(qint32 v) { u32(static_cast<quint32>(v)); }
    void f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        bits = qToLittleEndian(bits);
        bytes(&bits, sizeof bits);
    }
    void string(const QString& s) {
        u32(static_cast<quint32>(s.size()));
        for (QChar c : s) u16(c.unicode());
    }
    void rect(const QRect& r) {
        i32(r.x());
        i32(r.y());
        i32(r.width());
        i32(r.height());
    }
    void point(const QPoint& p) {
        i32(p.x());
        i32(p.y());
    }
    void color(const QColor& c) {
        u8(c.isValid() ? 1 : 0);
        const QRgba64 v = c.isValid() ? c.rgba64() : QRgba64();
        u16(v.red());
        u16(v.green());
        u16(v.blue());
        u16(v.alpha());
    }
    void image(const QImage& source) {
        if (source.isNull()) {
            u32(0);
            i32(0);
            i32(0);
            u32(0);
            return;
        }
        const QImage img =
            storableFormat(source.format()) ? source : source.convertToFormat(QImage::Format_ARGB32);
        u32(static_cast<quint32>(img.format()));
        i32(img.width());
        i32(img.height());
        const QList<QRgb> colors = indexedFormat(img.format()) ? img.colorTable() : QList<QRgb>();
        u32(static_cast<quint32>(colors.size()));
        for (QRgb c : colors) u32(c);
        const qsizetype row = rowBytes(img.width(), img.depth());
        for (int y = 0; y < img.height(); ++y) bytes(img.constScanLine(y), row);
    }

    QByteArray& data() { return out_; }

private:
    QByteArray out_;
};

// Reads the body of a report file; every read checks the bytes left first, and every value
// that decides a size or an allocation is checked against its limit before it is used.
class Reader {
public:
    explicit Reader(QByteArrayView data, quint32 version = kVersion) : data_(data), version_(version) {}

    [[noreturn]] static void damaged() {
        throw ReportFileError(ReportFileError::Reason::Damaged, QStringLiteral("The report file is damaged"));
    }

    qsizetype left() const { return data_.size() - pos_; }
    void need(qsizetype n) const {
        if (n < 0 || n > left()) damaged();
    }
    const char* take(qsizetype n) {
        need(n);
        const char* p = data_.data() + pos_;
        pos_ += n;
        return p;
    }
    template <typename T>
    T fixed() {
        T v;
        std::memcpy(&v, take(sizeof v), sizeof v);
        return qFromLittleEndian(v);
    }
    quint8 u8() { return static_cast<quint8>(*take(1)); }
    quint16 u16() { return fixed<quint16>(); }
    quint32 u32() { return fixed<quint32>(); }
    qint32 i32() { return static_cast<qint32>(u32()); }
    double f64() {
        const quint64 bits = fixed<quint64>();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    bool flag() {
        const quint8 v = u8();
        if (v > 1) damaged();
        return v == 1;
    }
    int ranged(int low, int high) {
        const qint32 v = i32();
        if (v < low || v > high) damaged();
        return v;
    }
    // A string's length is bounded by the bytes that are left.
    QString string() {
        const quint32 units = u32();
        const char* p = take(static_cast<qsizetype>(units) * 2);
        QString s(static_cast<qsizetype>(units), Qt::Uninitialized);
        for (quint32 i = 0; i < units; ++i) {
            quint16 u;
            std::memcpy(&u, p + 2 * i, 2);
            s[i] = QChar(qFromLittleEndian(u));
        }
        return s;
    }
    int coordinate() {
        const qint32 v = i32();
        if (!coordinateFits(v)) damaged();
        return v;
    }
    QRect rect() {
        const int x = coordinate(), y = coordinate(), w = coordinate(), h = coordinate();
        if (!rectFits(x, y, w, h)) damaged();
        return QRect(x, y, w, h);
    }
    QPoint point() {
        const int x = coordinate(), y = coordinate();
        return QPoint(x, y);
    }
    QColor color() {
        const bool valid = flag();
        const quint16 r = u16(), g = u16(), b = u16(), a = u16();
        if (!valid) {
            if (r || g || b || a) damaged();
            return QColor();
        }
        return QColor::fromRgba64(r, g, b, a);
    }
    FontSpec font() {
        FontSpec f;
        f.family = string();
        f.pointSize = f64();
        if (!pointSizeFits(f.pointSize)) damaged();
        f.bold = flag();
        f.italic = flag();
        return f;
    }
    QImage image() {
        const quint32 formatValue = u32();
        const qint32 width = i32(), height = i32();
        const quint32 colorCount = u32();
        if (formatValue == 0) {
            if (width || height || colorCount) damaged();
            return QImage();
        }
        if (formatValue >= QImage::NImageFormats) damaged();
        const auto format = static_cast<QImage::Format>(formatValue);
        if (!storableFormat(format)) damaged();
        if (!imageSizeFits(width, height)) damaged();
        const bool indexed = indexedFormat(format);
        const quint32 maxColors = format == QImage::Format_Indexed8 ? 256 : 2;
        if (indexed ? (colorCount < 1 || colorCount > maxColors) : colorCount != 0) damaged();
        if (format != QImage::Format_Indexed8 && indexed && colorCount != 2) damaged();
        need(static_cast<qsizetype>(colorCount) * 4);
        QList<QRgb> colors;
        colors.reserve(colorCount);
        for (quint32 i = 0; i < colorCount; ++i) colors << u32();
        const int depth = QImage::toPixelFormat(format).bitsPerPixel();
        const qsizetype row = rowBytes(width, depth);
        need(row * height);  // before the image is allocated
        QImage img(width, height, format);
        if (img.isNull()) damaged();
        if (indexed) img.setColorTable(colors);
        for (int y = 0; y < height; ++y) {
            const char* src = take(row);
            std::memcpy(img.scanLine(y), src, static_cast<size_t>(row));
            if (format == QImage::Format_Indexed8) {
                const auto* line = reinterpret_cast<const uchar*>(src);
                for (qsizetype x = 0; x < row; ++x)
                    if (line[x] >= colorCount) damaged();
            }
        }
        return img;
    }
    DrawOp op() {
        DrawOp op;
        const quint8 kind = u8();
        if (kind > static_cast<quint8>(DrawOp::Kind::Picture)) damaged();
        op.kind = static_cast<DrawOp::Kind>(kind);
        op.rect = rect();
        op.from = point();
        op.to = point();
        op.text = string();
        op.font = font();
        if (version_ >= 2) {
            op.stretch = f64();
            if (!(op.stretch > 0 && op.stretch <= 1)) damaged();
        }
        op.color = color();
        op.penWidth = ranged(0, kMaxPenWidth);
        op.image = image();
        return op;
    }
    StoredPage page(quint32 number) {
        const int width = i32(), height = i32();
        const double dpiX = f64(), dpiY = f64();
        if (!pageSizeFits(QSize(width, height), dpiX, dpiY)) damaged();
        StoredPage page(QSize(width, height), dpiX, dpiY);
        const quint32 count = u32();
        if (count > kMaxOpsPerPage || static_cast<qsizetype>(count) * minOpBytes(version_) > left()) damaged();
        for (quint32 i = 0; i < count; ++i) page.add(op());
        // What every value allows together: the page must be drawable in a moment.
        if (page.drawCost() > kMaxPageDrawCost)
            throw ReportFileError(
                ReportFileError::Reason::TooComplex,
                QStringLiteral("Page %1 of the report file holds more than can be drawn").arg(number));
        return page;
    }
    PageStore store() {
        PageStore result(string());
        const quint32 count = u32();
        if (count > kMaxPages || static_cast<qsizetype>(count) * kMinPageBytes > left()) damaged();
        std::vector<StoredPage> pages;
        pages.reserve(count);
        for (quint32 i = 0; i < count; ++i) pages.push_back(page(i + 1));
        if (left() != 0) damaged();
        result.replacePages(std::move(pages));
        return result;
    }

private:
    QByteArrayView data_;
    quint32 version_;
    qsizetype pos_ = 0;
};

QString displayName(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

namespace detail {
quint32 reportFileChecksum(QByteArrayView data) {
    // The CRC-32 of zip and PNG, from zlib, which takes its length in pieces of at most 4 GB.
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* bytes = reinterpret_cast<const Bytef*>(data.data());
    for (qsizetype left = data.size(); left > 0;) {
        const uInt piece = static_cast<uInt>(qMin<qsizetype>(left, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, bytes, piece);
        bytes += piece;
        left -= piece;
    }
    return static_cast<quint32>(crc);
}
}  // namespace detail

QByteArray encodeReportFile(const PageStore& store) {
    const auto refuse = [](const QString& why) {
        throw ReportFileError(ReportFileError::Reason::CannotStore,
                              QStringLiteral("The report cannot be saved as a report file: %1").arg(why));
    };
    if (static_cast<quint64>(store.pageCount()) > kMaxPages) refuse(QStringLiteral("it has too many pages"));
    for (const StoredPage& page : store.pages())
        if (const char* problem = pageProblem(page)) refuse(QString::fromLatin1(problem));

    Writer body;
    body.string(store.title());
    body.u32(static_cast<quint32>(store.pageCount()));
    for (const StoredPage& page : store.pages()) {
        body.i32(page.sizeDots().width());
        body.i32(page.sizeDots().height());
        body.f64(page.dpiX());
        body.f64(page.dpiY());
        body.u32(static_cast<quint32>(page.ops().size()));
        for (const DrawOp& op : page.ops()) {
            body.u8(static_cast<quint8>(op.kind));
            body.rect(op.rect);
            body.point(op.from);
            body.point(op.to);
            body.string(op.text);
            body.string(op.font.family);
            body.f64(op.font.pointSize);
            body.u8(op.font.bold ? 1 : 0);
            body.u8(op.font.italic ? 1 : 0);
            body.f64(op.stretch);
            body.color(op.color);
            body.i32(op.penWidth);
            body.image(op.image);
        }
        if (body.data().size() > kMaxReportFileSize) break;  // refused below; no need to go on
    }
    if (detail::kReportFileHeaderSize + body.data().size() > kMaxReportFileSize)
        refuse(QStringLiteral("it would be larger than %1 MB").arg(kMaxReportFileSize >> 20));
    Writer file;
    file.bytes(kMagic, sizeof kMagic);
    file.u32(kVersion);
    file.u32(detail::reportFileChecksum(body.data()));
    file.data().append(body.data());
    return file.data();
}

PageStore decodeReportFile(QByteArrayView data) {
    static_assert(sizeof kMagic + 8 == detail::kReportFileHeaderSize);
    if (data.size() < qsizetype(sizeof kMagic) || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0)
        throw ReportFileError(ReportFileError::Reason::NotReportFile,
                              QStringLiteral("The file is not a report file"));
    if (data.size() > kMaxReportFileSize)
        throw ReportFileError(ReportFileError::Reason::TooLarge,
                              QStringLiteral("The report file is too large"));
    Reader header(
        data.first(qMin<qsizetype>(data.size(), detail::kReportFileHeaderSize)).sliced(sizeof kMagic));
    const quint32 version = header.u32();
    if (version > kVersion)
        throw ReportFileError(ReportFileError::Reason::NewerVersion,
                              QStringLiteral("The report file was saved by a later version of the program"));
    const quint32 checksum = header.u32();
    const QByteArrayView body = data.sliced(detail::kReportFileHeaderSize);
    if (version < kOldestVersion || checksum != detail::reportFileChecksum(body)) Reader::damaged();
    return Reader(body, version).store();
}

namespace {

[[noreturn]] void notAFile(const QString& path) {
    throw ReportFileError(ReportFileError::Reason::NotAFile,
                          QStringLiteral("%1 is not a file").arg(displayName(path)));
}

// The file that a save to path writes: links are followed to what they name, which need not
// exist yet.
QString saveTarget(const QString& path) {
    QFileInfo info(path);
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops == 40)  // as the system gives up on a loop of links
            throw ReportFileError(
                ReportFileError::Reason::WriteFailed,
                QStringLiteral("The report cannot be saved to %1: too many links").arg(displayName(path)));
        info.setFile(info.symLinkTarget());
    }
    return info.filePath();
}

}  // namespace

namespace detail {
bool writeCompletely(QFileDevice& file, QByteArrayView data) {
    // The system may take a write in part (a disk that is filling up); the rest is offered again,
    // so that the write that fails says why.
    while (!data.isEmpty()) {
        const qint64 written = file.write(data.data(), data.size());
        if (written <= 0) return false;
        data = data.sliced(written);
    }
    return true;
}
}  // namespace detail

void saveReportFile(const PageStore& store, const QString& path) {
    const QByteArray data = encodeReportFile(store);
    const QString target = saveTarget(path);
    // A device or a pipe would be replaced by a regular file, a folder cannot be: neither is saved to.
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isFile()) notAFile(path);
    QSaveFile file(target);
    // Unbuffered, so that a short write (a full disk, a size limit) shows in what write() returns:
    // through the buffer it is lost, and commit() would put a truncated file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !detail::writeCompletely(file, data) ||
        !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw ReportFileError(
            ReportFileError::Reason::WriteFailed,
            QStringLiteral("The report cannot be saved to %1: %2").arg(displayName(path), reason));
    }
}

PageStore loadReportFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw ReportFileError(ReportFileError::Reason::NotFound, QStringLiteral("File does not exist"));
    if (!info.isFile()) notAFile(path);
    const auto readFailed = [&](const QString& reason) {
        return ReportFileError(
            ReportFileError::Reason::ReadFailed,
            QStringLiteral("The report file %1 cannot be read: %2").arg(displayName(path), reason));
    };
    QFile file;
#ifdef Q_OS_UNIX
    // Opened without waiting, and its kind checked on what was opened: a pipe put in place of the
    // file after the check above must not keep the program waiting for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw readFailed(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        notAFile(path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw readFailed(file.errorString());
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) throw readFailed(file.errorString());
#endif
    const qint64 size = file.size();
    if (size > kMaxReportFileSize)
        throw ReportFileError(ReportFileError::Reason::TooLarge,
                              QStringLiteral("The report file %1 is too large").arg(displayName(path)));
    try {
        // The header first: a file of another kind is told as such without reading it all.
        QByteArray data = file.read(detail::kReportFileHeaderSize);
        if (file.error() != QFileDevice::NoError) throw readFailed(file.errorString());
        if (data.size() < qsizetype(sizeof kMagic) ||
            std::memcmp(data.constData(), kMagic, sizeof kMagic) != 0)
            return decodeReportFile(data);  // refuses it
        // One byte more than the size: a file that grew meanwhile is still held to the limit.
        data += file.read(qMin<qint64>(size, kMaxReportFileSize) + 1 - data.size());
        if (file.error() != QFileDevice::NoError) throw readFailed(file.errorString());
        return decodeReportFile(data);
    } catch (const ReportFileError& e) {
        if (e.reason() == ReportFileError::Reason::ReadFailed) throw;
        throw ReportFileError(e.reason(), QStringLiteral("%1: %2").arg(displayName(path), e.message()));
    }
}

}  // namespace report
