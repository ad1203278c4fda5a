// The report file: saved pages come back unchanged and draw identically; anything that is not
// a sound report file is refused with a reason, quickly and without a large allocation.
#include "pagecanvas.h"
#include "reportfile.h"
#include "reportfile_p.h"
#include "test_preview_support.h"

#include "textmetrics.h"

#include <gtest/gtest.h>
#include "timebudget.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

using report::ReportFileError;
using Reason = report::ReportFileError::Reason;
using testing_support::FakeReport;

namespace {

// Runs the fake report's own generation into a store laid out for the screen; the callback returns
// false, so generation is not asked to stop. Callers rely on the page counts this gives: landscape
// spreads the three bands over two pages, portrait makes a single page.
report::PageStore generated(QPageLayout::Orientation orientation) {
    FakeReport fake;
    fake.pageOrientation = orientation;
    report::PageStore store(fake.reportTitle());
    fake.generate(store, report::OutputDevice::screen(fake.paperSizeTenths()), [] { return false; });
    return store;
}

// Encodes and decodes in memory, without touching the disk. A ReportFileError from either step is
// not caught here, so it ends the calling test as a failure.
report::PageStore roundTrip(const report::PageStore& store) {
    return report::decodeReportFile(report::encodeReportFile(store));
}

// Turns the exception of a refused decode into a value that tables of cases can compare. Data that
// decodes without an error records a failure and then returns ReadFailed, a reason no table here
// expects, so the caller's comparison fails too.
Reason refusal(QByteArrayView data) {
    try {
        report::decodeReportFile(data);
    } catch (const ReportFileError& e) {
        EXPECT_FALSE(e.message().isEmpty());
        return e.reason();
    }
    ADD_FAILURE() << "the data was accepted";
    return Reason::ReadFailed;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers cannot tell
// the two apart.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs it. A failed open leaves only this helper: the calling
// test is marked failed but runs on. The data is flushed when f is destroyed on return.
void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

}  // namespace

TEST(ReportFile, SavedPagesLoadAndDrawPixelForPixel) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("reportfile-roundtrip"));
    const report::PageStore store = generated(QPageLayout::Landscape);
    ASSERT_EQ(store.pageCount(), 2);

    const QString path = dir + QStringLiteral("/two pages.QRP");
    report::saveReportFile(store, path);
    const report::PageStore loaded = report::loadReportFile(path);

    EXPECT_EQ(loaded.title(), QStringLiteral("Relatório de Tesk de Transmissão"));
    ASSERT_EQ(loaded.pageCount(), 2);
    // The three bands are split two and one, so this also shows that the page boundary and the
    // order of texts survive the file.
    EXPECT_EQ(loaded.page(0).texts(), (QStringList{QStringLiteral("Band 1"), QStringLiteral("Band 2")}));
    EXPECT_EQ(loaded.page(1).texts(), QStringList{QStringLiteral("Band 3")});
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Equality of the stored pages and equality of their rendered pixels are checked
        // separately: the second also draws the loaded page from nothing but what was read. 1123
        // by 794 pixels is A4 landscape at 96 dpi.
        EXPECT_EQ(loaded.page(i), store.page(i));
        const QImage before = store.page(i).toImage(), after = loaded.page(i).toImage();
        ASSERT_EQ(after.size(), QSize(1123, 794));
        EXPECT_TRUE(after == before) << "page " << i + 1 << " draws differently after loading";
    }
}

