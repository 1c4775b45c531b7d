#pragma once

#include <QPixmap>
#include <QString>

// The program's built-in pictures, drawn rather than carried as files.
namespace zeltra::imagens {

// The splash picture, 550 x 319.
QPixmap splash(const QString &versao);
// The main window's background picture, used when no "Duplicata.bmp" lies beside the executable.
QPixmap fundo();

} // namespace zeltra::imagens
