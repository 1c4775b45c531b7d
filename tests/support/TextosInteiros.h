#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace testing_support {

// What a user would find cut short in a window as it is drawn now: a caption (label, button,
// tool button, check box) wider than its control, a label whose text runs into the control
// beside it, an input's or list's value wider than the room its frame leaves for text. One
// line per fault, naming the control, its text and the widths.
QStringList textosCortados(QWidget *janela);

// Saves a picture of the window as it is drawn now into the folder named by the environment
// variable ZELTRA_SHOTS, under the name given; does nothing when the variable is not set.
void guardaFoto(QWidget *janela, const QString &nome);

} // namespace testing_support
