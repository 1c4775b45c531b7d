#pragma once

#include <QWidget>

namespace zeltra {

// A window that lives in the main window's work area (a register, the report): one instance
// per class, opened through AbreTela, destroyed when it closes. A window whose record is still
// being edited refuses to close by ignoring its close event.
class TelaFilha : public QWidget {
    Q_OBJECT
public:
    explicit TelaFilha(QWidget *parent = nullptr) : QWidget(parent) { usaFonteDeFormulario(this); }

    // The forms are laid out in pixels for an 8-point font; a larger one would not fit their fields.
    static void usaFonteDeFormulario(QWidget *janela)
    {
        QFont fonte = janela->font();
        fonte.setPointSizeF(8);
        janela->setFont(fonte);
    }
};

} // namespace zeltra