// Pictures of every kind a page may hold, and texts beyond Latin-1, come back as they were.
TEST(ReportFile, PicturesAndTextsOfEveryKindComeBack) {
    QImage indexed(5, 3, QImage::Format_Indexed8);
    // Three colours allow only the indexes 0 to 2, which is why the pixels below are taken modulo
    // 3: the corner (4, 2) gives 6 % 3 = 0.
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 128, 0)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) indexed.setPixel(x, y, static_cast<uint>((x + y) % 3));
    // Nine pixels at one bit each run into a second byte per row, so a width that does not fill
    // whole bytes is covered. The single black pixel at (3, 1) would show a shifted bit or a
    // swapped row.
    QImage mono(9, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    mono.setPixel(3, 1, 1);
    QImage translucent(4, 4, QImage::Format_ARGB32);
    translucent.fill(qRgba(10, 200, 30, 100));
    QImage rgb444(7, 5, QImage::Format_RGB444);  // not stored as such: converted, drawn the same
    rgb444.fill(QColor(0x44, 0x88, 0xcc));
    const struct {
        const char* name;
        QImage image;
        // Whether the picture is stored in its own pixel format. Where it is not, the loaded page
        // can only be expected to draw the same, not to compare equal.
        bool sameFormat;
    } pictures[] = {
        {"24-bit colour from the emblem", FakeReport::pictureImage(), true},
        {"8-bit with a colour table", indexed, true},
        {"1-bit", mono, true},
        {"translucent", translucent, true},
        {"grey", FakeReport::pictureImage().convertToFormat(QImage::Format_Grayscale8), true},
        {"12-bit colour", rgb444, false},
    };
    for (const auto& c : pictures) {
        SCOPED_TRACE(c.name);
        report::PageStore store(QStringLiteral("Pictures"));
        report::StoredPage& page = store.newPage(QSize(200, 100), 96, 96);
        // The page is 200 by 100 pixels at 96 dpi, and the device is given the same size in tenths
        // of a millimetre: 200 / 96 * 254 is about 529 and 100 / 96 * 254 about 265.
        report::PageCanvas canvas(page, report::OutputDevice::screen({529, 265}));
        canvas.picture(QRectF(10, 10, 300, 200), c.image);
        const report::TextMetrics metrics{report::FontSpec{}};
        // The second word is a character above U+FFFF, which QString holds as a surrogate pair. It
        // would come back broken if the file counted characters where it should count UTF-16
        // units.
        const QString text = QStringLiteral("Transmissão \U0001F4C4 \u00A7");
        canvas.text(QPointF(10, 220), text, metrics, metrics.width(text), QColor(1, 2, 3));
        const report::PageStore loaded = roundTrip(store);
        ASSERT_EQ(loaded.pageCount(), 1);
        EXPECT_TRUE(loaded.page(0).toImage() == page.toImage());
        EXPECT_EQ(loaded.page(0).texts(), page.texts());
        if (c.sameFormat) {
            EXPECT_EQ(loaded.page(0), page);
        }
    }
}

// No pages and a title of length zero are valid contents, so a count of zero must not be taken for
// damage.
TEST(ReportFile, AnEmptyStoreComesBackEmpty) {
    const report::PageStore loaded = roundTrip(report::PageStore(QString()));
    EXPECT_EQ(loaded.pageCount(), 0);
    EXPECT_TRUE(loaded.title().isEmpty());
}

TEST(ReportFile, AMissingFileIsToldAsSuch) {
    try {
        report::loadReportFile(QStringLiteral("/nonexistent/folder/report.QRP"));
        FAIL() << "a missing file was read";
    } catch (const ReportFileError& e) {
        EXPECT_EQ(e.reason(), Reason::NotFound);
        EXPECT_EQ(e.message(), QStringLiteral("File does not exist"));
    }
}

TEST(ReportFile, ARefusedFileIsNamedInTheMessage) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("reportfile-refused"));
    const QString path = dir + QStringLiteral("/notes.QRP");
    // The text is 30 bytes long, more than the 16-byte header, so it is refused for its first
    // bytes and not for being too short.
    writeAll(path, "These are notes, not a report.");
    try {
        report::loadReportFile(path);
        FAIL() << "a text file was read as a report file";
    } catch (const ReportFileError& e) {
        EXPECT_EQ(e.reason(), Reason::NotReportFile);
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("not a report file"))) << e.message().toStdString();
    }
}

