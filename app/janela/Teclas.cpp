#include "Teclas.h"

#include "ui/Messages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>

namespace zeltra {
namespace {

bool podeReceberFoco(const QWidget *w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// A combo box whose list is dropped down keeps Enter for picking the highlighted entry.
bool listaAberta(const QObject *campo)
{
    const auto *combo = qobject_cast<const QComboBox *>(campo);
    return combo && combo->view() && combo->view()->isVisible();
}

} // namespace

bool saidaDoUsuario(const QWidget *campo, const QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    case Qt::MouseFocusReason: {
        // The focus already belongs to what was clicked.
        const QWidget *novo = QApplication::focusWidget();
        return novo && !novo->isAncestorOf(campo);
    }
    default:
        return false;
    }
}

namespace {

// The inner parts of a control (the text of a spin box) hand their focus to it: they are not a
// next or previous field.
bool outroCampo(const QWidget *atual, const QWidget *w)
{
    return podeReceberFoco(w) && w->window() == atual->window() && !w->focusProxy() && !atual->isAncestorOf(w);
}

} // namespace

void focaProximo(QWidget *atual)
{
    for (QWidget *w = atual->nextInFocusChain(); w && w != atual; w = w->nextInFocusChain()) {
        if (outroCampo(atual, w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void focaAnterior(QWidget *atual)
{
    for (QWidget *w = atual->previousInFocusChain(); w && w != atual; w = w->previousInFocusChain()) {
        if (outroCampo(atual, w)) {
            w->setFocus(Qt::BacktabFocusReason);
            return;
        }
    }
}

Teclas::Regras &Teclas::regras(QWidget *campo)
{
    if (!regras_.contains(campo)) {
        campo->installEventFilter(this);
        // A dropped-down list takes the keys: F2, Left and Tab must reach the field from there too.
        if (auto *lista = qobject_cast<QComboBox *>(campo)) {
            lista->view()->installEventFilter(this);
            listas_.insert(lista->view(), lista);
        }
    }
    return regras_[campo];
}

// F2, Left (where it moves back) and Tab close the dropped-down list and act as in the field;
// arrows and Enter keep working the list.
bool Teclas::teclaNaListaAberta(QComboBox *lista, const QKeyEvent *tecla)
{
    const Regras &r = regras_[lista];
    const auto fecha = [lista] { lista->hidePopup(); };
    switch (tecla->key()) {
    case Qt::Key_F2:
        if (!r.f2)
            return false;
        fecha();
        ui::guarded(r.f2);
        return true;
    case Qt::Key_Left:
        if (!r.esquerda)
            return false;
        fecha();
        voltaPelaEsquerda(lista, r);
        return true;
    case Qt::Key_Tab:
        fecha();
        focaProximo(lista);
        return true;
    case Qt::Key_Backtab:
        fecha();
        focaAnterior(lista);
        return true;
    default:
        return false;
    }
}

Teclas &Teclas::enterAvanca(QWidget *campo)
{
    regras(campo).enterAvanca = true;
    return *this;
}

Teclas &Teclas::enterExecuta(QWidget *campo, std::function<void()> acao)
{
    regras(campo).enter = std::move(acao);
    return *this;
}

Teclas &Teclas::voltaCom(QWidget *campo, bool setaParaCima, bool setaParaEsquerda)
{
    Regras &r = regras(campo);
    r.cima = setaParaCima;
    r.esquerda = setaParaEsquerda;
    return *this;
}

Teclas &Teclas::esquerdaVaiPara(QWidget *campo, QWidget *destino)
{
    Regras &r = regras(campo);
    r.esquerda = true;
    r.destinoEsquerda = destino;
    return *this;
}

void Teclas::voltaPelaEsquerda(QWidget *campo, const Regras &r)
{
    if (r.destinoEsquerda)
        r.destinoEsquerda->setFocus(Qt::BacktabFocusReason);
    else
        focaAnterior(campo);
}

Teclas &Teclas::f2(QWidget *campo, std::function<void()> pesquisa)
{
    regras(campo).f2 = std::move(pesquisa);
    return *this;
}

bool Teclas::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    if (QComboBox *lista = listas_.value(watched))
        return teclaNaListaAberta(lista, static_cast<QKeyEvent *>(event));
    const auto it = regras_.constFind(watched);
    if (it == regras_.constEnd())
        return false;
    const Regras &r = *it;
    auto *campo = static_cast<QWidget *>(watched);
    const auto *tecla = static_cast<QKeyEvent *>(event);
    const bool semModificador = !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    switch (tecla->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!semModificador || listaAberta(watched))
            return false;
        if (r.enter) {
            ui::guarded(r.enter);
            return true;
        }
        if (r.enterAvanca) {
            focaProximo(campo);
            return true;
        }
        return false;
    // The key goes on to the control it was pressed in, except a list, whose value it would change.
    case Qt::Key_Up:
        if (r.cima && semModificador && !listaAberta(watched)) {
            focaAnterior(campo);
            return qobject_cast<QComboBox *>(campo) != nullptr;
        }
        return false;
    case Qt::Key_Left:
        if (r.esquerda && semModificador) {
            voltaPelaEsquerda(campo, r);
            return qobject_cast<QComboBox *>(campo) != nullptr;
        }
        return false;
    case Qt::Key_F2:
        if (r.f2) {
            ui::guarded(r.f2);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace zeltra
