// The program's entry point: start the application layer, create the main window, run, end.
#include "application.h"
#include "jpegpicture.h"
#include "prTeskTr.h"
#include "previewwindow.h"
#include "programimages.h"

#include <memory>

int main(int argc, char** argv) {
    framework::Application app(argc, argv);
    app.setWindowIcon(programimages::applicationIcon());
    // How JPEG pictures decode is fixed once, from the screen at start, before any report form.
    report::PictureDefaults::initFromScreen();

    std::unique_ptr<TFormTeskTransmissao> FormTeskTransmissao;
    try {
        FormTeskTransmissao = std::make_unique<TFormTeskTransmissao>();
    } catch (...) {
        FormTeskTransmissao.reset();
        return framework::showApplicationError(std::current_exception());
    }

    framework::showMainWindow(FormTeskTransmissao.get());
    const int exitCode = app.run();

    // Preview windows still open go first, then the main window; no report form exists by now.
    report::PreviewWindow::destroyAll();
    FormTeskTransmissao.reset();
    return exitCode;
}