// Damage to a real file: every way of spoiling it is refused with its reason.
TEST(ReportFile, DamagedFilesAreRefused) {
    // Each case below is a copy of this one-page file with a single thing spoiled. Writing to a
    // copied QByteArray detaches it, so the lambdas leave this one unchanged.
    const QByteArray good = report::encodeReportFile(generated(QPageLayout::Portrait));
    // XOR with one bit changes the byte whatever its value was, where writing a fixed value might
    // happen to match it.
    const auto flipped = [&](qsizetype at) {
        QByteArray d = good;
        d[at] = static_cast<char>(d[at] ^ 0x10);
        return d;
    };
    // The version is the 32-bit number at byte 8, after the 8-byte magic number. The checksum at
    // byte 12 covers only what follows the header, so it still matches after this change and
    // cannot be the cause of the refusal.
    const auto withVersion = [&](quint32 version) {
        QByteArray d = good;
        qToLittleEndian(version, d.data() + 8);
        return d;
    };
    // Offsets follow the layout: magic number 0 to 7, version 8 to 11, checksum 12 to 15, body
    // from 16. Byte 20 is therefore the first title character, behind its 4-byte length. A file
    // cut right after the magic number is already recognised as a report file, so it counts as
    // damaged. Version 1 is a version that can be read, but the body here has the later layout and
    // does not fit it.
    const struct {
        const char* name;
        QByteArray data;
        Reason reason;
    } cases[] = {
        {"empty file", QByteArray(), Reason::NotReportFile},
        {"a PNG picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), Reason::NotReportFile},
        {"only the magic number", good.left(8), Reason::Damaged},
        {"header cut short", good.left(12), Reason::Damaged},
        {"header without body", good.left(16), Reason::Damaged},
        {"cut in the first page", good.left(good.size() / 3), Reason::Damaged},
        {"last byte missing", good.chopped(1), Reason::Damaged},
        {"a byte more at the end", good + QByteArray(1, '\0'), Reason::Damaged},
        {"a byte changed in the title", flipped(20), Reason::Damaged},
        {"a byte changed in the last page", flipped(good.size() - 30), Reason::Damaged},
        {"the checksum changed", flipped(12), Reason::Damaged},
        {"from a later version", withVersion(3), Reason::NewerVersion},
        {"from the version before texts were narrowed", withVersion(1), Reason::Damaged},
        {"version 0", withVersion(0), Reason::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.data), c.reason);
    }
}

namespace {

// A report file written field by field, with a correct checksum, for values no writer makes.
struct CraftedFile {
    // The defaults describe a sound file of one page with one operation, and a test changes just
    // the field it is about. Counts are written as given, whatever data follows, so they can
    // promise more than the file holds.
    quint32 titleUnits = 1;
    quint32 pageCount = 1;
    qint32 pageWidth = 100, pageHeight = 50;
    double dpiX = 96, dpiY = 96;
    quint32 opCount = 1;
    quint8 kind = 0;
    qint32 rectWidth = 20;
    quint32 textUnits = 1;
    double pointSize = 10;
    quint8 bold = 0;
    double stretch = 1;
    quint8 colorValid = 1;
    qint32 penWidth = 0;
    // The picture defaults agree with each other: 2 by 2 pixels of one byte each make the four
    // bytes of pixels, without padding at the row ends, and the indexes 0 and 1 fit a table of two
    // colours.
    quint32 imageFormat = QImage::Format_Indexed8;
    qint32 imageWidth = 2, imageHeight = 2;
    quint32 colorCount = 2;
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    QByteArray pixels = QByteArray("\0\1\1\0", 4);

    // Writes the body first and the header last, since the checksum in the header is taken over
    // the finished body. The order and width of the fields must match the decoder exactly; a
    // change to the format has to be repeated here.
    QByteArray bytes() const {
        QByteArray b;
        const auto u8 = [&](quint8 v) { b.append(static_cast<char>(v)); };
        const auto u16 = [&](quint16 v) {
            char le[2];
            qToLittleEndian(v, le);
            b.append(le, 2);
        };
        const auto u32 = [&](quint32 v) {
            char le[4];
            qToLittleEndian(v, le);
            b.append(le, 4);
        };
        // Copies the bit pattern instead of converting the value, so NaN and infinity reach the
        // file as they are.
        const auto f64 = [&](double v) {
            quint64 bits;
            std::memcpy(&bits, &v, 8);
            char le[8];
            qToLittleEndian(bits, le);
            b.append(le, 8);
        };
        // Writes the claimed length, but the characters only up to 16 of them. A claim of
        // 0x7fffffff thus costs four bytes here, and the decoder meets a length far beyond the
        // data left.
        const auto text = [&](quint32 units) {
            u32(units);
            if (units <= 16)
                for (quint32 i = 0; i < units; ++i) u16('A');
        };
        text(titleUnits);
        u32(pageCount);
        u32(static_cast<quint32>(pageWidth));
        u32(static_cast<quint32>(pageHeight));
        f64(dpiX);
        f64(dpiY);
        u32(opCount);
        u8(kind);
        // The rectangle as x, y, width and height; only the width can be varied by a test.
        for (qint32 v : {5, 5, rectWidth, 10}) u32(static_cast<quint32>(v));
        for (int i = 0; i < 4; ++i) u32(0);  // from, to
        text(textUnits);
        text(5);  // font family
        f64(pointSize);
        u8(bold);
        u8(0);
        f64(stretch);
        u8(colorValid);
        // The channels are zero when the colour is marked as not valid. A flag of 2 gets full
        // channels like a flag of 1, which leaves the flag as the only thing wrong.
        for (int i = 0; i < 4; ++i) u16(colorValid ? 0xffff : 0);
        u32(static_cast<quint32>(penWidth));
        u32(imageFormat);
        u32(static_cast<quint32>(imageWidth));
        u32(static_cast<quint32>(imageHeight));
        u32(colorCount);
        // Stops at four entries, so a claimed table of 4 billion colours does not have to be
        // written.
        for (quint32 i = 0; i < colorCount && i < 4; ++i) u32(qRgb(0, 0, 0));
        b.append(pixels);

        QByteArray file("TeskQRP\x1a", 8);
        char le[4];
        qToLittleEndian<quint32>(2, le);
        file.append(le, 4);
        // A correct checksum lets the decoder get past that check and reach the field under test;
        // with a wrong one each case would be refused as damaged without its value being looked
        // at.
        qToLittleEndian<quint32>(report::detail::reportFileChecksum(b), le);
        file.append(le, 4);
        return file + b;
    }
};

}  // namespace

