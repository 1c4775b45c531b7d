#pragma once

class QWidget;

namespace zeltra {

// Alt and a letter reach the buttons of the child window in use before the main window's menu
// and toolbar: in a register, Alt+S saves (not "&Sair") and Alt+C cancels (not "&Cadastros").
// A letter that belongs to a switched-off button of the child does nothing at all.
void instalaAceleradoresDasTelas();

// The child window that has the keyboard: the one the focus is in, or the active one.
QWidget *telaFilhaAtiva();

} // namespace zeltra
