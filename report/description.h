#pragma once
// Builds a report's components from its description: a JSON document that names each component
// with its kind and settings, in declaration order, the children of each component nested in it.
//
// Kinds: TQuickRep, TQRBand, TQRLabel, TQRRichText, TQRShape, TQRImage. Lengths are read from
// "Size.Values" (tenths of a millimetre; a band's is [Height, Width], a control's
// [Height, Left, Top, Width]) and the page set-up from "Page.Values". A picture names the JPEG file
// it reads in "Picture.Data" ({"Class": "TJPEGImage", "Resource": path}).

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace report {

class TQuickRep;

// A description read and checked once (its JSON and the pictures it names), from which any
// number of independent report components are built, each the same as one read from the
// description itself. Copies share what was read.
class ReportDescription {
public:
    // Throws framework::Error when the description cannot be read.
    explicit ReportDescription(const QByteArray& json);
    static ReportDescription fromFile(const QString& path);

    // Creates every component of the description as a child of owner and returns the report
    // component. Throws framework::Error when a picture cannot be read; components made before
    // the error are destroyed.
    TQuickRep* build(QObject* owner) const;

    struct Component;

private:
    std::shared_ptr<const std::vector<Component>> components_;
};

// Creates every component of the description as a child of owner and returns the report
// component. Throws framework::Error when the description cannot be read; components made
// before the error are destroyed.
TQuickRep* readReportDescription(const QByteArray& json, QObject* owner);

// The same for a description stored in a file or a Qt resource.
TQuickRep* readReportDescriptionFile(const QString& path, QObject* owner);

}  // namespace report
