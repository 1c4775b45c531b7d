#include "Clientes.h"
#include "ui_Clientes.h"

#include "CampoDocumento.h"
#include "ExclusaoComRecebimentos.h"
#include "Funcoes.h"
#include "Icones.h"
#include "LivroDuplicatas.h"
#include "PesqCli.h"
#include "Pesquisa.h"
#include "Principal.h"
#include "RegrasClientes.h"
#include "Servicos.h"
#include "Teclas.h"
#include "dmDados.h"
#include "ui/Messages.h"

#include <QCloseEvent>
#include <QFocusEvent>

namespace zeltra {

QPointer<TfrmClientes> frmClientes;

TfrmClientes::TfrmClientes(QWidget *parent)
    : TelaFilha(parent), qrClientes(&Dados->Conexao), qrSequencial(&Dados->Conexao), qrChecaCodigo(&Dados->Conexao),
      ui_(std::make_unique<Ui::TfrmClientes>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setProperty("topicoAjuda", 5);
    auto *u = ui_.get();

    qrClientes.setSql({QStringLiteral("SELECT * "), QStringLiteral("FROM Clientes"), QStringLiteral("ORDER BY Cliente_ID")});
    qrClientes.setUpdateTable(QStringLiteral("Clientes"));
    qrClientes.addLookupField(QStringLiteral("lkCidade"), QStringLiteral("Municipio_ID"), &Dados->qrPesqCidades,
                              QStringLiteral("Municipio_ID"), QStringLiteral("Nome"), 80);
    qrSequencial.setSql({QStringLiteral("SELECT CASE WHEN MAX(Cliente_ID) IS NULL THEN 1 ELSE MAX(Cliente_ID) + 1 END AS UltCodigo"),
                         QStringLiteral("FROM Clientes")});
    qrChecaCodigo.setSql({QStringLiteral("SELECT *"), QStringLiteral("FROM Clientes"), QStringLiteral("WHERE Cliente_ID = :Cliente")});

    const std::pair<ui::DbEdit *, const char *> campos[] = {
        {u->RzDBEdit1, "Cliente_ID"}, {u->RzDBEdit12, "RazaoSocial"}, {u->RzDBEdit2, "Fantasia"}, {u->RzDBEdit7, "CEP"},
        {u->RzDBEdit5, "Endereco"},   {u->RzDBEdit6, "Bairro"},       {u->RzDBEdit8, "Fone1"},    {u->RzDBEdit9, "Fone2"},
        {u->RzDBEdit10, "Fax"},       {u->RzDBEdit14, "Celular"},     {u->RzDBEdit3, "CNPJ_CPF"}, {u->RzDBEdit4, "IE_RG"},
        {u->RzDBEdit13, "Contato"},   {u->RzDBEdit11, "email"},
    };
    for (const auto &[edit, campo] : campos)
        edit->liga(&qrClientes, QLatin1String(campo));
    u->RzDBEdit7->setMascara(QStringLiteral("99999-999;1; "));
    for (ui::DbEdit *fone : {u->RzDBEdit8, u->RzDBEdit9, u->RzDBEdit10})
        fone->setMascara(QStringLiteral("(99) 9999-9999;1; "));
    u->RzDBEdit14->setMascara(QStringLiteral("(99) 99999-9999;1; "));
    u->RzDBLookupComboBox1->liga(&qrClientes, QStringLiteral("Municipio_ID"), &Dados->qrPesqCidades,
                                 QStringLiteral("Municipio_ID"), QStringLiteral("Nome"));
    u->RzDBLookupComboBox1->setAbreAoEntrar(true);
    u->RzDBMemo1->liga(&qrClientes, QStringLiteral("Observacoes"));
    u->RzDBMemo1->setTabChangesFocus(true);

    documento_ = new CampoDocumento(u->RzDBEdit3, &qrClientes, QStringLiteral("CNPJ_CPF"), this);
    qrClientes.onBeforePost([this] { documento_->formataAntesDeGravar(); });
    connect(&qrClientes, &db::Query::afterPost, this, &TfrmClientes::atualizaListaDeClientes);
    connect(&qrClientes, &db::Query::afterDelete, this, &TfrmClientes::atualizaListaDeClientes);

    // Enter moves on (in the e-mail it saves), Up moves back; the list goes back with Left.
    teclas_ = new Teclas(this);
    teclas_->enterAvanca(u->RzDBEdit1);
    for (ui::DbEdit *e : {u->RzDBEdit12, u->RzDBEdit2, u->RzDBEdit7, u->RzDBEdit5, u->RzDBEdit6, u->RzDBEdit8, u->RzDBEdit9,
                          u->RzDBEdit10, u->RzDBEdit14, u->RzDBEdit3, u->RzDBEdit4, u->RzDBEdit13})
        teclas_->enterAvanca(e).voltaCom(e, true, false);
    teclas_->enterExecuta(u->RzDBEdit11, [this] { btGravaClick(); }).voltaCom(u->RzDBEdit11, true, false);
    teclas_->enterAvanca(u->RzDBLookupComboBox1)
        .voltaCom(u->RzDBLookupComboBox1, false, true)
        .f2(u->RzDBLookupComboBox1, [this] { pesquisaMunicipio(); });
    u->RzDBEdit1->installEventFilter(this);
    u->RzDBEdit7->installEventFilter(this);

    BarraCadastro *barra = u->ToolBar1;
    barra->configura(true, true);
    barra->ligaAcoes({.novo = [this] { btNovoClick(); },
                      .altera = [this] { btAlteraClick(); },
                      .exclui = [this] { btExcluiClick(); },
                      .pesquisa = [this] { btPesquisaClick(); },
                      .imprime = [this] { btVisualizaClick(); },
                      .grava = [this] { btGravaClick(); },
                      .cancela = [this] { btCancelaClick(); },
                      .fechar = [this] { close(); }});
    u->RzShapeButton1->setIcon(icones::imBotaoAtivado(icones::Email));
    u->RzShapeButton1->setIconSize(QSize(20, 20));
    connect(u->RzShapeButton1, &QToolButton::clicked, this, [this] { ui::guarded([this] { RzShapeButton1Click(); }); });
    connect(u->btExtrato, &QPushButton::clicked, this, [this] { ui::guarded([this] { btExtratoClick(); }); });

    ui::guarded([this] {
        Dados->qrPesqCidades.open();
        qrClientes.open();
    });
    barra->liga(&qrClientes, u->Panel2);
    for (auto sinal : {&db::Query::stateChanged, &db::Query::afterScroll, &db::Query::afterPost, &db::Query::afterCancel,
                       &db::Query::afterDelete})
        connect(&qrClientes, sinal, this, &TfrmClientes::atualizaBotoes);
    atualizaBotoes();
}

TfrmClientes::~TfrmClientes() = default;

// The shared rules; the print and e-mail buttons stay off while their services are not plugged in.
void TfrmClientes::atualizaBotoes()
{
    ui_->ToolBar1->atualiza();
    if (!servicos().imprimeRelacaoClientes)
        ui_->ToolBar1->btImprime->setEnabled(false);
    ui_->RzShapeButton1->setEnabled(static_cast<bool>(servicos().EnviaEmail));
    // The statement is of a client saved and shown.
    ui_->btExtrato->setEnabled(clienteMostrado().has_value());
}

void TfrmClientes::btNovoClick()
{
    qrClientes.append();
    qrSequencial.open();
    qrClientes.field(QStringLiteral("Cliente_ID")).setValue(qrSequencial.field(QStringLiteral("UltCodigo")).asInteger());
    qrSequencial.close();
    ui_->RzDBEdit12->setFocus();
}

void TfrmClientes::btAlteraClick()
{
    qrClientes.edit();
    ui_->RzDBEdit12->setFocus();
}

// The database deletes with the client the titles whose drawee it is: the question says so.
void TfrmClientes::btExcluiClick()
{
    const qint64 cliente = qrClientes.field(QStringLiteral("Cliente_ID")).asInteger();
    if (RecusaExclusaoComRecebimentos(Dados->Conexao, {.cliente = cliente},
                                      QStringLiteral("Este cliente tem títulos com recebimentos lançados e não pode ser excluído.")))
        return;
    const TitulosDoCliente titulos = ContaTitulosDoCliente(Dados->Conexao, cliente);
    if (!confirmaExclusao(QStringLiteral("Exclusão de Clientes"), ui_->RzDBEdit2->text() + OQueVaiJuntoComOCliente(titulos)))
        return;
    // The duplicatas that go with the client are cancelled in the register of duplicatas.
    try {
        data::apagaSacadoComLivro(Dados->Conexao, cliente, [this] { qrClientes.remove(); });
    } catch (...) {
        qrClientes.refresh();
        throw;
    }
}

void TfrmClientes::btGravaClick()
{
    if (ui_->RzDBEdit12->text().isEmpty()) {
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("É necesário cadastrar a razão social!"), ui::Icon::Information);
        ui_->RzDBEdit12->setFocus();
        return;
    }
    if (!documento_->verifica() && !ui_->RzDBEdit3->text().isEmpty())
        return;
    ui_->RzDBEdit1->grava();
    if (qrClientes.field(QStringLiteral("Municipio_ID")).isNull()) {
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("Selecione a cidade do cliente!"), ui::Icon::Information);
        return;
    }
    if (!confirmaDocumentoRepetido()) {
        ui_->RzDBEdit3->setFocus();
        return;
    }
    qrClientes.post();
}