// The control for the next test: as the unchanged fixture loads, a refusal there is due to the one
// field that was changed.
TEST(ReportFile, TheCraftedFixtureIsASoundFile) {
    const report::PageStore store = report::decodeReportFile(CraftedFile().bytes());
    ASSERT_EQ(store.pageCount(), 1);
    ASSERT_EQ(store.page(0).ops().size(), 1u);
    EXPECT_EQ(store.page(0).ops()[0].image.size(), QSize(2, 2));
}

// Values that would crash, hang or allocate without end if they were believed.
TEST(ReportFile, OutOfRangeValuesAreRefusedWithoutAllocating) {
    // Starts from a new CraftedFile for each case, so changes do not add up from one to the next.
    const auto with = [](auto change) {
        CraftedFile f;
        change(f);
        return f.bytes();
    };
    // NaN makes every ordering comparison false, so a check written as "refuse if x <= 0" would
    // let it through.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Some values sit just past a limit and others far past it. 7560 pixels at 96 dpi are 2000 mm.
    // A stretch of 1 is accepted in the fixture, while 0 and 1.5 are refused. A 20000 by 20000
    // picture at one byte a pixel would need 400 MB, though only four bytes follow. Pixel value 7
    // points past a table of two colours.
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"a title of 2^31 characters", with([](CraftedFile& f) { f.titleUnits = 0x7fffffff; })},
        {"4 billion pages", with([](CraftedFile& f) { f.pageCount = 0xffffffff; })},
        {"a page of no width", with([](CraftedFile& f) { f.pageWidth = 0; })},
        {"a page of negative height", with([](CraftedFile& f) { f.pageHeight = -5; })},
        {"a page 2 m wide", with([](CraftedFile& f) { f.pageWidth = 7560; })},
        {"no resolution", with([](CraftedFile& f) { f.dpiX = 0; })},
        {"a resolution that is not a number", with([](CraftedFile& f) { f.dpiY = nan; })},
        {"4 billion operations", with([](CraftedFile& f) { f.opCount = 0xffffffff; })},
        {"an unknown operation", with([](CraftedFile& f) { f.kind = 9; })},
        {"a rectangle beyond any page", with([](CraftedFile& f) { f.rectWidth = 0x7fffffff; })},
        {"a text of 2^31 characters", with([](CraftedFile& f) { f.textUnits = 0x7fffffff; })},
        {"a font of no size", with([](CraftedFile& f) { f.pointSize = 0; })},
        {"a font of infinite size",
         with([](CraftedFile& f) { f.pointSize = std::numeric_limits<double>::infinity(); })},
        {"a flag that is neither 0 nor 1", with([](CraftedFile& f) { f.bold = 7; })},
        {"a text narrowed to nothing", with([](CraftedFile& f) { f.stretch = 0; })},
        {"a text widened", with([](CraftedFile& f) { f.stretch = 1.5; })},
        {"a narrowing that is not a number", with([](CraftedFile& f) { f.stretch = nan; })},
        {"a colour flag out of range", with([](CraftedFile& f) { f.colorValid = 2; })},
        {"a negative pen", with([](CraftedFile& f) { f.penWidth = -1; })},
        {"an unknown picture format", with([](CraftedFile& f) { f.imageFormat = 9999; })},
        {"a picture of 20000 by 20000 pixels without its pixels",
         with([](CraftedFile& f) { f.imageWidth = f.imageHeight = 20000; })},
        {"a picture of negative width", with([](CraftedFile& f) { f.imageWidth = -2; })},
        {"a colour table of 4 billion colours", with([](CraftedFile& f) { f.colorCount = 0xffffffff; })},
        {"a pixel beyond the colour table",
         with([](CraftedFile& f) { f.pixels = QByteArray("\0\1\7\0", 4); })},
        {"pixels missing", with([](CraftedFile& f) { f.pixels.chop(1); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(refusal(c.data), Reason::Damaged);
        // The time stands in for the work done: looping over billions of claimed items would
        // overrun it even if the data were refused in the end. The files were built before the
        // timer started.
        EXPECT_LT(timer.elapsed(), testing_support::budgetMs(1000));
    }
}

TEST(ReportFile, AFileTooLargeToBeAReportIsNotRead) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("reportfile-large"));
    const QString path = dir + QStringLiteral("/huge.QRP");
    {
        // The inner block closes the file, and so flushes it, before it is loaded.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A real report comes first, so the header is in order and the size is the only reason
        // left to refuse the file. One byte over the limit is the smallest size that must be
        // refused.
        f.write(report::encodeReportFile(generated(QPageLayout::Portrait)));
        ASSERT_TRUE(f.resize(report::kMaxReportFileSize + 1));  // sparse: takes no room on disk
    }
    try {
        report::loadReportFile(path);
        FAIL() << "an oversized file was read";
    } catch (const ReportFileError& e) {
        EXPECT_EQ(e.reason(), Reason::TooLarge);
    }
}

