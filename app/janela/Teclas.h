#pragma once

#include <QHash>
#include <QObject>
#include <QWidget>

#include <functional>

class QComboBox;
class QFocusEvent;
class QKeyEvent;

// The keyboard habits of the registers: Enter moves to the next field (or runs the group's
// action), Up arrow (and in some fields Left arrow) moves back, F2 opens a search.
namespace zeltra {

// True when the focus left the field because the user moved on to another control (Tab, a click
// in another input, a shortcut): what the checks run on leaving a field wait for. Not when
// another window took the screen, when the window put the focus elsewhere after a message, nor
// when a click on a toolbar button handed the focus to the window's own frame: a click on
// "Salvar" must reach Save, which runs the field's check itself.
bool saidaDoUsuario(const QWidget *campo, const QFocusEvent *event);

// Moves the focus to the next or previous control that can take it, in tab order.
void focaProximo(QWidget *atual);
void focaAnterior(QWidget *atual);

class Teclas : public QObject {
    Q_OBJECT
public:
    explicit Teclas(QObject *parent = nullptr) : QObject(parent) {}

    // Enter moves to the next control.
    Teclas &enterAvanca(QWidget *campo);
    // Enter runs the action (Save, for instance); the key is consumed.
    Teclas &enterExecuta(QWidget *campo, std::function<void()> acao);
    // Up arrow (and Left arrow too, when asked) moves to the previous control; the key is not consumed.
    Teclas &voltaCom(QWidget *campo, bool setaParaCima, bool setaParaEsquerda);
    // Left arrow moves back to the given control (a field other than the previous in tab order).
    Teclas &esquerdaVaiPara(QWidget *campo, QWidget *destino);
    // F2 runs the search.
    Teclas &f2(QWidget *campo, std::function<void()> pesquisa);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Regras {
        bool enterAvanca = false;
        std::function<void()> enter;
        bool cima = false;
        bool esquerda = false;
        QWidget *destinoEsquerda = nullptr;
        std::function<void()> f2;
    };
    Regras &regras(QWidget *campo);
    bool teclaNaListaAberta(QComboBox *lista, const QKeyEvent *tecla);
    static void voltaPelaEsquerda(QWidget *campo, const Regras &r);
    QHash<QObject *, Regras> regras_;
    QHash<QObject *, QComboBox *> listas_;   // the drop-down view of each list, and its list
};

} // namespace zeltra
