#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QWidget;

namespace testing_support {

// What a user would find cut short in a window as it is drawn now: a caption (label, button,
// tool button, check box) wider than its control, a label whose text runs into the control
// beside it, an input's or list's value wider than the room its frame leaves for text. One
// line per fault, naming the control, its text and the widths.
QStringList textosCortados(QWidget *janela);

// What a user would find cut short in a grid or a list as it is drawn now: a cell or a row of
// the rows in view whose text is wider than the room its column leaves, a column title wider
// than its section. One line per fault, naming the view, the cell and the widths.
QStringList celulasCortadas(QAbstractItemView *vista);

// The texts of the window drawn in a colour close to the colour behind them: a caption, a
// value, a button's text, a group's title, a grid's titles and the cells in view whose letters,
// at their strongest, have less than 3:1 contrast with their background (WCAG relative
// luminance), in the window as it is drawn now. One line per fault, with the colours.
QStringList textosApagados(QWidget *janela);

// Saves a picture of the window as it is drawn now into the folder named by the environment
// variable ZELTRA_SHOTS, under the name given; does nothing when the variable is not set.
void guardaFoto(QWidget *janela, const QString &nome);

} // namespace testing_support
