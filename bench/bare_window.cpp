// The start-up floor: a bare Qt Widgets program that shows one empty window of the main window's
// size. The size may be given as the only argument, WIDTHxHEIGHT.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QSize size(779, 528);
    if (argc > 1) {
        const QStringList parts = QString::fromLocal8Bit(argv[1]).split(QLatin1Char('x'));
        if (parts.size() == 2) size = QSize(parts[0].toInt(), parts[1].toInt());
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("bench_bare_window"));
    window.resize(size);
    window.show();
    return app.exec();
}