// A tax id typed that another client already has is stored only when the user says so; one
// kept as it was stored is not asked about again.
bool TfrmClientes::confirmaDocumentoRepetido()
{
    const db::Field &campo = qrClientes.field(QStringLiteral("CNPJ_CPF"));
    const QString documento = campo.asString();
    const bool editando = qrClientes.state() == db::Query::State::Edit;
    const auto semPontuacao = [](const QString &texto) { return VerificaDocumento(texto).valor; };
    if (documento.isEmpty() || (editando && semPontuacao(documento) == semPontuacao(campo.oldValue().asString())))
        return true;
    std::optional<qint64> proprio;
    if (editando)
        proprio = qrClientes.field(QStringLiteral("Cliente_ID")).oldValue().asInteger();
    const std::optional<QString> outro = ClienteComODocumento(Dados->Conexao, documento, proprio);
    return !outro
           || ui::askYesNo(QStringLiteral("Atenção"), PerguntaDocumentoRepetido(*outro, documento), ui::Answer::No);
}

void TfrmClientes::btCancelaClick()
{
    qrClientes.cancel();
}

void TfrmClientes::btPesquisaClick()
{
    if (const std::optional<qint64> cliente = pesquisaCliente())
        qrClientes.locate(QStringLiteral("Cliente_ID"), *cliente);
}

