#include "ui/ListaEscolha.h"

#include "db/Query.h"
#include "db/QueryModel.h"
#include "ui/DbControls.h"

#include <QKeyEvent>

namespace zeltra::ui {

ListaEscolha::ListaEscolha(QWidget *parent) : QComboBox(parent)
{
    setProperty("papel", QStringLiteral("campo"));
    setMaxVisibleItems(16);
    listaInteira(this);
}

void ListaEscolha::liga(db::Query *lista, const QString &chave, const QString &exibe)
{
    lista_ = lista;
    chave_ = chave;
    modelo_ = mostraLista(this, lista, exibe);
}

std::optional<qint64> ListaEscolha::escolha() const
{
    const int linha = currentIndex();
    if (!lista_ || !lista_->isOpen() || linha < 0)
        return std::nullopt;
    const db::Value chave = lista_->valueAt(linha, lista_->field(chave_).index());
    if (chave.isNull())
        return std::nullopt;
    return chave.asInteger();
}

void ListaEscolha::escolhe(std::optional<qint64> chave)
{
    if (isEnabled())
        mostra(chave);
    else
        guardada_ = chave;
}

void ListaEscolha::mostra(std::optional<qint64> chave)
{
    int linha = -1;
    if (chave && lista_ && lista_->isOpen()) {
        linha = lista_->rowOf(chave_, *chave);
        while (linha >= model()->rowCount() && model()->canFetchMore(QModelIndex()))
            model()->fetchMore(QModelIndex());
    }
    setCurrentIndex(linha);
}

void ListaEscolha::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        setCurrentIndex(-1);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void ListaEscolha::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    if (isEnabled()) {
        mostra(guardada_);
        guardada_.reset();
    } else {
        guardada_ = escolha();
        setCurrentIndex(-1);
    }
}

} // namespace zeltra::ui
