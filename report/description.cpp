#include "description.h"

#include "application.h"
#include "band.h"
#include "label.h"
#include "qrimage.h"
#include "quickrep.h"
#include "richtext.h"
#include "shape.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace report {

namespace {

[[noreturn]] void fail(const QString& message) {
    throw framework::Error(message);
}

QString readingError(const QString& component, const QString& property, const QString& message) {
    // The reader's own message format: "Error reading %s%s%s: %s".
    return QStringLiteral("Error reading %1%2%3: %4").arg(component, QStringLiteral("."), property, message);
}

[[noreturn]] void invalid(const QString& component, const QString& property) {
    fail(readingError(component, property, QStringLiteral("Invalid property value")));
}

double number(const QJsonValue& value, const QString& component, const QString& property) {
    if (!value.isDouble()) invalid(component, property);
    return value.toDouble();
}

QColor colour(const QString& name) {
    if (name == QLatin1String("clBlack") || name == QLatin1String("clWindowText")) return Qt::black;
    return Qt::white;  // clWhite, clWindow: the page's white
}

FontSpec font(const QJsonObject& object) {
    const QJsonObject f = object.value(QStringLiteral("Font")).toObject();
    FontSpec result;
    result.family = f.value(QStringLiteral("Name")).toString(QStringLiteral("Arial"));
    const double height = f.value(QStringLiteral("Height")).toDouble(-13);
    // A Font.Height of -h pixels at 96 dpi is h * 72 / 96 points; FontSize, where given, wins.
    result.pointSize = object.contains(QStringLiteral("FontSize"))
                           ? object.value(QStringLiteral("FontSize")).toDouble()
                           : -height * 72.0 / 96.0;
    const QJsonArray style = f.value(QStringLiteral("Style")).toArray();
    result.bold = style.contains(QStringLiteral("fsBold"));
    result.italic = style.contains(QStringLiteral("fsItalic"));
    return result;
}

Qt::Alignment alignment(const QJsonObject& object) {
    const QString a = object.value(QStringLiteral("Alignment")).toString();
    if (a == QLatin1String("taCenter")) return Qt::AlignHCenter;
    if (a == QLatin1String("taRightJustify")) return Qt::AlignRight;
    return Qt::AlignLeft;
}

SizeValues controlSize(const QJsonObject& object, const QString& name) {
    const QJsonArray v = object.value(QStringLiteral("Size.Values")).toArray();
    if (v.size() != 4) invalid(name, QStringLiteral("Size.Values"));
    SizeValues size;
    size.height = number(v[0], name, QStringLiteral("Size.Values"));
    size.left = number(v[1], name, QStringLiteral("Size.Values"));
    size.top = number(v[2], name, QStringLiteral("Size.Values"));
    size.width = number(v[3], name, QStringLiteral("Size.Values"));
    return size;
}

void readLabel(TQRLabel* label, const QJsonObject& o) {
    label->setFont(font(o));
    label->setAlignment(alignment(o));
    label->setWordWrap(o.value(QStringLiteral("WordWrap")).toBool(true));
    label->setAutoStretch(o.value(QStringLiteral("AutoStretch")).toBool(false));
    label->setTransparent(o.value(QStringLiteral("Transparent")).toBool(false));
    label->setColor(colour(o.value(QStringLiteral("Color")).toString(QStringLiteral("clWhite"))));
    label->setAutoSize(o.value(QStringLiteral("AutoSize")).toBool(false));
    label->setCaption(o.value(QStringLiteral("Caption")).toString());
}

void readImage(TQRImage* image, const QJsonObject& o, const QString& name) {
    image->stretch = o.value(QStringLiteral("Stretch")).toBool(true);
    const QJsonObject picture = o.value(QStringLiteral("Picture.Data")).toObject();
    if (picture.isEmpty()) return;
    const QString property = QStringLiteral("Picture.Data");
    if (picture.value(QStringLiteral("Class")).toString() != QLatin1String("TJPEGImage"))
        fail(readingError(name, property, QStringLiteral("Unsupported picture class")));
    QFile file(picture.value(QStringLiteral("Resource")).toString());
    if (!file.open(QIODevice::ReadOnly)) fail(readingError(name, property, file.errorString()));
    image->loadPictureData(TQRImage::makePictureDataBlock(file.readAll()));
}

void readChildren(QObject* parent, const QJsonObject& object, TQuickRep** report);

void readComponent(QObject* parent, const QJsonObject& o, TQuickRep** report) {
    const QString kind = o.value(QStringLiteral("kind")).toString();
    const QString name = o.value(QStringLiteral("name")).toString();
    QObject* made = nullptr;
    if (kind == QLatin1String("TQuickRep")) {
        auto* rep = new TQuickRep(parent);
        made = rep;
        rep->setObjectName(name);
        *report = rep;
        const QJsonObject page = o.value(QStringLiteral("Page")).toObject();
        const QJsonArray v = page.value(QStringLiteral("Values")).toArray();
        if (v.size() != 7) invalid(name, QStringLiteral("Page.Values"));
        TQuickRep::PageSetup& setup = rep->page();
        setup.paperSize = QPageSize::A4;
        setup.orientation =
            page.value(QStringLiteral("Orientation")).toString() == QLatin1String("poLandscape")
                ? QPageLayout::Landscape
                : QPageLayout::Portrait;
        setup.columns = page.value(QStringLiteral("Columns")).toInt(1);
        setup.bottomMargin = v[0].toDouble();
        setup.length = v[1].toDouble();
        setup.topMargin = v[2].toDouble();
        setup.width = v[3].toDouble();
        setup.leftMargin = v[4].toDouble();
        setup.rightMargin = v[5].toDouble();
        setup.columnSpace = v[6].toDouble();
        const QJsonArray options = o.value(QStringLiteral("Options")).toArray();
        rep->options().firstPageHeader = options.contains(QStringLiteral("FirstPageHeader"));
        rep->options().lastPageFooter = options.contains(QStringLiteral("LastPageFooter"));
        rep->options().compression = options.contains(QStringLiteral("Compression"));
        rep->setPrintIfEmpty(o.value(QStringLiteral("PrintIfEmpty")).toBool(true));
        rep->setReportTitle(o.value(QStringLiteral("ReportTitle")).toString());
        rep->setFont(font(o));
        rep->setZoom(o.value(QStringLiteral("Zoom")).toDouble(100));
        const QJsonObject ps = o.value(QStringLiteral("PrinterSettings")).toObject();
        PrinterSettings& settings = rep->printerSettings();
        settings.copies = ps.value(QStringLiteral("Copies")).toInt(1);
        settings.duplex = ps.value(QStringLiteral("Duplex")).toBool(false);
        settings.firstPage = ps.value(QStringLiteral("FirstPage")).toInt(0);
        settings.lastPage = ps.value(QStringLiteral("LastPage")).toInt(0);
        settings.outputBin = OutputBin::Auto;
    } else if (kind == QLatin1String("TQRBand")) {
        static const QHash<QString, BandType> types = {
            {QStringLiteral("rbTitle"), BandType::Title},
            {QStringLiteral("rbPageHeader"), BandType::PageHeader},
            {QStringLiteral("rbDetail"), BandType::Detail},
            {QStringLiteral("rbSummary"), BandType::Summary},
            {QStringLiteral("rbPageFooter"), BandType::PageFooter}};
        const QString type = o.value(QStringLiteral("BandType")).toString();
        if (!types.contains(type)) invalid(name, QStringLiteral("BandType"));
        auto* band = new TQRBand(types.value(type), parent);
        made = band;
        band->setObjectName(name);
        const QJsonArray v = o.value(QStringLiteral("Size.Values")).toArray();
        if (v.size() != 2) invalid(name, QStringLiteral("Size.Values"));
        band->setHeight(number(v[0], name, QStringLiteral("Size.Values")));
        band->setWidth(number(v[1], name, QStringLiteral("Size.Values")));
        band->setColor(colour(o.value(QStringLiteral("Color")).toString(QStringLiteral("clWhite"))));
    } else {
        TQRPrintable* control = nullptr;
        if (kind == QLatin1String("TQRLabel"))
            control = new TQRLabel(parent);
        else if (kind == QLatin1String("TQRRichText"))
            control = new TQRRichText(parent);
        else if (kind == QLatin1String("TQRShape"))
            control = new TQRShape(parent);
        else if (kind == QLatin1String("TQRImage"))
            control = new TQRImage(parent);
        else
            fail(QStringLiteral("Class %1 not found").arg(kind));
        made = control;
        control->setObjectName(name);
        control->setSize(controlSize(o, name));
        if (auto* label = qobject_cast<TQRLabel*>(control))
            readLabel(label, o);
        else if (auto* rich = qobject_cast<TQRRichText*>(control)) {
            rich->setFont(font(o));
            rich->setAlignment(alignment(o));
        } else if (auto* image = qobject_cast<TQRImage*>(control))
            readImage(image, o, name);
    }
    readChildren(made, o, report);
}

void readChildren(QObject* parent, const QJsonObject& object, TQuickRep** report) {
    for (const QJsonValue& child : object.value(QStringLiteral("children")).toArray())
        readComponent(parent, child.toObject(), report);
}

}  // namespace

TQuickRep* readReportDescription(const QByteArray& json, QObject* owner) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (document.isNull() || !document.isObject())
        fail(QStringLiteral("Invalid report description: %1").arg(error.errorString()));
    // Everything is built under a holder first, so that an error leaves nothing behind.
    auto holder = std::make_unique<QObject>();
    TQuickRep* report = nullptr;
    readChildren(holder.get(), document.object(), &report);
    if (!report) fail(QStringLiteral("Invalid report description: no report component"));
    for (QObject* child : holder->children()) child->setParent(owner);
    return report;
}

TQuickRep* readReportDescriptionFile(const QString& path, QObject* owner) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read the report description %1: %2").arg(path, file.errorString()));
    return readReportDescription(file.readAll(), owner);
}

}  // namespace report