void TfrmClientes::btVisualizaClick()
{
    if (servicos().imprimeRelacaoClientes)
        servicos().imprimeRelacaoClientes(qrClientes);
}

std::optional<qint64> TfrmClientes::clienteMostrado()
{
    if (!servicos().extratoCliente || qrClientes.state() != db::Query::State::Browse || qrClientes.isEmpty())
        return std::nullopt;
    return qrClientes.field(QStringLiteral("Cliente_ID")).asInteger();
}

void TfrmClientes::btExtratoClick()
{
    if (const std::optional<qint64> cliente = clienteMostrado())
        servicos().extratoCliente(*cliente);
}

// A message to the client's address in the user's mail client (an empty address goes as it is).
void TfrmClientes::RzShapeButton1Click()
{
    if (servicos().EnviaEmail)
        servicos().EnviaEmail(frmPrincipal, {QStringLiteral("to=") + ui_->RzDBEdit11->text()});
}

// A code typed into a new record, or changed in an existing one, must be free.
void TfrmClientes::RzDBEdit1Exit()
{
    if (!qrClientes.isEditing())
        return;
    ui::DbEdit *codigo = ui_->RzDBEdit1;
    if (!codigo->grava())
        return;   // not a number: its message was shown
    const db::Field &campo = qrClientes.field(QStringLiteral("Cliente_ID"));
    if (qrClientes.state() == db::Query::State::Edit && campo.value().stored() == campo.oldValue().stored())
        return;
    if (campo.isNull())
        return;
    qrChecaCodigo.close();
    qrChecaCodigo.setParam(QStringLiteral("Cliente"), campo.asInteger());
    qrChecaCodigo.open();
    const bool existe = !qrChecaCodigo.isEmpty();
    qrChecaCodigo.close();
    if (existe) {
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("Já existe um cliente com este código"), ui::Icon::Warning);
        codigo->clear();
        qrClientes.field(QStringLiteral("Cliente_ID")).clear();
        codigo->setFocus();
    }
}

