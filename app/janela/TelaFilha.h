#pragma once

#include <QFont>
#include <QWidget>

class QCloseEvent;

namespace zeltra {

// A window that lives in the main window's work area (a register, the report): one instance
// per class, opened through AbreTela, destroyed when it closes. A window whose record is still
// being edited refuses to close by ignoring its close event.
//
// However it is closed (its own "Fechar" calling close(), the close box of its frame, Escape
// where it closes with Escape, the closing of every window), a window that accepts takes its
// frame with it, so that nothing is left in the work area and the next command opens a fresh one.
class TelaFilha : public QWidget {
    Q_OBJECT
public:
    explicit TelaFilha(QWidget *parent = nullptr);

    // The forms are laid out in pixels for an 8-point font on a 96-dpi screen: their font is
    // given in pixels, so that a screen set to larger fonts does not overflow their fields (a
    // scaled screen scales the pixels and the font together).
    static void usaFonteDeFormulario(QWidget *janela);
    static QFont fonteDeFormulario(QFont base);

    // Escape closes the window (the report does; the registers do not).
    void setFechaComEscape(bool fecha) { fechaComEscape_ = fecha; }

protected:
    // A register does not close while its record is being edited: it says so and stays.
    static void fechaSeGravado(bool editando, QCloseEvent *event);

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool fechaComEscape_ = false;
};

} // namespace zeltra
