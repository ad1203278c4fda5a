/*
 * Turns a JSON report description into a tree of report objects, in two stages. Reading checks the
 * JSON and copies it, picture files included, into a tree of plain Component values. Building then
 * walks that tree and makes one object for each value, parents before children, so one description
 * can be built many times without parsing again. Errors in either stage that are raised here are
 * framework::Error with a text for the user.
 */
#include "description.h"

#include "band.h"
#include "host.h"
#include "label.h"
#include "qrimage.h"
#include "quickrep.h"
#include "richtext.h"
#include "shape.h"
#include "units.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <memory>
#include <vector>

namespace report {

namespace {

[[noreturn]] void fail(const QString& message) {
    throw framework::Error(message);
}

// Gives, for example, "Error reading Label1.Size.Values: Invalid property value". The four parts
// go in by one arg() call, so percent signs in a name or message stay as they are.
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

// Knows two names for black; every other name, an unknown one included, gives white without an
// error.
QColor colour(const QString& name) {
    if (name == QLatin1String("clBlack") || name == QLatin1String("clWindowText")) return Qt::black;
    return Qt::white;  // clWhite, clWindow: the page's white
}

// Each part has its own default, so an object without "Font" gets Arial, neither bold nor italic,
// at 9.75 points: the default height of -13 is 13 * 72 / 96.
FontSpec font(const QJsonObject& object) {
    const QJsonObject f = object.value(QStringLiteral("Font")).toObject();
    FontSpec result;
    result.family = f.value(QStringLiteral("Name")).toString(QStringLiteral("Arial"));
    const double height = f.value(QStringLiteral("Height")).toDouble(-13);
    // A Font.Height of -h pixels at 96 dpi is h * 72 / 96 points; FontSize, where given, wins.
    result.pointSize = object.contains(QStringLiteral("FontSize"))
                           ? object.value(QStringLiteral("FontSize")).toDouble()
                           : pixelsToPoints(-height);
    const QJsonArray style = f.value(QStringLiteral("Style")).toArray();
    result.bold = style.contains(QStringLiteral("fsBold"));
    result.italic = style.contains(QStringLiteral("fsItalic"));
    return result;
}

// A missing or unknown alignment counts as left.
Qt::Alignment alignment(const QJsonObject& object) {
    const QString a = object.value(QStringLiteral("Alignment")).toString();
    if (a == QLatin1String("taCenter")) return Qt::AlignHCenter;
    if (a == QLatin1String("taRightJustify")) return Qt::AlignRight;
    return Qt::AlignLeft;
}

// The array's order is height, left, top, width, so [50, 100, 20, 400] is a box 50 high and 400
// wide at left 100, top 20. There is no default: a control without exactly four numbers is an
// error.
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

}  // namespace

// What the description says of one component, read and checked once; building the component
// from it reads no JSON.
struct ReportDescription::Component {
    // Decides which of the fields below are filled in and read; the others keep their defaults. A
    // new kind needs a branch in readComponent() and a case in build().
    enum class Kind { Report, Band, Label, RichText, Shape, Image };
    Kind kind = Kind::Shape;
    // Becomes the object name and also names the component in reading errors.
    QString name;
    // The report component.
    TQuickRep::PageSetup page;
    TQuickRep::Options options;
    bool printIfEmpty = true;
    QString reportTitle;
    double zoom = 100;
    PrinterSettings printerSettings;
    // Bands.
    BandType bandType = BandType::Detail;
    double height = 0;
    double width = 0;
    // Controls.
    SizeValues size;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor color = Qt::white;
    bool wordWrap = true;
    bool autoStretch = false;
    bool transparent = false;
    bool autoSize = false;
    QString caption;
    bool stretch = true;
    QByteArray pictureBlock;  // empty: no picture
    // In the order of the JSON array. build() creates the objects in this order, and a band prints
    // its controls in the order of their creation.
    std::vector<Component> children;
};

namespace {

using Component = ReportDescription::Component;

// Declared ahead because readComponent() and readChildren() call each other, one level of the tree
// at a time.
void readChildren(std::vector<Component>& into, const QJsonObject& object);

// Reads one component and everything below it. The first error throws, so no half-read component
// is returned.
Component readComponent(const QJsonObject& o) {
    Component c;
    const QString kind = o.value(QStringLiteral("kind")).toString();
    c.name = o.value(QStringLiteral("name")).toString();
    const QString& name = c.name;
    if (kind == QLatin1String("TQuickRep")) {
        c.kind = Component::Kind::Report;
        const QJsonObject page = o.value(QStringLiteral("Page")).toObject();
        const QJsonArray v = page.value(QStringLiteral("Values")).toArray();
        // The seven values are bottom margin, length, top margin, width, left margin, right margin
        // and column space. Their count is checked here, and their order must match the
        // assignments below.
        if (v.size() != 7) invalid(name, QStringLiteral("Page.Values"));
        TQuickRep::PageSetup& setup = c.page;
        // The paper size is not taken from the description; the page's measures come from the
        // values below.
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
        // Both flags are set from the list, so a description without "Options" turns both off.
        c.options.firstPageHeader = options.contains(QStringLiteral("FirstPageHeader"));
        c.options.lastPageFooter = options.contains(QStringLiteral("LastPageFooter"));
        c.printIfEmpty = o.value(QStringLiteral("PrintIfEmpty")).toBool(true);
        c.reportTitle = o.value(QStringLiteral("ReportTitle")).toString();
        c.font = font(o);
        c.zoom = o.value(QStringLiteral("Zoom")).toDouble(100);
        const QJsonObject ps = o.value(QStringLiteral("PrinterSettings")).toObject();
        PrinterSettings& settings = c.printerSettings;
        settings.copies = ps.value(QStringLiteral("Copies")).toInt(1);
        settings.duplex = ps.value(QStringLiteral("Duplex")).toBool(false);
        settings.firstPage = ps.value(QStringLiteral("FirstPage")).toInt(0);
        settings.lastPage = ps.value(QStringLiteral("LastPage")).toInt(0);
        settings.outputBin = OutputBin::Auto;
    } else if (kind == QLatin1String("TQRBand")) {
        // Built on the first band and kept for later ones.
        static const QHash<QString, BandType> kBandTypes = {
            {QStringLiteral("rbTitle"), BandType::Title},
            {QStringLiteral("rbPageHeader"), BandType::PageHeader},
            {QStringLiteral("rbDetail"), BandType::Detail},
            {QStringLiteral("rbSummary"), BandType::Summary},
            {QStringLiteral("rbPageFooter"), BandType::PageFooter}};
        c.kind = Component::Kind::Band;
        const QString type = o.value(QStringLiteral("BandType")).toString();
        // Checked before the lookup, because value() gives a default-constructed BandType for an
        // unknown key, and that is Title.
        if (!kBandTypes.contains(type)) invalid(name, QStringLiteral("BandType"));
        c.bandType = kBandTypes.value(type);
        const QJsonArray v = o.value(QStringLiteral("Size.Values")).toArray();
        // A band has only height and width here, in that order; it carries no position of its own.
        if (v.size() != 2) invalid(name, QStringLiteral("Size.Values"));
        c.height = number(v[0], name, QStringLiteral("Size.Values"));
        c.width = number(v[1], name, QStringLiteral("Size.Values"));
        c.color = colour(o.value(QStringLiteral("Color")).toString(QStringLiteral("clWhite")));
    } else {
        // The kind is settled before any property is read, so an unknown class is reported by its
        // class name and not as a bad size.
        if (kind == QLatin1String("TQRLabel"))
            c.kind = Component::Kind::Label;
        else if (kind == QLatin1String("TQRRichText"))
            c.kind = Component::Kind::RichText;
        else if (kind == QLatin1String("TQRShape"))
            c.kind = Component::Kind::Shape;
        else if (kind == QLatin1String("TQRImage"))
            c.kind = Component::Kind::Image;
        else
            fail(QStringLiteral("Class %1 not found").arg(kind));
        c.size = controlSize(o, name);
        if (c.kind == Component::Kind::Label) {
            c.font = font(o);
            c.alignment = alignment(o);
            c.wordWrap = o.value(QStringLiteral("WordWrap")).toBool(true);
            c.autoStretch = o.value(QStringLiteral("AutoStretch")).toBool(false);
            c.transparent = o.value(QStringLiteral("Transparent")).toBool(false);
            c.color = colour(o.value(QStringLiteral("Color")).toString(QStringLiteral("clWhite")));
            c.autoSize = o.value(QStringLiteral("AutoSize")).toBool(false);
            c.caption = o.value(QStringLiteral("Caption")).toString();
        } else if (c.kind == Component::Kind::RichText) {
            c.font = font(o);
            c.alignment = alignment(o);
        } else if (c.kind == Component::Kind::Image) {
            c.stretch = o.value(QStringLiteral("Stretch")).toBool(true);
            const QJsonObject picture = o.value(QStringLiteral("Picture.Data")).toObject();
            // A missing or empty "Picture.Data" is no error: the block stays empty and build()
            // loads no picture.
            if (!picture.isEmpty()) {
                const QString property = QStringLiteral("Picture.Data");
                if (picture.value(QStringLiteral("Class")).toString() != QLatin1String("TJPEGImage"))
                    fail(readingError(name, property, QStringLiteral("Unsupported picture class")));
                // The file is read while the description is being read. A missing picture
                // therefore shows up at once, and later builds need no file access for it.
                QFile file(picture.value(QStringLiteral("Resource")).toString());
                if (!file.open(QIODevice::ReadOnly)) fail(readingError(name, property, file.errorString()));
                c.pictureBlock = TQRImage::makePictureDataBlock(file.readAll());
            }
        }
    }
    // Done for each kind of component; the description's nesting is taken as it stands.
    readChildren(c.children, o);
    return c;
}

// A missing "children" array reads as an empty one, which ends the recursion. An entry that is not
// an object becomes an object without a kind and fails as an unknown class.
void readChildren(std::vector<Component>& into, const QJsonObject& object) {
    const QJsonArray children = object.value(QStringLiteral("children")).toArray();
    into.reserve(static_cast<size_t>(children.size()));
    for (const QJsonValue& child : children) into.push_back(readComponent(child.toObject()));
}

// Makes the object for c under parent, then its children under that object. The parent owns what
// is made, so deleting the topmost object removes the whole tree. report is written only when a
// report component is met; with several, the one built last is kept.
void build(const Component& c, QObject* parent, TQuickRep** report) {
    QObject* made = nullptr;
    switch (c.kind) {
        case Component::Kind::Report: {
            auto* rep = new TQuickRep(parent);
            made = rep;
            *report = rep;
            // page(), options() and printerSettings() are assigned through, replacing the report's
            // own values as a whole.
            rep->page() = c.page;
            rep->options() = c.options;
            rep->setPrintIfEmpty(c.printIfEmpty);
            rep->setReportTitle(c.reportTitle);
            rep->setFont(c.font);
            rep->setZoom(c.zoom);
            rep->printerSettings() = c.printerSettings;
            break;
        }
        case Component::Kind::Band: {
            // The parent matters beyond ownership: a band finds its report's settings through it,
            // and gets the defaults when the parent is no TQuickRep.
            auto* band = new TQRBand(c.bandType, parent);
            made = band;
            band->setHeight(c.height);
            band->setWidth(c.width);
            band->setColor(c.color);
            break;
        }
        case Component::Kind::Label: {
            auto* label = new TQRLabel(parent);
            made = label;
            label->setSize(c.size);
            label->setFont(c.font);
            label->setAlignment(c.alignment);
            label->setWordWrap(c.wordWrap);
            label->setAutoStretch(c.autoStretch);
            label->setTransparent(c.transparent);
            label->setColor(c.color);
            label->setAutoSize(c.autoSize);
            label->setCaption(c.caption);
            break;
        }
        case Component::Kind::RichText: {
            auto* rich = new TQRRichText(parent);
            made = rich;
            rich->setSize(c.size);
            rich->setFont(c.font);
            rich->setAlignment(c.alignment);
            break;
        }
        case Component::Kind::Shape: {
            auto* shape = new TQRShape(parent);
            made = shape;
            shape->setSize(c.size);
            break;
        }
        case Component::Kind::Image: {
            auto* image = new TQRImage(parent);
            made = image;
            image->setSize(c.size);
            image->setObjectName(c.name);  // named in the picture's reading errors
            image->stretch = c.stretch;
            // The picture's header is read anew by each form's picture.
            if (!c.pictureBlock.isEmpty()) image->loadPictureData(c.pictureBlock);
            break;
        }
    }
    // Set for all kinds in one place. made is never null here, since each case above assigns it.
    made->setObjectName(c.name);
    for (const Component& child : c.children) build(child, made, report);
}

}  // namespace

// The root object is only a container: its "children" are the top-level components, and its other
// keys are not read.
ReportDescription::ReportDescription(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (document.isNull() || !document.isObject())
        fail(QStringLiteral("Invalid report description: %1").arg(error.errorString()));
    auto components = std::make_shared<std::vector<Component>>();
    readChildren(*components, document.object());
    // A std::function, since the lambda must call itself to search the nested components; a report
    // counts at whatever depth it stands.
    const std::function<bool(const std::vector<Component>&)> hasReport =
        [&](const std::vector<Component>& list) {
            for (const Component& c : list)
                if (c.kind == Component::Kind::Report || hasReport(c.children)) return true;
            return false;
        };
    // Because of this check, build() can return its report without testing for null.
    if (!hasReport(*components)) fail(QStringLiteral("Invalid report description: no report component"));
    // Stored last, after the checks have passed.
    components_ = std::move(components);
}

// An unreadable file throws with its path and the system's reason; the contents are then checked
// by the constructor.
ReportDescription ReportDescription::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read the report description %1: %2").arg(path, file.errorString()));
    return ReportDescription(file.readAll());
}

// Each call makes a new, independent set of objects from the same components. Loading a picture
// can still fail here, as its data is decoded anew.
TQuickRep* ReportDescription::build(QObject* owner) const {
    // Everything is built under a holder first, so that an error leaves nothing behind.
    auto holder = std::make_unique<QObject>();
    TQuickRep* report = nullptr;
    // The qualifier is needed: inside this member, plain build would name the member itself and
    // not the function above.
    for (const Component& c : *components_) report::build(c, holder.get(), &report);
    for (QObject* child : holder->children()) child->setParent(owner);
    return report;
}

// For a single use: the parsed description is dropped after building. To build the same report
// repeatedly, keep a ReportDescription and call its build().
TQuickRep* readReportDescription(const QByteArray& json, QObject* owner) {
    return ReportDescription(json).build(owner);
}

TQuickRep* readReportDescriptionFile(const QString& path, QObject* owner) {
    return ReportDescription::fromFile(path).build(owner);
}

}  // namespace report