TEST(ReportFile, SavingIntoAMissingFolderFailsAndSaysWhere) {
    const QString path = QStringLiteral("/nonexistent/folder/report.QRP");
    try {
        report::saveReportFile(generated(QPageLayout::Portrait), path);
        FAIL() << "the save was reported as done";
    } catch (const ReportFileError& e) {
        EXPECT_EQ(e.reason(), Reason::WriteFailed);
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
}

// A write that fails half way (here: the file size limit of the process) leaves the file that
// was there before, whole, and no partial file beside it.
TEST(ReportFile, AWriteThatFailsHalfWayLeavesTheEarlierFileWhole) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("reportfile-halfway"));
    const QString path = dir + QStringLiteral("/report.QRP");
    // A store without pages, so the earlier file is tiny and clearly different from the one that
    // fails to replace it.
    const report::PageStore small(QStringLiteral("small"));
    report::saveReportFile(small, path);
    const QByteArray before = readAll(path);

    const report::PageStore big = generated(QPageLayout::Landscape);
    // If the new file fitted into the 1024 bytes allowed below, the write would succeed and the
    // test would prove nothing.
    ASSERT_GT(report::encodeReportFile(big).size(), 1024);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write call fail with EFBIG instead, the error expected further down.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, because a process without privileges
    // could not raise it again afterwards.
    limited.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool failed = false;
    QString reason;
    try {
        report::saveReportFile(big, path);
    } catch (const ReportFileError& e) {
        failed = e.reason() == Reason::WriteFailed;
        reason = e.message();
    }
    // The limit holds for the whole process, so it is lifted before the checks, which may
    // themselves write to a log file. The signal handler is put back second, while no write can
    // pass the limit any more.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(failed) << "the failed write was not reported";
    EXPECT_TRUE(reason.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << reason.toStdString();
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("report.QRP")});
}

