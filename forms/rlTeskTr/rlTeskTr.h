#pragma once
// The transfer form as a report: its page set-up, bands, fixed texts, fonts and emblem come
// from the description rlTeskTr.json embedded in the executable. The form has no logic; it is
// never shown and only carries its report.

#include <QObject>

namespace report {
class TQuickRep;
class TQRBand;
class TQRImage;
class TQRLabel;
class TQRRichText;
class TQRShape;
}  // namespace report

class TFormRelTeskTransmissao : public QObject {
    Q_OBJECT
public:
    // Builds the form and its 22 components from the description. Throws framework::Error when
    // the description or the emblem cannot be read; nothing of the form is left then.
    explicit TFormRelTeskTransmissao(QObject* owner);
    ~TFormRelTeskTransmissao() override;

    // The components, in declaration order; the form owns them.
    report::TQuickRep* QuickRep1 = nullptr;
    report::TQRBand* PageHeaderBand1 = nullptr;
    report::TQRImage* QRImage1 = nullptr;
    report::TQRLabel* QRLabel1 = nullptr;
    report::TQRLabel* QRLabel2 = nullptr;
    report::TQRLabel* QRLabel3 = nullptr;
    report::TQRLabel* QRLabel4 = nullptr;
    report::TQRLabel* QRLabel5 = nullptr;
    report::TQRLabel* QRLabel6 = nullptr;
    report::TQRLabel* QRLabel7 = nullptr;
    report::TQRBand* DetailBand1 = nullptr;
    report::TQRRichText* qrlDcr = nullptr;
    report::TQRRichText* qrlComplem = nullptr;
    report::TQRBand* SummaryBand1 = nullptr;
    report::TQRShape* QRShape1 = nullptr;
    report::TQRLabel* qrlTransm = nullptr;
    report::TQRShape* QRShape2 = nullptr;
    report::TQRLabel* qrlAdq = nullptr;
    report::TQRShape* QRShape3 = nullptr;
    report::TQRLabel* qrlTitular = nullptr;
    report::TQRLabel* qrlData = nullptr;
    report::TQRLabel* QRLabel8 = nullptr;
};
