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

namespace report {

class TQuickRep;

// Creates every component of the description as a child of owner and returns the report
// component. Throws framework::Error when the description cannot be read; components made
// before the error are destroyed.
TQuickRep* readReportDescription(const QByteArray& json, QObject* owner);

// The same for a description stored in a file or a Qt resource.
TQuickRep* readReportDescriptionFile(const QString& path, QObject* owner);

}  // namespace report