// The checksum is the CRC-32 of zip and PNG, so that files written by earlier builds still load.
TEST(ReportFile, TheChecksumIsTheStandardCrc32) {
    // The expected values are fixed numbers, not results of the function itself. 0xCBF43926 for
    // "123456789" is the usual check value of CRC-32, and the megabyte of zeros covers a long run
    // of input.
    const struct {
        QByteArray data;
        quint32 crc;
    } cases[] = {{QByteArray(), 0u},
                 {QByteArray("123456789"), 0xCBF43926u},
                 {QByteArray("The quick brown fox jumps over the lazy dog"), 0x414FA339u},
                 {QByteArray(1 << 20, '\0'), 0xA738EA1Cu}};
    for (const auto& c : cases)
        EXPECT_EQ(report::detail::reportFileChecksum(c.data), c.crc) << c.data.size() << " bytes";
}

namespace {

// A page of count operations made by make(i), at the preview's resolution.
template <typename Make>
report::PageStore pageOf(int count, Make make) {
    // 794 by 1123 pixels is A4 portrait at 96 dpi. Operations are added straight to the page
    // instead of through a PageCanvas, so tests can place them anywhere, even off the page.
    report::PageStore store(QStringLiteral("hostile"));
    report::StoredPage& page = store.newPage(QSize(794, 1123), 96, 96);
    for (int i = 0; i < count; ++i) page.add(make(i));
    return store;
}

report::DrawOp fill(QRect rect) {
    report::DrawOp op;
    op.kind = report::DrawOp::Kind::Fill;
    op.rect = rect;
    op.color = Qt::red;
    return op;
}

// A text is placed by its from point; the rectangle keeps its default.
report::DrawOp text(QPoint at, const QString& s, double points) {
    report::DrawOp op;
    op.kind = report::DrawOp::Kind::Text;
    op.from = at;
    op.text = s;
    op.font.pointSize = points;
    return op;
}

}  // namespace

