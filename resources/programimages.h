#pragma once
// The program's own pictures, from its embedded resources: the application's icon (MAINICON)
// and the main window's toolbar images (ImageList1). They are PNG files and are read as PNG:
// a picture whose format is left to be guessed makes Qt load every image-format plugin it has,
// to ask each one whether it knows the file, which costs the program's start-up milliseconds.

#include <QIcon>
#include <QImage>
#include <QString>

namespace programimages {

// The image at path read as PNG; a null image when it is missing or not a PNG.
QImage readPng(const QString& path);

// The application's icon, :/MAINICON/tesktr.png.
QIcon applicationIcon();

// A toolbar image by its name ("imprimir", "limpar", "fechar"), :/ImageList1/<name>.png.
QIcon toolbarImage(const QString& name);

}  // namespace programimages
