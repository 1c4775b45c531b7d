#pragma once

#include "db/Query.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace zeltra {

// The question before a deletion: "Confirma exclusão de " and the record's name, Yes and No with
// No the default, above every window. True for Yes.
bool confirmaExclusao(const QString &caption, const QString &nome);

// Which buttons the register toolbar enables, from the state of the edited query.
struct EstadoBotoes {
    bool novo, altera, exclui, pesquisa, imprime, grava, cancela, primeiro, anterior, proximo, ultimo, fechar, painel;
    bool operator==(const EstadoBotoes &) const = default;
};

// Browsing: new, close, and with records edit, delete, search and print, and the moves back
// unless at the beginning and forward unless at the end. Inserting or editing: save and
// cancel, and the data panel.
EstadoBotoes regrasDosBotoes(db::Query::State estado, bool vazio, bool inicio, bool fim);

// The button set that every register shares: "&Incluir", "&Alterar", "&Excluir", optionally
// "P&rocurar" and "&Imprimir", "&Salvar", "&Cancelar", the 2 x 2 block "Primeiro", "Último",
// "Anterior", "Próximo", and "&Fechar". It moves the query itself; the window handles the rest.
class BarraCadastro : public QWidget {
    Q_OBJECT
public:
    explicit BarraCadastro(QWidget *parent = nullptr);

    // Adds the search and print buttons (the client and title registers have them).
    void configura(bool comPesquisa, bool comImpressao, const QString &textoImprime = QStringLiteral("&Imprimir"));
    // The query whose state decides the buttons, and the data panel enabled only while editing.
    void liga(db::Query *query, QWidget *painel);
    // Applies the enabling rules (run on every state change and after every move).
    void atualiza();

    // The window's handlers of the buttons. Each runs guarded: an error it raises is shown in
    // the standard error box and the window goes on. A handler left empty leaves its button alone.
    struct Acoes {
        std::function<void()> novo{}, altera{}, exclui{}, pesquisa{}, imprime{}, grava{}, cancela{}, fechar{};
    };
    void ligaAcoes(const Acoes &acoes);

    QToolButton *btNovo, *btAltera, *btExclui, *btPesquisa, *btImprime, *btGrava, *btCancela;
    QToolButton *btPrimeiro, *btUltimo, *btAnterior, *btProximo, *btFechar;

private:
    QToolButton *botao(const QString &texto, int figura, bool pequeno = false);
    void rearruma();

    QPointer<db::Query> query_;
    QPointer<QWidget> painel_;
    bool comPesquisa_ = false;
    bool comImpressao_ = false;
};

} // namespace zeltra
