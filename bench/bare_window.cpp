// The start-up floor: a bare Qt Widgets program that shows one empty window of the main window's
// size. Arguments, all optional: WIDTHxHEIGHT; --text adds one line of text (so that the font
// database is read, as for any window with text); --icon=FILE sets the window icon read from
// FILE (so that the image plugins are looked up, as for any icon read from a file).
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QSize size(779, 528);
    bool text = false;
    QString icon;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        const QStringList parts = argument.split(QLatin1Char('x'));
        if (argument == QLatin1String("--text"))
            text = true;
        else if (argument.startsWith(QLatin1String("--icon=")))
            icon = argument.mid(7);
        else if (parts.size() == 2)
            size = QSize(parts[0].toInt(), parts[1].toInt());
    }
    if (!icon.isEmpty()) app.setWindowIcon(QIcon(icon));
    QWidget window;
    window.setWindowTitle(QStringLiteral("bench_bare_window"));
    window.resize(size);
    if (text) (new QLabel(QStringLiteral("Transmitente"), &window))->move(8, 8);
    window.show();
    return app.exec();
}