// Files made to keep the window busy: each is refused when loaded, with its reason, quickly.
TEST(ReportFile, PagesTooCostlyToDrawAreNeverWritten) {
    // The texts start on the page, with x at most 699 and y at most 1099, so they cannot be passed
    // over as lying outside. One full-page fill covers 794 * 1123 = 891,662 pixels, and a million
    // of them nearly 900 billion.
    const struct {
        const char* name;
        report::PageStore store;
    } cases[] = {
        {"10,000 texts in a 1,000-point font", pageOf(10000,
                                                      [](int i) {
                                                          return text(QPoint(i % 700, 100 + i % 1000),
                                                                      QStringLiteral("Transmissão"), 1000);
                                                      })},
        {"a million fills over the whole page",
         pageOf(1000000, [](int) { return fill(QRect(0, 0, 794, 1123)); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The writer refuses it: a file that would be refused is never written.
        try {
            report::encodeReportFile(c.store);
            ADD_FAILURE() << "the page was written";
        } catch (const ReportFileError& e) {
            // The writer reports CannotStore for a page like this, while the reader reports
            // TooComplex, as the crafted page further down shows.
            EXPECT_EQ(e.reason(), Reason::CannotStore);
            EXPECT_TRUE(e.message().contains(QStringLiteral("too long to draw")))
                << e.message().toStdString();
        }
    }
}

// The same drawings wholly off the page cost nothing, so they are kept, and culled when drawn.
TEST(ReportFile, DrawingsOffThePageCostNothingAndComeBack) {
    // The left edges run from 900 to 999, beyond the last pixel column 793, so no fill touches the
    // page however many there are.
    const report::PageStore store =
        pageOf(1000000, [](int i) { return fill(QRect(900 + i % 100, 5, 794, 1123)); });
    EXPECT_EQ(store.page(0).drawCost(), 0);
    const report::PageStore loaded = roundTrip(store);
    ASSERT_EQ(loaded.pageCount(), 1);
    EXPECT_EQ(loaded.page(0), store.page(0));
    QElapsedTimer timer;
    timer.start();
    const QImage image = loaded.page(0).toImage();
    EXPECT_LT(timer.elapsed(), testing_support::budgetMs(1000));
    // The bottom right pixel is the one nearest to the fills; white shows that none of them
    // reached the page.
    EXPECT_EQ(image.pixel(793, 1122), qRgb(255, 255, 255));
}

// A page beyond the bound that no writer of ours makes: the reader refuses it on its own.
TEST(ReportFile, ACraftedCostlyPageIsRefusedAtLoading) {
    // Encoded while cheap (off the page), then every fill moved onto it; checksum made again.
    const int count = 20000;
    // At x = 5000 the fills lie off the page and cost nothing, so the writer accepts a page it
    // would refuse once they are moved.
    QByteArray data =
        report::encodeReportFile(pageOf(count, [](int) { return fill(QRect(5000, 0, 794, 1123)); }));
    // Each fill operation: kind, then the rectangle's x at a fixed place in its record.
    const QByteArray x5000("\x88\x13\0\0", 4), x0("\0\0\0\0", 4);
    // The search runs over the body alone, so the header, with its checksum, cannot give a false
    // match.
    QByteArray body = data.mid(report::detail::kReportFileHeaderSize);
    qsizetype moved = 0;
    for (qsizetype at = body.indexOf(x5000); at >= 0; at = body.indexOf(x5000, at + 4), ++moved)
        body.replace(at, 4, x0);
    // One match for each operation. A change in how x is stored, or a chance match elsewhere,
    // would alter the number and stop the test before it checks the wrong thing.
    ASSERT_EQ(moved, count);
    // Keeps the magic number and the version, 12 bytes in all; the old checksum is left out and
    // the one for the changed body takes its place.
    QByteArray file = data.left(12);
    char le[4];
    qToLittleEndian<quint32>(report::detail::reportFileChecksum(body), le);
    file.append(le, 4);
    file += body;
    QElapsedTimer timer;
    timer.start();
    try {
        report::decodeReportFile(file);
        FAIL() << "the costly page was read";
    } catch (const ReportFileError& e) {
        // TooComplex and not Damaged: the checksum and the fields were accepted, and the cost
        // alone led to the refusal. The message counts pages from 1, where page() counts from 0.
        EXPECT_EQ(e.reason(), Reason::TooComplex);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Page 1"))) << e.message().toStdString();
    }
    EXPECT_LT(timer.elapsed(), testing_support::budgetMs(1000));
}

// Not a regular file: refused at once, nothing read, no wait on a pipe without a writer.
TEST(ReportFile, OnlyRegularFilesAreLoaded) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("reportfile-kinds"));
    const QString pipe = dir + QStringLiteral("/pipe.QRP");
    // A pipe left by an earlier run would make mkfifo fail with EEXIST; the link below is removed
    // for the same reason.
    QFile::remove(pipe);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString linkToDevice = dir + QStringLiteral("/random.QRP");
    QFile::remove(linkToDevice);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/urandom"), linkToDevice));
    // Each path fails in its own way if it is simply opened and read: the pipe blocks until a
    // writer comes, /dev/urandom has no end, the link hides the device behind an ordinary name,
    // and the folder has no contents to read.
    for (const QString& path : {pipe, QStringLiteral("/dev/urandom"), linkToDevice, dir}) {
        SCOPED_TRACE(path.toStdString());
        QElapsedTimer timer;
        timer.start();
        try {
            report::loadReportFile(path);
            ADD_FAILURE() << "read";
        } catch (const ReportFileError& e) {
            EXPECT_EQ(e.reason(), Reason::NotAFile);
            EXPECT_TRUE(e.message().contains(QStringLiteral("is not a file"))) << e.message().toStdString();
        }
        EXPECT_LT(timer.elapsed(), testing_support::budgetMs(500));
    }
}

// A large file that is not a report file is told so from its first bytes.
TEST(ReportFile, ALargeFileOfAnotherKindIsRefusedFromItsHeader) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("reportfile-other"));
    const QString path = dir + QStringLiteral("/film.QRP");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Four bytes of another format, then zeros up to two bytes below the size refused as too
        // large. The size is still allowed, so the header has to decide.
        f.write("RIFF");
        ASSERT_TRUE(f.resize(report::kMaxReportFileSize - 1));  // sparse
    }
    QElapsedTimer timer;
    timer.start();
    try {
        report::loadReportFile(path);
        FAIL() << "read";
    } catch (const ReportFileError& e) {
        EXPECT_EQ(e.reason(), Reason::NotReportFile);
    }
    // Reading 256 MB takes far longer than looking at 16 bytes.
    EXPECT_LT(timer.elapsed(), testing_support::budgetMs(100));
}