// Leaving the postal code fills the address from the postal-code service when the code changed
// or the street is still empty: passing through an unchanged code keeps what was typed after
// the lookup (the house number in the street). A code the service does not know leaves the
// address as it was.
void TfrmClientes::RzDBEdit7Exit()
{
    if (!servicos().BuscaCEP || !qrClientes.isEditing())
        return;
    ui_->RzDBEdit7->grava();
    const QString cep = qrClientes.field(QStringLiteral("CEP")).asString();
    if (cep == cepAoEntrar_ && !qrClientes.field(QStringLiteral("Endereco")).asString().trimmed().isEmpty())
        return;
    const EnderecoCEP resposta = servicos().BuscaCEP(cep);
    if (!resposta.temEndereco())
        return;
    qrClientes.field(QStringLiteral("Endereco")).setValue(resposta.endereco.left(50));
    qrClientes.field(QStringLiteral("Bairro")).setValue(resposta.bairro.left(30));
    // The service writes names its own way: "SAO PAULO" is São Paulo.
    db::Query municipio(&Dados->Conexao);
    municipio.setSql({QStringLiteral("SELECT Municipio_ID FROM Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"),
                      QStringLiteral("WHERE semacento(M.Nome) = semacento(:cidade) AND UPPER(U.Sigla) = UPPER(:uf)")});
    municipio.setParam(QStringLiteral("cidade"), resposta.cidade);
    municipio.setParam(QStringLiteral("uf"), resposta.uf);
    municipio.open();
    qrClientes.field(QStringLiteral("Municipio_ID")).setValue(municipio.isEmpty() ? 0 : municipio.field(0).asInteger());
}

void TfrmClientes::pesquisaMunicipio()
{
    const std::optional<qint64> escolhido = zeltra::pesquisaMunicipio();
    if (escolhido && qrClientes.isEditing())
        qrClientes.field(QStringLiteral("Municipio_ID")).setValue(*escolhido);
}

// Other windows see a stored or deleted client at once.
void TfrmClientes::atualizaListaDeClientes()
{
    if (Dados->qrPesqClientes.isOpen())
        Dados->qrPesqClientes.refresh();
}

bool TfrmClientes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == ui_->RzDBEdit7 && qrClientes.isOpen())
        cepAoEntrar_ = qrClientes.field(QStringLiteral("CEP")).asString();
    if (event->type() == QEvent::FocusOut) {
        if (saidaDoUsuario(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event))) {
            if (watched == ui_->RzDBEdit1)
                ui::guarded([this] { RzDBEdit1Exit(); });
            else if (watched == ui_->RzDBEdit7)
                ui::guarded([this] { RzDBEdit7Exit(); });
        }
    }
    return TelaFilha::eventFilter(watched, event);
}

void TfrmClientes::closeEvent(QCloseEvent *event)
{
    fechaSeGravado(qrClientes.isEditing(), event);
}

} // namespace zeltra
