#include "BarraCadastro.h"

#include "Icones.h"
#include "TelaFilha.h"
#include "ui/Messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>

namespace zeltra {

bool confirmaExclusao(const QString &caption, const QString &nome)
{
    return ui::messages().show({caption, QStringLiteral("Confirma exclusão de ") + nome + QStringLiteral("?"),
                                ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No, true, {}})
           == ui::Answer::Yes;
}

EstadoBotoes regrasDosBotoes(db::Query::State estado, bool vazio, bool inicio, bool fim)
{
    const bool navegando = estado == db::Query::State::Browse;
    const bool editando = estado == db::Query::State::Insert || estado == db::Query::State::Edit;
    const bool comRegistros = navegando && !vazio;
    return {navegando,    comRegistros, comRegistros, comRegistros,          comRegistros,
            editando,     editando,     comRegistros && !inicio, comRegistros && !inicio,
            comRegistros && !fim, comRegistros && !fim, navegando, editando};
}

namespace {

QFrame *separador(QWidget *parent)
{
    auto *linha = new QFrame(parent);
    linha->setFrameShape(QFrame::VLine);
    linha->setFrameShadow(QFrame::Sunken);
    linha->setFixedWidth(8);
    return linha;
}

} // namespace

BarraCadastro::BarraCadastro(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(57);
    btNovo = botao(QStringLiteral("&Incluir"), icones::Novo);
    btAltera = botao(QStringLiteral("&Alterar"), icones::Altera);
    btExclui = botao(QStringLiteral("&Excluir"), icones::Exclui);
    btPesquisa = botao(QStringLiteral("P&rocurar"), icones::Pesquisa);
    btImprime = botao(QStringLiteral("&Imprimir"), icones::Imprime);
    btGrava = botao(QStringLiteral("&Salvar"), icones::Grava);
    btCancela = botao(QStringLiteral("&Cancelar"), icones::Cancela);
    btPrimeiro = botao(QStringLiteral("Primeiro"), icones::Primeiro, true);
    btUltimo = botao(QStringLiteral("Último"), icones::Ultimo, true);
    btAnterior = botao(QStringLiteral("Anterior"), icones::Anterior, true);
    btProximo = botao(QStringLiteral("Próximo"), icones::Proximo, true);
    btFechar = botao(QStringLiteral("&Fechar"), icones::Fechar);

    const auto move = [this](void (db::Query::*movimento)()) {
        return [this, movimento] {
            if (query_)
                ui::guarded([&] { (query_.data()->*movimento)(); });
        };
    };
    connect(btPrimeiro, &QToolButton::clicked, this, move(&db::Query::first));
    connect(btUltimo, &QToolButton::clicked, this, move(&db::Query::last));
    connect(btAnterior, &QToolButton::clicked, this, move(&db::Query::prior));
    connect(btProximo, &QToolButton::clicked, this, move(&db::Query::next));
    rearruma();
}

QToolButton *BarraCadastro::botao(const QString &texto, int figura, bool pequeno)
{
    auto *b = new QToolButton(this);
    b->setText(texto);
    b->setToolTip(QString(texto).remove(QLatin1Char('&')));
    b->setAccessibleName(QString(texto).remove(QLatin1Char('&')));
    b->setIcon(icones::imBotaoAtivado(static_cast<icones::Botao>(figura)));
    b->setAutoRaise(true);
    if (pequeno) {
        b->setFixedSize(75, 26);
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    } else {
        // 49 wide, or as wide as its caption needs.
        b->setFixedHeight(52);
        b->setMinimumWidth(49);
        b->setIconSize(QSize(28, 28));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFont(TelaFilha::fonteDeFormulario(b->font()));
    }
    return b;
}

void BarraCadastro::configura(bool comPesquisa, bool comImpressao, const QString &textoImprime)
{
    comPesquisa_ = comPesquisa;
    comImpressao_ = comImpressao;
    btImprime->setText(textoImprime);
    btImprime->setToolTip(QString(textoImprime).remove(QLatin1Char('&')));
    btImprime->setAccessibleName(btImprime->toolTip());
    rearruma();
}

void BarraCadastro::rearruma()
{
    delete layout();
    auto *linha = new QHBoxLayout(this);
    linha->setContentsMargins(2, 2, 2, 2);
    linha->setSpacing(1);
    qDeleteAll(findChildren<QFrame *>(Qt::FindDirectChildrenOnly));
    linha->addWidget(btNovo);
    linha->addWidget(btAltera);
    linha->addWidget(btExclui);
    btPesquisa->setVisible(comPesquisa_);
    btImprime->setVisible(comImpressao_);
    if (comPesquisa_ || comImpressao_) {
        linha->addWidget(separador(this));
        if (comPesquisa_)
            linha->addWidget(btPesquisa);
        if (comImpressao_)
            linha->addWidget(btImprime);
    }
    linha->addWidget(separador(this));
    linha->addWidget(btGrava);
    linha->addWidget(btCancela);
    linha->addWidget(separador(this));
    auto *bloco = new QGridLayout;
    bloco->setSpacing(0);
    bloco->addWidget(btPrimeiro, 0, 0);
    bloco->addWidget(btUltimo, 0, 1);
    bloco->addWidget(btAnterior, 1, 0);
    bloco->addWidget(btProximo, 1, 1);
    linha->addLayout(bloco);
    linha->addWidget(separador(this));
    linha->addWidget(btFechar);
    linha->addStretch();
}

void BarraCadastro::liga(db::Query *query, QWidget *painel)
{
    query_ = query;
    painel_ = painel;
    for (auto sinal : {&db::Query::stateChanged, &db::Query::afterScroll, &db::Query::afterPost, &db::Query::afterCancel,
                       &db::Query::afterDelete, &db::Query::afterOpen, &db::Query::afterClose})
        connect(query, sinal, this, &BarraCadastro::atualiza);
    atualiza();
}

void BarraCadastro::ligaAcoes(const Acoes &acoes)
{
    const std::pair<QToolButton *, const std::function<void()> &> ligacoes[] = {
        {btNovo, acoes.novo},         {btAltera, acoes.altera},   {btExclui, acoes.exclui},
        {btPesquisa, acoes.pesquisa}, {btImprime, acoes.imprime}, {btGrava, acoes.grava},
        {btCancela, acoes.cancela},   {btFechar, acoes.fechar},
    };
    for (const auto &[botao, acao] : ligacoes) {
        if (acao)
            connect(botao, &QToolButton::clicked, this, [acao] { ui::guarded(acao); });
    }
}

void BarraCadastro::atualiza()
{
    if (!query_)
        return;
    const bool aberta = query_->isOpen();
    // The moves are offered only where there is somewhere to go: on the only record, none.
    const EstadoBotoes e = regrasDosBotoes(query_->state(), !aberta || query_->isEmpty(),
                                           query_->bof() || !query_->hasPrior(), query_->eof() || !query_->hasNext());
    const std::pair<QWidget *, bool> regras[] = {
        {btNovo, e.novo},         {btAltera, e.altera},     {btExclui, e.exclui},   {btPesquisa, e.pesquisa},
        {btImprime, e.imprime},   {btGrava, e.grava},       {btCancela, e.cancela}, {btPrimeiro, e.primeiro},
        {btAnterior, e.anterior}, {btProximo, e.proximo},   {btUltimo, e.ultimo},   {btFechar, e.fechar},
    };
    for (const auto &[botao, ligado] : regras)
        botao->setEnabled(ligado);
    if (painel_)
        painel_->setEnabled(e.painel);
}

} // namespace zeltra