// Saving onto a pipe or a device (or a link to one) would replace it: refused, left as it was.
TEST(ReportFile, SavingOntoAPipeOrADeviceIsRefused) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("reportfile-save-kinds"));
    const QString pipe = dir + QStringLiteral("/pipe.QRP");
    QFile::remove(pipe);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString linkToDevice = dir + QStringLiteral("/full.QRP");
    QFile::remove(linkToDevice);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), linkToDevice));
    const report::PageStore store = generated(QPageLayout::Portrait);
    // The link and the device are listed separately, since replacing the link would leave
    // /dev/full itself intact and go unnoticed without the check on the link below.
    for (const QString& path : {pipe, linkToDevice, QStringLiteral("/dev/full"), dir}) {
        SCOPED_TRACE(path.toStdString());
        try {
            report::saveReportFile(store, path);
            ADD_FAILURE() << "saved";
        } catch (const ReportFileError& e) {
            EXPECT_EQ(e.reason(), Reason::NotAFile);
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // lstat looks at the entry itself, while stat above follows links. A save that wrote a new
    // file and renamed it over the pipe would show up here as a regular file.
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(linkToDevice).isSymLink());
}

// Through a link to a report file: the file is replaced, keeps its permissions, the link stays.
TEST(ReportFile, SavingThroughALinkReplacesTheFileItNames) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("reportfile-save-link"));
    const QString file = dir + QStringLiteral("/real.QRP"), link = dir + QStringLiteral("/link.QRP");
    QFile::remove(file);
    QFile::remove(link);
    report::saveReportFile(report::PageStore(QStringLiteral("old")), file);
    // A new file under the common umask of 022 would get 0644, so finding 0640 afterwards means
    // the permissions were carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    // A relative target counts from the folder of the link, not from the working directory;
    // resolving it wrongly would put the file somewhere else.
    ASSERT_TRUE(QFile::link(QStringLiteral("real.QRP"), link));  // relative, as links often are

    report::saveReportFile(generated(QPageLayout::Portrait), link);

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Read under its real name: the old store had no pages, so one page means that the new
    // contents arrived in the file behind the link.
    EXPECT_EQ(report::loadReportFile(file).pageCount(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A device that is full: the write fails with the system's reason.
TEST(ReportFile, AFullDeviceIsNamedAsSuch) {
    QFile full(QStringLiteral("/dev/full"));
    // Without Unbuffered, QFile could keep the 5000 bytes in its own buffer and take the write as
    // done, and the error would appear only on a later flush.
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_FALSE(report::detail::writeCompletely(full, QByteArray(5000, 'x')));
    EXPECT_EQ(full.errorString(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
}

// Files saved before texts could be narrowed still load, every text at its full width; the same
// pages saved again load as they were.
TEST(ReportFile, FilesOfTheFirstVersionStillLoad) {
    // The macro is joined to the file name at compile time, so the build must define it as a
    // quoted string.
    const report::PageStore old =
        report::loadReportFile(QStringLiteral(TESK_REPORT_FIXTURES "/one-page-version-1.QRP"));
    ASSERT_EQ(old.pageCount(), 1);
    const std::vector<report::DrawOp>& ops = old.page(0).ops();
    const auto texts = std::count_if(ops.begin(), ops.end(),
                                     [](const report::DrawOp& op) { return op.kind == report::DrawOp::Kind::Text; });
    // Makes sure the page holds texts; without any, the check of their width would say nothing
    // about them.
    EXPECT_GT(texts, 0);
    // The first version has no narrowing to read, so the loader must fill in 1.0, which means full
    // width.
    for (const report::DrawOp& op : ops) EXPECT_EQ(op.stretch, 1.0);
    // Saving writes the current version, so this also covers the step from an old file to a new
    // one.
    EXPECT_TRUE(roundTrip(old).page(0) == old.page(0));
}

// The fuzzer's seeds are files of the format as it stands: each loads, or is refused for what it
// was made to show (a page too costly to draw), never as damaged.
TEST(ReportFile, TheFuzzerSeedsAreCurrentFiles) {
    const QDir seeds(QStringLiteral(TESK_REPORT_SEEDS));
    const QStringList names = seeds.entryList({QStringLiteral("*.QRP")}, QDir::Files);
    // A wrong or empty folder would otherwise let the loop below pass without loading anything.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        try {
            report::loadReportFile(seeds.filePath(name));
        } catch (const ReportFileError& error) {
            // A seed that loads needs no further check. One refused for another reason fails here
            // under its own name, and the loop goes on to the rest.
            EXPECT_EQ(error.reason(), Reason::TooComplex) << error.message().toStdString();
        }
    }
}
