#pragma once

#include "Icones.h"

class QDialog;
class QToolButton;

namespace zeltra {

// A dialog drawn in pixels like the forms: their font, its size fixed, only the close box on its
// title bar.
void preparaDialogo(QDialog *dialogo);

// A button of a dialog's toolbar: its picture above the caption, flat until pointed at.
void botaoDeBarra(QToolButton *botao, icones::Botao figura);

} // namespace zeltra
