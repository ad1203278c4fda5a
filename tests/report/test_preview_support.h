#pragma once
// What the preview, printing and report-file tests share: a small report of known content, and
// helpers that act on the windows that come up while a test waits in the preview.

#include "previewwindow_p.h"
#include "reportsource.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

namespace testing_support {

// A report laid out like the transfer form: bands of given heights stacked from the top margin
// (10 mm) down to the bottom limit (10 mm above the paper's edge), a band that does not fit
// starting a new page. Portrait A4 with the default bands gives one page, landscape two.
// Each band fills its area, prints "Band <n>" 15 mm below its top and 10 mm right of its left
// edge, draws a line along its bottom, and the second band a picture.
class FakeReport : public report::ReportSource {
public:
    static constexpr double kLeftMargin = 200;
    static constexpr double kTopMargin = 100;

    QString title = QStringLiteral("Relatório de Tesk de Transmissão");
    QPageLayout::Orientation pageOrientation = QPageLayout::Portrait;
    report::PrinterSettings settings;
    std::vector<double> bandHeights{704, 1175, 709};
    report::FontSpec font{QStringLiteral("Arial"), 12, false, false};
    // Called before each band is printed (0 for the first).
    std::function<void(int band)> beforeBand;
    // Thrown by generate() as a framework::Error, when set.
    std::optional<QString> failure;

    int generations = 0;
    int cancelledGenerations = 0;
    report::DeviceMapping lastMapping;

    // Where the text of band n lands on the page, in tenths from the paper's corner, for the
    // page layout of the current orientation: {page index, top-left of the text's line box}.
    std::pair<int, QPointF> textPlace(int band) const;
    static QImage pictureImage();

    QString reportTitle() const override { return title; }
    QSizeF paperSizeTenths() const override;
    QPageLayout::Orientation orientation() const override { return pageOrientation; }
    void setOrientation(QPageLayout::Orientation o) override { pageOrientation = o; }
    report::PrinterSettings& printerSettings() override { return settings; }
    bool generate(report::PageStore& store, const report::OutputDevice& device,
                  const std::function<bool()>& cancelled) override;
    bool isGenerating() const override { return generating_; }

private:
    std::vector<std::pair<int, double>> layout() const;  // {page, top} of each band
    bool generating_ = false;
};

// The preview windows that are open (not yet closed), oldest first.
QList<report::PreviewWindow*> openPreviews();

// Runs action once condition holds, polling from the event loop; gives up (failing the test)
// after timeoutMs.
void when(std::function<bool()> condition, std::function<void()> action, int timeoutMs = 20000);

// Runs whileOpen on the preview window that runPreview(report) opens, once its page is there,
// then closes that window (unless whileOpen did), and returns when runPreview has returned.
void previewWith(report::ReportSource& report, const std::function<void(report::PreviewWindow&)>& whileOpen);

// Closes every message box that comes up while it lives, keeping what each one said.
class MessageBoxCatcher {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };
    MessageBoxCatcher();
    const std::vector<Box>& boxes() const { return boxes_; }

private:
    QTimer timer_;
    std::vector<Box> boxes_;
};

// Runs action on the first visible top-level dialog of type T that comes up, from the event loop.
template <typename T>
void onDialog(std::function<void(T&)> action) {
    when(
        [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<T*>(w) && w->isVisible()) return true;
            return false;
        },
        [action] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<T*>(w); dialog && dialog->isVisible()) return action(*dialog);
        });
}

// A fresh directory for one test's files, under the build's test-output folder.
QString testOutputDir(const QString& name);

}  // namespace testing_support
